// Process tokens, privileges and ending the session. The privileges live in
// the process (there is one token); the shutdown privilege must be enabled
// before the machine may be shut down or restarted, as Windows asks.
// Nothing here touches the machine unless VORELPACK_ALLOW_POWER=1.
#include "power.h"

#include <spawn.h>
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "internal.h"

extern char** environ;

namespace {

// The LUID that kPrivileges gives SeShutdownPrivilege; ExitWindowsEx looks for it among the
// enabled privileges.
constexpr DWORD kShutdownPrivilege = 19;

struct Privilege {
  const char* name;
  DWORD luid;
};

// LookupPrivilegeValueA matches these names case-insensitively and answers the number as the
// LUID's low part, with a high part of 0.
constexpr Privilege kPrivileges[] = {
    {"SeIncreaseQuotaPrivilege", 5}, {"SeSystemtimePrivilege", 12},  {"SeBackupPrivilege", 17},
    {"SeRestorePrivilege", 18},      {"SeShutdownPrivilege", 19},    {"SeDebugPrivilege", 20},
    {"SeChangeNotifyPrivilege", 23}, {"SeRemoteShutdownPrivilege", 24}, {"SeUndockPrivilege", 25},
    {"SeTimeZonePrivilege", 34},
};

// A single set for the process, keyed by LUID low part, so every token handle sees the same
// privileges.
std::set<DWORD> enabledPrivileges;
std::vector<win32::power::Request> requests;

// Only the exact text "1" allows it.
bool PowerAllowed() {
  const char* allowed = std::getenv("VORELPACK_ALLOW_POWER");
  return allowed != nullptr && std::strcmp(allowed, "1") == 0;
}

// The command that ends the session as asked, through the service manager.
std::vector<std::string> EndingCommand(UINT flags) {
  // Reboot is checked first, so flags holding both reboot and shutdown bits reboot; flags with
  // neither end only the session, by its session id or else by user name.
  if ((flags & EWX_REBOOT) != 0) return {"systemctl", "reboot"};
  if ((flags & (EWX_SHUTDOWN | EWX_POWEROFF)) != 0) return {"systemctl", "poweroff"};
  const char* session = std::getenv("XDG_SESSION_ID");
  if (session != nullptr) return {"loginctl", "terminate-session", session};
  const char* user = std::getenv("USER");
  return {"loginctl", "terminate-user", user != nullptr ? user : ""};
}

// The argv entries point into command's own strings, which live until posix_spawnp returns; the
// answer tells only whether the program started, not how it ended.
bool Run(std::vector<std::string> command) {
  std::vector<char*> argv;
  for (std::string& word : command) argv.push_back(&word[0]);
  argv.push_back(nullptr);
  pid_t pid = -1;
  return posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0;
}

}  // namespace

namespace win32::power {

const std::vector<Request>& Requests() { return requests; }

void Reset() {
  requests.clear();
  enabledPrivileges.clear();
}

}  // namespace win32::power

HANDLE WINAPI GetCurrentProcess() { return INVALID_HANDLE_VALUE; }  // the pseudo handle, -1

// Only the current-process pseudo handle is accepted; each call makes a new Token object that
// keeps the asked access for AdjustTokenPrivileges to check.
BOOL WINAPI OpenProcessToken(HANDLE process, DWORD access, HANDLE* token) {
  if (process != GetCurrentProcess() || token == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  auto* object = new win32::KernelObject(win32::ObjectKind::Token);
  object->access = access;
  *token = win32::NewHandle(object);
  return TRUE;
}

// The system name is ignored; a null name or luid matches nothing and gives
// ERROR_NO_SUCH_PRIVILEGE.
BOOL WINAPI LookupPrivilegeValueA(LPCSTR, LPCSTR name, PLUID luid) {
  for (const Privilege& privilege : kPrivileges) {
    if (name != nullptr && luid != nullptr && ::strcasecmp(name, privilege.name) == 0) {
      *luid = {privilege.luid, 0};
      return TRUE;
    }
  }
  SetLastError(ERROR_NO_SUCH_PRIVILEGE);
  return FALSE;
}

// The previous-state buffer is never filled and returnLength is set to 0; disableAll wins over
// newState.
BOOL WINAPI AdjustTokenPrivileges(HANDLE token, BOOL disableAll, PTOKEN_PRIVILEGES newState, DWORD,
                                  PTOKEN_PRIVILEGES, LPDWORD returnLength) {
  win32::KernelObject* object = win32::ObjectOf(token, win32::ObjectKind::Token);
  if (object == nullptr) return FALSE;
  if ((object->access & TOKEN_ADJUST_PRIVILEGES) == 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (disableAll) {
    enabledPrivileges.clear();
  } else if (newState != nullptr) {
    for (DWORD i = 0; i < newState->PrivilegeCount; ++i) {
      const LUID_AND_ATTRIBUTES& entry = newState->Privileges[i];
      if ((entry.Attributes & SE_PRIVILEGE_ENABLED) != 0) {
        // Any LUID is accepted here, even one that kPrivileges does not name.
        enabledPrivileges.insert(entry.Luid.LowPart);
      } else {
        enabledPrivileges.erase(entry.Luid.LowPart);
      }
    }
  }
  if (returnLength != nullptr) *returnLength = 0;
  // A caller that reads the last error after success sees ERROR_SUCCESS.
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

BOOL WINAPI ExitWindowsEx(UINT flags, DWORD reason) {
  // The request is recorded before any check, so a refused call also appears in Requests, with
  // carriedOut false.
  requests.push_back({flags, reason, false});
  const bool endsMachine = (flags & (EWX_SHUTDOWN | EWX_REBOOT | EWX_POWEROFF)) != 0;
  // Ending only the session needs no privilege; shutdown, reboot and poweroff need the shutdown
  // privilege enabled first.
  if (endsMachine && enabledPrivileges.count(kShutdownPrivilege) == 0) {
    SetLastError(ERROR_PRIVILEGE_NOT_HELD);
    return FALSE;
  }
  if (!PowerAllowed()) {
    std::fprintf(stderr, "Ending the session was asked for (flags %u) and not done: VORELPACK_ALLOW_POWER is not 1\n",
                 flags);
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (!Run(EndingCommand(flags))) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // back() is the request pushed at the start of this call.
  requests.back().carriedOut = true;
  return TRUE;
}
