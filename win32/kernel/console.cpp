#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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

BOOL WINAPI GetConsoleScreenBufferInfo(HANDLE console, PCONSOLE_SCREEN_BUFFER_INFO info) {
  win32::KernelObject* object = win32::ObjectOf(console, win32::ObjectKind::File);
  if (object == nullptr) return FALSE;
  if (info == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  struct winsize size {};
  if (::ioctl(object->fd, TIOCGWINSZ, &size) != 0) {
    if (errno == ENOTTY) {
      SetLastError(ERROR_INVALID_HANDLE);  // as for GetConsoleMode: no console
    } else {
      win32::SetLastErrorFromErrno();
    }
    return FALSE;
  }
  // A terminal that does not know its size (a serial line, a pseudo-terminal
  // no one has sized) has no window to describe; guessing one would make the
  // caller trust it.
  if (size.ws_col == 0 || size.ws_row == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // A SHORT counts at most 32767 columns or rows.
  auto limited = [](unsigned short count) {
    return static_cast<SHORT>(std::min<unsigned>(count, 0x7FFF));
  };
  SHORT columns = limited(size.ws_col);
  SHORT rows = limited(size.ws_row);
  // A terminal keeps no lines beyond its window that a program could reach,
  // so the buffer, the window and the largest window are all the same size.
  info->dwSize = {columns, rows};
  // Where the cursor stands only the terminal knows, and asking it means
  // writing to it and waiting for its answer: the corner is reported instead.
  info->dwCursorPosition = {0, 0};
  // Light grey on black, what a fresh console starts with; the terminal's own
  // colours cannot be read.
  info->wAttributes = 0x0007;
  info->srWindow = {0, 0, static_cast<SHORT>(columns - 1), static_cast<SHORT>(rows - 1)};
  info->dwMaximumWindowSize = {columns, rows};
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
