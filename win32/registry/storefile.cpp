/*
 * Finds, reads and rewrites the store file. ReadStore reads and parses it without a lock.
 * LockedStore takes an exclusive flock on a ".lock" file beside the store, then reads and parses
 * under it. Its Write formats the store and, only when the bytes differ, writes a synced temporary
 * file, renames it over the target and syncs the folder. A thread-local note keeps the first path
 * that failed since BeginCall, to go with the returned error code.
 */
#include "storefile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "internal.h"

namespace win32::registry {

// Null except in tests.
void (*beforeStoreRename)() = nullptr;

// "a/b" gives "a", "/a" gives "/", and "a" gives ".".
std::string FolderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string FollowLinks(const std::string& path) {
  std::string current = path;
  // As many links as the system itself follows before it gives up.
  for (int links = 0; links < 40; ++links) {
    struct stat info;
    if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
    // A link's st_size is the length of its target; 255 is used when it reports 0. The extra byte
    // means a result that fills the buffer was cut short, and the loop then gives up with the
    // current path.
    std::string target(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
    ssize_t length = readlink(current.c_str(), target.data(), target.size());
    if (length < 0 || static_cast<std::size_t>(length) >= target.size()) return current;
    target.resize(static_cast<std::size_t>(length));
    // A relative target is resolved against the folder of the link that holds it.
    current = target[0] == '/' ? target : FolderOf(current) + "/" + target;
  }
  return current;
}

DWORD MakeFolders(const std::string& folder, std::vector<std::string>* made) {
  struct stat info;
  if (stat(folder.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return ERROR_SUCCESS;
    NoteFailure(folder);
    return ERROR_ACCESS_DENIED;
  }
  // Recursion stops at "/" or ".", where FolderOf answers the path itself. Parents are made first,
  // so made lists them first.
  if (folder != FolderOf(folder)) {
    DWORD error = MakeFolders(FolderOf(folder), made);
    if (error != ERROR_SUCCESS) return error;
  }
  if (mkdir(folder.c_str(), 0755) == 0) {
    if (made != nullptr) made->push_back(folder);
    return ERROR_SUCCESS;
  }
  // Another process may make the folder between the stat and the mkdir; a folder that is there
  // after EEXIST counts as success.
  if (errno == EEXIST && stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return ERROR_SUCCESS;
  DWORD error = errno == EEXIST || errno == ENOTDIR ? ERROR_ACCESS_DENIED : ErrorFromErrno(errno);
  NoteFailure(folder);
  return error;
}

DWORD ReadBytes(const std::string& path, std::string& bytes, bool& exists) {
  bytes.clear();
  exists = false;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // A missing file, or a non-folder on the way to it, means no file rather than an error.
  if (fd < 0) return (errno == ENOENT || errno == ENOTDIR) ? ERROR_SUCCESS : ErrorFromErrno(errno);
  exists = true;
  char buffer[8192];
  ssize_t got;
  while ((got = read(fd, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<std::size_t>(got));
  // Saved before close, which can change errno.
  int readError = errno;
  close(fd);
  return got < 0 ? ErrorFromErrno(readError) : ERROR_SUCCESS;
}

namespace {

DWORD ParseBytes(const std::string& path, const std::string& bytes, bool exists, Store& store) {
  store.keys.clear();
  if (!exists) return ERROR_SUCCESS;
  std::string why;
  if (Parse(bytes, store, &why)) return ERROR_SUCCESS;
  NoteFailure(path + ", " + why);
  return ERROR_BADDB;
}

// write may write only part of the bytes, so it is repeated. EINTR is retried, and a result of 0
// counts as failure so the loop cannot spin.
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

DWORD WriteTemporary(const std::string& temporary, const std::string& bytes) {
  // Removes a temporary file left by a crash, so the O_EXCL open can succeed.
  unlink(temporary.c_str());
  int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    NoteFailure(temporary);
    return ERROR_ACCESS_DENIED;
  }
  // The fsync happens before the rename, so the renamed file holds all its bytes.
  bool written = WriteAll(fd, bytes) && fsync(fd) == 0;
  DWORD error = written ? ERROR_SUCCESS : ErrorFromErrno(errno);
  // An error from close is used only when writing succeeded, so the first error is the one kept.
  if (close(fd) != 0 && written) error = ErrorFromErrno(errno);
  if (error != ERROR_SUCCESS) {
    NoteFailure(temporary);
    unlink(temporary.c_str());
  }
  return error;
}

DWORD ReplaceFile(const std::string& path, const std::string& bytes, const std::string& temporary) {
  DWORD error = WriteTemporary(temporary, bytes);
  if (error != ERROR_SUCCESS) return error;
  if (beforeStoreRename != nullptr) beforeStoreRename();
  if (rename(temporary.c_str(), path.c_str()) != 0) {
    error = ErrorFromErrno(errno);
    NoteFailure(path);
    unlink(temporary.c_str());
    return error;
  }
  // Syncing the folder makes the rename itself last through a crash. A folder that cannot be
  // opened is skipped, and the call still answers success.
  int folder = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    fsync(folder);
    close(folder);
  }
  return ERROR_SUCCESS;
}

namespace {

thread_local std::string notedFailure;

}  // namespace

void BeginCall() { notedFailure.clear(); }

void NoteFailure(const std::string& concerned) {
  // Only the first note since BeginCall is kept.
  if (notedFailure.empty()) notedFailure = concerned;
}

const std::string& NotedFailure() { return notedFailure; }

std::string XdgFolder(const char* variable, const char* fallback) {
  const char* value = std::getenv(variable);
  // A relative value is ignored. With HOME unset, the result is "/" followed by fallback.
  if (value != nullptr && value[0] == '/') return value;
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr ? home : "") + "/" + fallback;
}

std::string StoreFilePath() {
  const char* chosen = std::getenv("VORELPACK_REGISTRY");
  // An environment variable, when set and not empty, names the store through HostPath.
  if (chosen != nullptr && *chosen != '\0') return HostPath(chosen);
  return XdgFolder("XDG_DATA_HOME", ".local/share") + "/vorelpack/registry.reg";
}

// Takes no lock, so a change that is in progress may be read before or after it lands.
DWORD ReadStore(Store& store) {
  std::string path = StoreFilePath();
  std::string bytes;
  bool exists = false;
  DWORD error = ReadBytes(path, bytes, exists);
  if (error != ERROR_SUCCESS) {
    NoteFailure(path);
    return error;
  }
  return ParseBytes(path, bytes, exists, store);
}

// Each failure sets error_ and returns early, which makes Write answer that error.
LockedStore::LockedStore() : path_(StoreFilePath()) {
  if (MakeFolders(FolderOf(path_)) != ERROR_SUCCESS) {
    error_ = ERROR_ACCESS_DENIED;
    return;
  }
  // The lock is a file separate from the store, so the store can be replaced by rename while every
  // locker holds the same file.
  lock_ = open((path_ + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (lock_ < 0) {
    NoteFailure(path_ + ".lock");
    error_ = ERROR_ACCESS_DENIED;
    return;
  }
  // flock belongs to the open file, so threads of one process, each with
  // its own open, wait for each other as processes do.
  while (flock(lock_, LOCK_EX) != 0 && errno == EINTR) {
  }
  // The store is read only after the lock is held, so the previous holder's change is seen.
  error_ = ReadBytes(path_, written_, exists_);
  if (error_ != ERROR_SUCCESS) {
    NoteFailure(path_);
    return;
  }
  error_ = ParseBytes(path_, written_, exists_, store_);
}

LockedStore::~LockedStore() {
  // Closing the descriptor releases the flock.
  if (lock_ >= 0) close(lock_);
}

DWORD LockedStore::Write() {
  if (error_ != ERROR_SUCCESS) return error_;
  std::string after = Format(store_);
  // A store file that does not exist yet is written even when the store is empty, giving the
  // header alone.
  if (exists_ && after == written_) return ERROR_SUCCESS;
  // A store that is a symbolic link is changed where the link leads, and
  // the link stays. The temporary name is fixed: only the lock holder
  // writes it, and one left by a crash is replaced by the next change.
  std::string target = FollowLinks(path_);
  // The folder of a link's target may not exist yet.
  DWORD error = target == path_ ? ERROR_SUCCESS : MakeFolders(FolderOf(target));
  if (error == ERROR_SUCCESS) error = ReplaceFile(target, after, target + ".tmp");
  if (error != ERROR_SUCCESS) return error;
  exists_ = true;
  // Remembered, so a second Write with nothing changed writes nothing.
  written_ = after;
  return ERROR_SUCCESS;
}

DWORD ChangeStore(const std::function<DWORD(Store&)>& change, Store& store) {
  LockedStore locked;
  if (locked.error() != ERROR_SUCCESS) return locked.error();
  DWORD error = change(locked.store());
  // The store is copied out even when change fails, but it is written only on success.
  store = locked.store();
  return error != ERROR_SUCCESS ? error : locked.Write();
}

}  // namespace win32::registry
