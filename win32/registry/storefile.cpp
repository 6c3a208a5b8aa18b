#include "storefile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "internal.h"

namespace win32::registry {

void (*beforeStoreRename)() = nullptr;

std::string FolderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool MakeFolders(const std::string& folder) {
  struct stat info;
  if (stat(folder.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
  if (folder != FolderOf(folder) && !MakeFolders(FolderOf(folder))) return false;
  return mkdir(folder.c_str(), 0755) == 0 || errno == EEXIST;
}

DWORD ReadBytes(const std::string& path, std::string& bytes, bool& exists) {
  bytes.clear();
  exists = false;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return (errno == ENOENT || errno == ENOTDIR) ? ERROR_SUCCESS : ErrorFromErrno(errno);
  exists = true;
  char buffer[8192];
  ssize_t got;
  while ((got = read(fd, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<std::size_t>(got));
  int readError = errno;
  close(fd);
  return got < 0 ? ErrorFromErrno(readError) : ERROR_SUCCESS;
}

namespace {

DWORD ParseBytes(const std::string& bytes, bool exists, Store& store) {
  store.keys.clear();
  if (!exists) return ERROR_SUCCESS;
  return Parse(bytes, store) ? ERROR_SUCCESS : ERROR_BADDB;
}

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    done += static_cast<std::size_t>(wrote);
  }
  return true;
}

}  // namespace

DWORD ReplaceFile(const std::string& path, const std::string& bytes, const std::string& temporary) {
  unlink(temporary.c_str());
  int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return ERROR_ACCESS_DENIED;
  bool written = WriteAll(fd, bytes) && fsync(fd) == 0;
  DWORD error = written ? ERROR_SUCCESS : ErrorFromErrno(errno);
  if (close(fd) != 0 && written) error = ErrorFromErrno(errno);
  if (error == ERROR_SUCCESS && beforeStoreRename != nullptr) beforeStoreRename();
  if (error == ERROR_SUCCESS && rename(temporary.c_str(), path.c_str()) != 0) error = ErrorFromErrno(errno);
  if (error != ERROR_SUCCESS) {
    unlink(temporary.c_str());
    return error;
  }
  int folder = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    fsync(folder);
    close(folder);
  }
  return ERROR_SUCCESS;
}

namespace {

class StoreLock {
 public:
  explicit StoreLock(const std::string& path) {
    fd_ = open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    while (fd_ >= 0 && flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
  ~StoreLock() {
    if (fd_ >= 0) close(fd_);
  }
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace

std::string XdgFolder(const char* variable, const char* fallback) {
  const char* value = std::getenv(variable);
  if (value != nullptr && value[0] == '/') return value;
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr ? home : "") + "/" + fallback;
}

std::string StoreFilePath() {
  const char* chosen = std::getenv("VORELPACK_REGISTRY");
  if (chosen != nullptr && *chosen != '\0') return HostPath(chosen);
  return XdgFolder("XDG_DATA_HOME", ".local/share") + "/vorelpack/registry.reg";
}

DWORD ReadStore(Store& store) {
  std::string bytes;
  bool exists = false;
  DWORD error = ReadBytes(StoreFilePath(), bytes, exists);
  if (error != ERROR_SUCCESS) return error;
  return ParseBytes(bytes, exists, store);
}

DWORD ChangeStore(const std::function<DWORD(Store&)>& change, Store& store) {
  std::string path = StoreFilePath();
  if (!MakeFolders(FolderOf(path))) return ERROR_ACCESS_DENIED;
  StoreLock lock(path);
  if (!lock.held()) return ERROR_ACCESS_DENIED;
  std::string before;
  bool exists = false;
  DWORD error = ReadBytes(path, before, exists);
  if (error == ERROR_SUCCESS) error = ParseBytes(before, exists, store);
  if (error == ERROR_SUCCESS) error = change(store);
  if (error != ERROR_SUCCESS) return error;
  std::string after = Format(store);
  if (exists && after == before) return ERROR_SUCCESS;
  // The temporary name is fixed: only the lock holder writes it, and one left
  // by a crash is replaced by the next change.
  return ReplaceFile(path, after, path + ".tmp");
}

}  // namespace win32::registry
