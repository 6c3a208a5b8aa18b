#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "crt.h"
#include "internal.h"

namespace crt {

// As on Windows, a folder cannot be opened as a file stream.
std::FILE* fopen(const char* path, const char* mode) {
  std::FILE* stream = std::fopen(win32::HostPath(path).c_str(), mode);
  if (stream == nullptr) return nullptr;
  struct stat info;
  if (::fstat(::fileno(stream), &info) == 0 && S_ISDIR(info.st_mode)) {
    std::fclose(stream);
    errno = EACCES;
    return nullptr;
  }
  return stream;
}

// As on Windows, rename never replaces an existing file.
int rename(const char* oldPath, const char* newPath) {
  if (MoveFileExA(oldPath, newPath, 0)) return 0;
  errno = GetLastError() == ERROR_ALREADY_EXISTS ? EEXIST : ENOENT;
  return -1;
}

// As on Windows, remove deletes files only, never folders.
int remove(const char* path) {
  if (DeleteFileA(path)) return 0;
  errno = GetLastError() == ERROR_ACCESS_DENIED ? EACCES : ENOENT;
  return -1;
}

}  // namespace crt
