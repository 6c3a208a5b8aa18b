#include <fcntl.h>
#include <sys/stat.h>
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

namespace {

// The handles of file descriptors 0, 1 and 2, made when first asked for.
HANDLE standardHandles[3] = {nullptr, nullptr, nullptr};

}  // namespace

HANDLE WINAPI GetStdHandle(DWORD stdHandle) {
  int fd = static_cast<int>(STD_INPUT_HANDLE - stdHandle);
  if (fd < 0 || fd > 2) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  // Whoever closed it closed the descriptor too; a new handle finds what
  // stands there now.
  if (standardHandles[fd] == nullptr || win32::LiveObject(standardHandles[fd]) == nullptr) {
    auto* object = new win32::KernelObject(win32::ObjectKind::File);
    object->fd = fd;
    standardHandles[fd] = win32::NewHandle(object);
  }
  return standardHandles[fd];
}

BOOL WINAPI GetConsoleMode(HANDLE console, LPDWORD mode) {
  win32::KernelObject* object = win32::ObjectOf(console, win32::ObjectKind::File);
  if (object == nullptr) return FALSE;
  if (!::isatty(object->fd)) {
    SetLastError(ERROR_INVALID_HANDLE);  // what Windows says of a handle that is no console
    return FALSE;
  }
  if (mode != nullptr) *mode = ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT;
  return TRUE;
}

DWORD WINAPI GetFileType(HANDLE file) {
  win32::KernelObject* object = win32::ObjectOf(file, win32::ObjectKind::File);
  struct stat info;
  if (object == nullptr || ::fstat(object->fd, &info) != 0) {
    if (object != nullptr) win32::SetLastErrorFromErrno();
    return FILE_TYPE_UNKNOWN;
  }
  SetLastError(ERROR_SUCCESS);
  if (S_ISCHR(info.st_mode)) return FILE_TYPE_CHAR;
  if (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode)) return FILE_TYPE_PIPE;
  return FILE_TYPE_DISK;
}
