// The shell association writer on the classes root.
#include "association.h"

namespace {

constexpr REGSAM kReadWrite = KEY_READ | KEY_WRITE;

// Every message of the writer: no owner, a caption of one blank, OK only.
void ShowRegistryError(const char* text) { MessageBoxA(nullptr, text, " ", MB_OK); }

bool CreateKey(HKEY parent, const std::string& subkey, HKEY* key) {
  return RegCreateKeyExA(parent, subkey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, kReadWrite, nullptr, key,
                         nullptr) == ERROR_SUCCESS;
}

bool SetDefaultText(HKEY key, const std::string& valueName, const std::string& data) {
  // REG_SZ data is stored with its terminating zero.
  return RegSetValueExA(key, valueName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                        static_cast<DWORD>(data.size() + 1)) == ERROR_SUCCESS;
}

// Opens the subkey, or creates it when it cannot be opened; null (after the
// message) when neither works.
HKEY OpenOrCreate(HKEY parent, const std::string& subkey) {
  HKEY key = nullptr;
  if (RegOpenKeyA(parent, subkey.c_str(), &key) == ERROR_SUCCESS) return key;
  key = nullptr;
  if (CreateKey(parent, subkey, &key)) return key;
  ShowRegistryError("Error RegCreateKeyEx");
  return nullptr;
}

// SetKeyText and EnsureKey, telling whether all went well.
bool WriteKeyText(HKEY parent, const std::string& subkey, const std::string& valueName, const std::string& data) {
  HKEY key = OpenOrCreate(parent, subkey);
  // A key that could not be had gets no value: there is nothing to set it on.
  if (key == nullptr) return false;
  const bool written = SetDefaultText(key, valueName, data);
  if (!written) ShowRegistryError("Error RegSetValueEx");
  RegCloseKey(key);
  return written;
}

bool MakeKey(HKEY parent, const std::string& subkey) {
  HKEY key = OpenOrCreate(parent, subkey);
  if (key == nullptr) return false;
  RegCloseKey(key);
  return true;
}

}  // namespace

bool AssociationExists(const std::string& extension) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, extension.c_str(), 0, MAXIMUM_ALLOWED, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

bool WriteAssociation(const std::string& extension, const std::string& program, const std::string& verb,
                      const std::string& description, const std::string& icon) {
  HKEY key = nullptr;
  if (!CreateKey(HKEY_CLASSES_ROOT, extension, &key)) return false;
  bool complete = SetDefaultText(key, "", description);
  if (!complete) ShowRegistryError("Error RegSetValueEx set description");
  complete &= WriteKeyText(key, "DefaultIcon", "", icon + ",0");
  complete &= WriteKeyText(key, "shell", "", verb);
  complete &= MakeKey(key, "shell\\" + verb);
  complete &= WriteKeyText(key, "shell\\" + verb + "\\command", "", "\"" + program + "\" %1");
  RegCloseKey(key);
  return complete;
}

void SetKeyText(HKEY parent, const std::string& subkey, const std::string& valueName, const std::string& data) {
  WriteKeyText(parent, subkey, valueName, data);
}

void EnsureKey(HKEY parent, const std::string& subkey) { MakeKey(parent, subkey); }
