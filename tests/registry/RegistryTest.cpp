/*
 * Gives each registry test its own folders: the fixture points the XDG data, config and
 * system-data variables into a fresh temporary folder, where the store file and the desktop files
 * land. SetText and TextOf write and read string values below HKEY_CLASSES_ROOT with the Win32
 * registry calls. TryAssociation chains them into a whole file association, and WriteAssociation
 * makes any failure fatal.
 */
#include "RegistryTest.h"

#include <cstdlib>

namespace registrytest {

RegistryTest::RegistryTest() {
  // VORELPACK_REGISTRY is removed so a value from the surrounding environment cannot reach the
  // test.
  unsetenv("VORELPACK_REGISTRY");
  setenv("XDG_DATA_HOME", DataHome().c_str(), 1);
  setenv("XDG_CONFIG_HOME", ConfigHome().c_str(), 1);
  setenv("XDG_DATA_DIRS", (Root() / "system").c_str(), 1);
}

RegistryTest::~RegistryTest() {
  // The variables are removed so no later test sees this fixture's temporary folders.
  unsetenv("XDG_DATA_HOME");
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("XDG_DATA_DIRS");
}

LSTATUS SetText(const std::string& subKey, const std::string& name, const std::string& text) {
  HKEY key = nullptr;
  LSTATUS status = RegCreateKeyExA(HKEY_CLASSES_ROOT, subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                   KEY_READ | KEY_WRITE, nullptr, &key, nullptr);
  if (status != ERROR_SUCCESS) return status;
  // The size counts the terminating NUL, so "Extract" is stored as 8 bytes, and TextOf relies on
  // that NUL.
  status = RegSetValueExA(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>(text.size() + 1));
  RegCloseKey(key);
  return status;
}

std::string TextOf(const std::string& subKey, const std::string& name) {
  HKEY key = nullptr;
  LSTATUS status = RegOpenKeyExA(HKEY_CLASSES_ROOT, subKey.c_str(), 0, KEY_READ, &key);
  if (status != ERROR_SUCCESS) return "(error " + std::to_string(status) + ")";
  char text[1024];
  // size goes in as the buffer's 1024 bytes and comes back as the number of bytes stored.
  DWORD size = sizeof text;
  DWORD type = REG_NONE;
  status = RegQueryValueExA(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) return "(error " + std::to_string(status) + ")";
  // A value must be REG_SZ and end in NUL. The text returned drops that NUL, so 8 stored bytes
  // give "Extract".
  if (type != REG_SZ || size == 0 || text[size - 1] != '\0') return "(bad data)";
  return std::string(text, size - 1);
}

LSTATUS TryAssociation(const std::string& extension, const std::string& program, const std::string& verb,
                       const std::string& description, const std::string& icon) {
  // The description, the icon at index 0 and the default verb go first, then the verb's own key,
  // and the command last. The desktop test shows that only a verb's command brings desktop files,
  // so the rest is in place by then.
  const std::pair<std::string, std::string> values[] = {
      {extension, description},
      {extension + "\\DefaultIcon", icon + ",0"},
      {extension + "\\shell", verb},
  };
  // The first status other than ERROR_SUCCESS ends the chain, and the values written before it
  // stay.
  for (const auto& [subKey, text] : values) {
    LSTATUS status = SetText(subKey, "", text);
    if (status != ERROR_SUCCESS) return status;
  }
  HKEY verbKey = nullptr;
  LSTATUS status = RegCreateKeyExA(HKEY_CLASSES_ROOT, (extension + "\\shell\\" + verb).c_str(), 0, nullptr,
                                   REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE, nullptr, &verbKey, nullptr);
  if (status != ERROR_SUCCESS) return status;
  RegCloseKey(verbKey);
  // The program is quoted so a path with blanks stays one argument, and %1 stands for the opened
  // file.
  return SetText(extension + "\\shell\\" + verb + "\\command", "", "\"" + program + "\" %1");
}

void WriteAssociation(const std::string& extension, const std::string& program, const std::string& verb,
                      const std::string& description, const std::string& icon) {
  // ASSERT_ macros need a void function. A failure returns from this helper only, so the calling
  // test goes on unless it checks HasFatalFailure.
  ASSERT_EQ(TryAssociation(extension, program, verb, description, icon), ERROR_SUCCESS);
}

}  // namespace registrytest
