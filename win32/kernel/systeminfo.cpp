// Local time, the beep and the system parameters the programs switch.
#include <time.h>
#include <unistd.h>

#include <cstring>

#include "internal.h"

namespace {

// The screensaver switch as the program last set it; the desktop's own
// screensaver is not the program's to change.
BOOL screenSaverActive = TRUE;
BOOL powerOffActive = TRUE;

constexpr char kSystemDirectory[] = "C:\\Windows\\System32";

}  // namespace

UINT WINAPI GetSystemDirectoryA(LPSTR buffer, UINT size) {
  const UINT length = sizeof kSystemDirectory - 1;
  if (buffer == nullptr || size <= length) return length + 1;
  std::memcpy(buffer, kSystemDirectory, length + 1);
  return length;
}

void WINAPI GetLocalTime(LPSYSTEMTIME time) {
  if (time == nullptr) return;
  struct timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  struct tm local{};
  ::localtime_r(&now.tv_sec, &local);
  time->wYear = static_cast<WORD>(local.tm_year + 1900);
  time->wMonth = static_cast<WORD>(local.tm_mon + 1);
  time->wDayOfWeek = static_cast<WORD>(local.tm_wday);
  time->wDay = static_cast<WORD>(local.tm_mday);
  time->wHour = static_cast<WORD>(local.tm_hour);
  time->wMinute = static_cast<WORD>(local.tm_min);
  time->wSecond = static_cast<WORD>(local.tm_sec > 59 ? 59 : local.tm_sec);  // no leap second
  time->wMilliseconds = static_cast<WORD>(now.tv_nsec / 1000000L);
}

BOOL WINAPI Beep(DWORD frequency, DWORD duration) {
  if (frequency < 37 || frequency > 32767) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (::isatty(STDERR_FILENO) == 1) {
    ssize_t written = ::write(STDERR_FILENO, "\a", 1);
    (void)written;  // a bell that cannot ring is no failure of the beep
  }
  Sleep(duration);
  return TRUE;
}

BOOL WINAPI SystemParametersInfoA(UINT action, UINT uiParam, LPVOID pvParam, UINT) {
  switch (action) {
    case SPI_GETSCREENSAVEACTIVE:
      if (pvParam == nullptr) break;
      *static_cast<BOOL*>(pvParam) = screenSaverActive;
      return TRUE;
    case SPI_SETSCREENSAVEACTIVE:
      screenSaverActive = uiParam != 0 ? TRUE : FALSE;
      return TRUE;
    case SPI_GETPOWEROFFACTIVE:
      if (pvParam == nullptr) break;
      *static_cast<BOOL*>(pvParam) = powerOffActive;
      return TRUE;
    case SPI_SETPOWEROFFACTIVE:
      powerOffActive = uiParam != 0 ? TRUE : FALSE;
      return TRUE;
    default: break;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}
