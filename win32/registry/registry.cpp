// The registry calls on the classes root, over the store file. Open keys are
// key paths; every call reads the file afresh, so a change made by another
// process is seen at once.
//
// Key names and texts are kept as the bytes the caller gave, as the file
// functions keep names: the values written here are mostly names of files,
// and they must come back, and reach the desktop, exactly as the file system
// gave them. The store is UTF-8, so bytes that are no UTF-8 are refused
// rather than changed.
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>

#include "desktop.h"
#include "storefile.h"
#include "windows.h"

namespace {

using win32::registry::Store;

struct OpenKey {
  std::string path;  // stored spelling, "" for the classes root
  REGSAM access;
};

std::mutex openKeysMutex;
std::set<OpenKey*> openKeys;

REGSAM Granted(REGSAM access) {
  return (access & MAXIMUM_ALLOWED) != 0 ? static_cast<REGSAM>(KEY_ALL_ACCESS) : access;
}

// The key behind a handle: the classes root, or one this layer opened.
bool KeyOf(HKEY key, OpenKey& found) {
  if (key == HKEY_CLASSES_ROOT) {
    found = {"", KEY_ALL_ACCESS};
    return true;
  }
  std::lock_guard<std::mutex> hold(openKeysMutex);
  OpenKey* open = reinterpret_cast<OpenKey*>(key);
  if (openKeys.count(open) == 0) return false;
  found = *open;
  return true;
}

HKEY NewHandle(const std::string& path, REGSAM access) {
  OpenKey* open = new OpenKey{path, Granted(access)};
  std::lock_guard<std::mutex> hold(openKeysMutex);
  openKeys.insert(open);
  return reinterpret_cast<HKEY>(open);
}

// The path of subKey below parent; false for a name the store cannot keep.
bool SubKeyPath(const OpenKey& parent, LPCSTR subKey, std::string& path) {
  std::string below = subKey != nullptr ? subKey : "";
  if (below.empty()) {
    path = parent.path;
    return true;
  }
  path = parent.path.empty() ? below : parent.path + "\\" + below;
  return win32::registry::IsValidKeyPath(path);
}

// An extension's verb command: ".ext\shell\<verb>\command".
bool IsVerbCommand(const std::string& path, std::string& extension) {
  std::vector<std::string> names = win32::registry::KeyNames(path);
  if (names.size() != 4 || names[0][0] != '.') return false;
  if (!win32::registry::SameName(names[1], "shell") || !win32::registry::SameName(names[3], "command")) return false;
  extension = names[0];
  return true;
}

thread_local std::string failureDetail;
// What the running call was doing when it failed, for standard error.
thread_local std::string failureWhat;

void BeginCall() {
  win32::registry::BeginCall();
  failureWhat.clear();
}

// Ends a registry call: a failure is left for GetLastError and
// RegistryFailureDetail, and told on standard error when it concerns a file.
LSTATUS Finish(LSTATUS error) {
  if (error == ERROR_SUCCESS) return error;
  SetLastError(static_cast<DWORD>(error));
  failureDetail = win32::registry::NotedFailure();
  if (!failureDetail.empty()) {
    char reason[256] = "";
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                  static_cast<DWORD>(error), 0, reason, sizeof reason, nullptr);
    while (length > 0 && (reason[length - 1] == '\n' || reason[length - 1] == '\r')) reason[--length] = '\0';
    if (length == 0) std::snprintf(reason, sizeof reason, "error %ld", static_cast<long>(error));
    std::fprintf(stderr, "%s%s: %s\n", failureWhat.c_str(), failureDetail.c_str(), reason);
  }
  SetLastError(static_cast<DWORD>(error));
  return error;
}

LSTATUS OpenExisting(const std::string& path, REGSAM access, PHKEY result) {
  Store store;
  LSTATUS error = win32::registry::ReadStore(store);
  if (error != ERROR_SUCCESS) return error;
  std::string stored = path.empty() ? path : win32::registry::FindKey(store, path);
  if (!path.empty() && stored.empty()) return ERROR_FILE_NOT_FOUND;
  *result = NewHandle(stored, access);
  return ERROR_SUCCESS;
}

// A key below the user's Software\Classes, as a key below the classes root
// (the same store here); false for any other key of the user's.
bool UserClassesKey(LPCSTR subKey, std::string& below) {
  static const std::string kClasses = "Software\\Classes";
  const std::string path = subKey != nullptr ? subKey : "";
  if (path.size() < kClasses.size() || !win32::registry::SameName(path.substr(0, 8), "Software") ||
      path[8] != '\\' || !win32::registry::SameName(path.substr(9, 7), "Classes")) {
    return false;
  }
  if (path.size() == kClasses.size()) {
    below.clear();
    return true;
  }
  if (path[kClasses.size()] != '\\') return false;
  below = path.substr(kClasses.size() + 1);
  return true;
}

LSTATUS OpenKeyCall(HKEY key, LPCSTR subKey, REGSAM access, PHKEY result);

// The user's classes key itself stands for the classes root.
LSTATUS OpenUserKeyCall(LPCSTR subKey, REGSAM access, PHKEY result, bool create) {
  std::string below;
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  if (!UserClassesKey(subKey, below)) return create ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND;
  if (below.empty()) {
    *result = HKEY_CLASSES_ROOT;
    return ERROR_SUCCESS;
  }
  return OpenKeyCall(HKEY_CLASSES_ROOT, below.c_str(), access, result);
}

LSTATUS OpenKeyCall(HKEY key, LPCSTR subKey, REGSAM access, PHKEY result) {
  OpenKey parent;
  std::string path;
  if (key == HKEY_CURRENT_USER) return OpenUserKeyCall(subKey, access, result, false);
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  if (!KeyOf(key, parent)) return ERROR_INVALID_HANDLE;
  if (!SubKeyPath(parent, subKey, path)) return ERROR_BAD_PATHNAME;
  return OpenExisting(path, access, result);
}

LSTATUS CreateKeyCall(HKEY key, LPCSTR subKey, REGSAM access, PHKEY result, LPDWORD disposition) {
  OpenKey parent;
  std::string path;
  if (key == HKEY_CURRENT_USER) {
    std::string below;
    if (!UserClassesKey(subKey, below)) {
      if (result != nullptr) *result = nullptr;
      return ERROR_ACCESS_DENIED;
    }
    if (below.empty()) return OpenUserKeyCall(subKey, access, result, true);
    return CreateKeyCall(HKEY_CLASSES_ROOT, below.c_str(), access, result, disposition);
  }
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  if (!KeyOf(key, parent)) return ERROR_INVALID_HANDLE;
  if (!SubKeyPath(parent, subKey, path) || path.empty()) return ERROR_BAD_PATHNAME;
  // An existing key is opened without writing, so a store that cannot be
  // written still opens what it holds.
  if (OpenExisting(path, access, result) == ERROR_SUCCESS) {
    if (disposition != nullptr) *disposition = REG_OPENED_EXISTING_KEY;
    return ERROR_SUCCESS;
  }
  if ((parent.access & KEY_CREATE_SUB_KEY) == 0) return ERROR_ACCESS_DENIED;
  std::string stored;
  bool created = false;
  Store store;
  LSTATUS error = win32::registry::ChangeStore(
      [&](Store& current) {
        created = win32::registry::FindKey(current, path).empty();
        stored = win32::registry::AddKey(current, path);
        return static_cast<DWORD>(ERROR_SUCCESS);
      },
      store);
  if (error != ERROR_SUCCESS) return error;
  *result = NewHandle(stored, access);
  if (disposition != nullptr) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  return ERROR_SUCCESS;
}

LSTATUS SetValueCall(HKEY key, LPCSTR valueName, DWORD type, const BYTE* data, DWORD size) {
  OpenKey open;
  if (!KeyOf(key, open)) return ERROR_INVALID_HANDLE;
  if ((open.access & KEY_SET_VALUE) == 0) return ERROR_ACCESS_DENIED;
  if (type != REG_SZ) return ERROR_NOT_SUPPORTED;
  if (open.path.empty() || (data == nullptr && size > 0)) return ERROR_INVALID_PARAMETER;
  // REG_SZ data ends at its terminating zero, when it has one within size.
  const char* bytes = reinterpret_cast<const char*>(data);
  std::string text(bytes != nullptr ? bytes : "", size > 0 ? strnlen(bytes, size) : 0);
  std::string name = valueName != nullptr ? valueName : "";
  if (!win32::registry::IsValidText(text) || !win32::registry::IsValidText(name)) return ERROR_INVALID_PARAMETER;
  // The value and, for a verb's command, the type's desktop registration
  // change under one lock, so that the store and the desktop agree whatever
  // other writers do.
  win32::registry::LockedStore locked;
  LSTATUS error = locked.error();
  if (error != ERROR_SUCCESS) return error;
  auto found = locked.store().keys.find(open.path);
  if (found == locked.store().keys.end()) return ERROR_KEY_DELETED;
  found->second[name] = win32::registry::Value{text, {}};
  error = locked.Write();
  std::string extension;
  if (error != ERROR_SUCCESS || !name.empty() || !IsVerbCommand(open.path, extension)) return error;
  error = win32::registry::RegisterWithDesktop(locked.store(), extension);
  if (error != ERROR_SUCCESS) {
    // The tool counts a type as associated when its key exists: the type
    // goes whole, so that nothing half-registered looks associated.
    failureWhat = extension + " could not be registered with the desktop: ";
    win32::registry::EraseKey(locked.store(), extension);
    locked.Write();
  }
  return error;
}

LSTATUS QueryValueCall(HKEY key, LPCSTR valueName, LPDWORD type, LPBYTE data, LPDWORD size) {
  OpenKey open;
  if (!KeyOf(key, open)) return ERROR_INVALID_HANDLE;
  if ((open.access & KEY_QUERY_VALUE) == 0) return ERROR_ACCESS_DENIED;
  if (data != nullptr && size == nullptr) return ERROR_INVALID_PARAMETER;
  Store store;
  LSTATUS error = win32::registry::ReadStore(store);
  if (error != ERROR_SUCCESS) return error;
  if (open.path.empty()) return ERROR_FILE_NOT_FOUND;
  auto keyFound = store.keys.find(open.path);
  if (keyFound == store.keys.end()) return ERROR_KEY_DELETED;
  auto valueFound = keyFound->second.find(valueName != nullptr ? valueName : "");
  if (valueFound == keyFound->second.end()) return ERROR_FILE_NOT_FOUND;
  // A text comes as the bytes it was given, with its terminating zero; a
  // value of another kind as its bytes, texts inside it as UTF-8 too.
  const win32::registry::Value& value = valueFound->second;
  unsigned kind = REG_SZ;
  std::string text;
  if (value.IsText()) {
    text = value.text + '\0';
  } else {
    win32::registry::DecodeTyped(value.typed, kind, text);
    std::string utf8;
    if ((kind == REG_SZ || kind == REG_EXPAND_SZ || kind == REG_MULTI_SZ) &&
        win32::registry::Utf16ToUtf8(text, utf8)) {
      text = utf8;
    }
  }
  DWORD needed = static_cast<DWORD>(text.size());
  if (type != nullptr) *type = kind;
  if (data == nullptr) {
    if (size != nullptr) *size = needed;
    return ERROR_SUCCESS;
  }
  DWORD room = *size;
  *size = needed;
  if (room < needed) return ERROR_MORE_DATA;
  std::memcpy(data, text.data(), needed);
  return ERROR_SUCCESS;
}

LSTATUS CloseKeyCall(HKEY key) {
  if (key == HKEY_CLASSES_ROOT || key == HKEY_CURRENT_USER) return ERROR_SUCCESS;
  std::lock_guard<std::mutex> hold(openKeysMutex);
  OpenKey* open = reinterpret_cast<OpenKey*>(key);
  if (openKeys.erase(open) == 0) return ERROR_INVALID_HANDLE;
  delete open;
  return ERROR_SUCCESS;
}

}  // namespace

LSTATUS WINAPI RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD, REGSAM access, PHKEY result) {
  BeginCall();
  return Finish(OpenKeyCall(key, subKey, access, result));
}

LSTATUS WINAPI RegOpenKeyA(HKEY key, LPCSTR subKey, PHKEY result) {
  return RegOpenKeyExA(key, subKey, 0, MAXIMUM_ALLOWED, result);
}

LSTATUS WINAPI RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD, char*, DWORD, REGSAM access,
                               LPSECURITY_ATTRIBUTES, PHKEY result, LPDWORD disposition) {
  BeginCall();
  return Finish(CreateKeyCall(key, subKey, access, result, disposition));
}

LSTATUS WINAPI RegSetValueExA(HKEY key, LPCSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD size) {
  BeginCall();
  return Finish(SetValueCall(key, valueName, type, data, size));
}

LSTATUS WINAPI RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD size) {
  BeginCall();
  return Finish(QueryValueCall(key, valueName, type, data, size));
}

LSTATUS WINAPI RegCloseKey(HKEY key) {
  BeginCall();
  return Finish(CloseKeyCall(key));
}

LPCSTR WINAPI RegistryFailureDetail() { return failureDetail.c_str(); }
