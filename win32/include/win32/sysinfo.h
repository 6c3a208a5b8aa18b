// Local time, the beep, system parameters, the keyboard layout's name,
// process tokens and privileges, and ending the session. Ending the session
// is inert unless VORELPACK_ALLOW_POWER=1: otherwise the call leaves the
// machine alone and reports failure with ERROR_ACCESS_DENIED.
#pragma once

#include "win32/types.h"

typedef struct _SYSTEMTIME {
  WORD wYear;
  WORD wMonth;
  WORD wDayOfWeek;  // 0 Sunday
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
} SYSTEMTIME, *LPSYSTEMTIME;

void WINAPI GetLocalTime(LPSYSTEMTIME time);

// "C:\Windows\System32", which the drive mapping places like any other
// Windows-form path. Answers the length copied, or the size needed (with the
// terminating zero) when the buffer is too small.
UINT WINAPI GetSystemDirectoryA(LPSTR buffer, UINT size);

// The terminal bell, when standard error is a terminal; returns after the
// duration as Windows does. FALSE for a frequency outside 37 … 32767 Hz.
BOOL WINAPI Beep(DWORD frequency, DWORD duration);

#define SPI_GETSCREENSAVEACTIVE 0x0010u
#define SPI_SETSCREENSAVEACTIVE 0x0011u
#define SPI_GETPOWEROFFACTIVE 0x0054u
#define SPI_SETPOWEROFFACTIVE 0x0056u
#define SPIF_UPDATEINIFILE 0x0001u
#define SPIF_SENDCHANGE 0x0002u

// The screensaver and power-off switches are remembered for the process and
// answered back; the desktop's own screensaver and power saving are left alone.
BOOL WINAPI SystemParametersInfoA(UINT action, UINT uiParam, LPVOID pvParam, UINT winIni);

#define KL_NAMELENGTH 9

// Eight hexadecimal digits of the current keyboard layout (00000408 Greek,
// 00000409 US English, ...): VORELPACK_KEYBOARD_LAYOUT when set, else the
// X server's current XKB layout, else the system's console keyboard
// setting, else 00000409.
BOOL WINAPI GetKeyboardLayoutNameA(LPSTR name);

typedef struct _LUID {
  DWORD LowPart;
  LONG HighPart;
} LUID, *PLUID;

typedef struct _LUID_AND_ATTRIBUTES {
  LUID Luid;
  DWORD Attributes;
} LUID_AND_ATTRIBUTES;

typedef struct _TOKEN_PRIVILEGES {
  DWORD PrivilegeCount;
  LUID_AND_ATTRIBUTES Privileges[1];
} TOKEN_PRIVILEGES, *PTOKEN_PRIVILEGES;

#define TOKEN_QUERY 0x0008u
#define TOKEN_ADJUST_PRIVILEGES 0x0020u
#define SE_PRIVILEGE_ENABLED 0x00000002u
#define ERROR_NO_SUCH_PRIVILEGE 1313
#define ERROR_NOT_ALL_ASSIGNED 1300
#define ERROR_PRIVILEGE_NOT_HELD 1314

HANDLE WINAPI GetCurrentProcess();
BOOL WINAPI OpenProcessToken(HANDLE process, DWORD access, HANDLE* token);
BOOL WINAPI LookupPrivilegeValueA(LPCSTR system, LPCSTR name, PLUID luid);
BOOL WINAPI AdjustTokenPrivileges(HANDLE token, BOOL disableAll, PTOKEN_PRIVILEGES newState, DWORD length,
                                  PTOKEN_PRIVILEGES previousState, LPDWORD returnLength);

#define EWX_LOGOFF 0x00000000u
#define EWX_SHUTDOWN 0x00000001u
#define EWX_REBOOT 0x00000002u
#define EWX_FORCE 0x00000004u
#define EWX_POWEROFF 0x00000008u

BOOL WINAPI ExitWindowsEx(UINT flags, DWORD reason);
