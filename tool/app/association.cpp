// The shell association writer on the classes root.
#include "association.h"

namespace {

constexpr REGSAM kReadWrite = KEY_READ | KEY_WRITE;

// The error of the first registry call that failed in the write under way:
// the one that tells why, as the later ones mostly fail in its wake.
LSTATUS firstFailure = ERROR_SUCCESS;
// The file that failure concerns, taken at once: the message boxes shown
// after it make registry calls of their own.
std::string firstFailureFile;

bool Succeeded(LSTATUS status) {
  if (status != ERROR_SUCCESS && firstFailure == ERROR_SUCCESS) {
    firstFailure = status;
    firstFailureFile = RegistryFailureDetail();
  }
  return status == ERROR_SUCCESS;
}

// Ends a write: a failed one leaves its first failure as the last error,
// after every message box it showed.
bool Finish(bool complete) {
  if (!complete) SetLastError(static_cast<DWORD>(firstFailure));
  if (complete) firstFailureFile.clear();
  firstFailure = ERROR_SUCCESS;
  return complete;
}

}  // namespace

std::string FileOfFailedWrite() { return firstFailureFile; }

namespace {

// Every message of the writer: no owner, a caption of one blank, OK only.
void ShowRegistryError(const char* text) { MessageBoxA(nullptr, text, " ", MB_OK); }

bool CreateKey(HKEY parent, const std::string& subkey, HKEY* key) {
  return Succeeded(RegCreateKeyExA(parent, subkey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, kReadWrite,
                                   nullptr, key, nullptr));
}

bool SetDefaultText(HKEY key, const std::string& valueName, const std::string& data) {
  // REG_SZ data is stored with its terminating zero.
  return Succeeded(RegSetValueExA(key, valueName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                                  static_cast<DWORD>(data.size() + 1)));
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

// The text default value of a subkey; false when there is none to read.
bool ReadDefaultText(HKEY parent, const std::string& subkey, std::string& text) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(parent, subkey.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
  LSTATUS status = ERROR_MORE_DATA;
  DWORD type = REG_SZ;
  std::string data;
  // The value may grow between asking its size and reading it.
  for (int tries = 0; tries < 3 && status == ERROR_MORE_DATA; ++tries) {
    DWORD size = 0;
    status = RegQueryValueExA(key, "", nullptr, &type, nullptr, &size);
    if (status != ERROR_SUCCESS) break;
    data.assign(size + 1, '\0');
    size = static_cast<DWORD>(data.size());
    status = RegQueryValueExA(key, "", nullptr, &type, reinterpret_cast<BYTE*>(&data[0]), &size);
  }
  RegCloseKey(key);
  if (status != ERROR_SUCCESS || type != REG_SZ) return false;
  text = data.c_str();
  return true;
}

// The program a command line starts: its first word, which may be quoted
// and then holds blanks; no other escapes apply to it.
std::string ProgramOf(const std::string& command) {
  std::size_t start = command.find_first_not_of(" \t");
  if (start == std::string::npos) return "";
  if (command[start] == '"') {
    const std::size_t end = command.find('"', start + 1);
    return command.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
  }
  return command.substr(start, command.find_first_of(" \t", start) - start);
}

// Whether the program that a command starts is there. A bare name is looked
// for by the system along its search path when the command runs, so it is
// taken as there.
bool ProgramIsThere(const std::string& command) {
  const std::string program = ProgramOf(command);
  if (program.empty()) return false;
  if (program.find_first_of("\\/:") == std::string::npos) return true;
  const DWORD attributes = GetFileAttributesA(program.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace

bool AssociationExists(const std::string& extension) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, extension.c_str(), 0, MAXIMUM_ALLOWED, &key) != ERROR_SUCCESS) return false;
  // The command of the default verb ("open" when none is named) decides
  // when there is one: a program that is gone opens nothing, so such a type
  // is registered anew. A key without a command still counts.
  std::string verb, command;
  if (!ReadDefaultText(key, "shell", verb) || verb.empty()) verb = "open";
  const bool hasCommand = ReadDefaultText(key, "shell\\" + verb + "\\command", command);
  RegCloseKey(key);
  return !hasCommand || ProgramIsThere(command);
}

bool WriteAssociation(const std::string& extension, const std::string& program, const std::string& verb,
                      const std::string& description, const std::string& icon) {
  HKEY key = nullptr;
  // The user's own classes, which the classes root merges: writing there
  // needs no administrator rights.
  if (!CreateKey(HKEY_CURRENT_USER, "Software\\Classes\\" + extension, &key)) return Finish(false);
  bool complete = SetDefaultText(key, "", description);
  if (!complete) ShowRegistryError("Error RegSetValueEx set description");
  complete &= WriteKeyText(key, "DefaultIcon", "", icon + ",0");
  complete &= WriteKeyText(key, "shell", "", verb);
  complete &= MakeKey(key, "shell\\" + verb);
  complete &= WriteKeyText(key, "shell\\" + verb + "\\command", "", "\"" + program + "\" %1");
  RegCloseKey(key);
  return Finish(complete);
}

void SetKeyText(HKEY parent, const std::string& subkey, const std::string& valueName, const std::string& data) {
  Finish(WriteKeyText(parent, subkey, valueName, data));
}

void EnsureKey(HKEY parent, const std::string& subkey) { Finish(MakeKey(parent, subkey)); }
