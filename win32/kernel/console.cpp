#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "internal.h"

namespace {

// While the console is given up, standard output goes to /dev/null and the
// real one waits here.
int hiddenOutput = -1;

}  // namespace

BOOL WINAPI FreeConsole() {
  if (hiddenOutput >= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::fflush(stdout);
  int saved = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
  int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (saved < 0 || nowhere < 0 || ::dup2(nowhere, STDOUT_FILENO) < 0) {
    win32::SetLastErrorFromErrno();
    if (saved >= 0) ::close(saved);
    if (nowhere >= 0) ::close(nowhere);
    return FALSE;
  }
  ::close(nowhere);
  hiddenOutput = saved;
  return TRUE;
}

BOOL WINAPI AllocConsole() {
  if (hiddenOutput < 0) {
    SetLastError(ERROR_ACCESS_DENIED);  // the process has its console already
    return FALSE;
  }
  std::fflush(stdout);
  if (::dup2(hiddenOutput, STDOUT_FILENO) < 0) {
    win32::SetLastErrorFromErrno();
    return FALSE;
  }
  ::close(hiddenOutput);
  hiddenOutput = -1;
  return TRUE;
}
