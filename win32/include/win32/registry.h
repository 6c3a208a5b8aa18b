// The registry calls the tool makes to associate file types, on the classes
// root only. On Linux the keys live in one per-user store file. The user's
// own classes (HKEY_CURRENT_USER\Software\Classes, which Windows merges into
// the classes root) are that same store here: the root is per user already.
#pragma once

#include "win32/types.h"

typedef struct HKEY__* HKEY;
typedef HKEY* PHKEY;
typedef DWORD REGSAM;
typedef LONG LSTATUS;

#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<LONG_PTR>(static_cast<std::int32_t>(0x80000000))))
// Only its Software\Classes part is kept; other keys below it do not exist
// and cannot be made (ERROR_ACCESS_DENIED).
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<LONG_PTR>(static_cast<std::int32_t>(0x80000001))))

#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_MULTI_SZ 7
#define REG_QWORD 11

#define REG_OPTION_NON_VOLATILE 0x00000000

#define REG_CREATED_NEW_KEY 0x00000001
#define REG_OPENED_EXISTING_KEY 0x00000002

#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_READ 0x20019
#define KEY_WRITE 0x20006
#define KEY_ALL_ACCESS 0xF003F
#define MAXIMUM_ALLOWED 0x02000000

LSTATUS WINAPI RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result);
LSTATUS WINAPI RegOpenKeyA(HKEY key, LPCSTR subKey, PHKEY result);
LSTATUS WINAPI RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD reserved, char* keyClass, DWORD options,
                               REGSAM access, LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition);
LSTATUS WINAPI RegSetValueExA(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data,
                              DWORD size);
LSTATUS WINAPI RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                                LPDWORD size);
LSTATUS WINAPI RegCloseKey(HKEY key);

// An addition of this layer, outside the Win32 API, so that a program can say
// why a registry call failed and where. Answers the file concerned by the
// calling thread's last failed registry call: the store file (with the line
// that cannot be read, when it is damaged), or a desktop file or folder that
// could not be written; "" when that failure concerned no file (a key that
// does not exist, a name that cannot be kept). Its name is as the file system
// gives it, UTF-8 on Linux. The reason is the error number the call answered,
// which every failed registry call also leaves for GetLastError;
// FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, ...) gives its text. A failure
// that concerns a file is also told on standard error, with both.
LPCSTR WINAPI RegistryFailureDetail();
