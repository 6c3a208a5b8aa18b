/*
 * Implements the Win32 file and folder calls on top of POSIX paths and descriptors. Every path
 * argument is first turned into a host path with HostPath, and every opened file becomes a
 * KernelObject of kind File, whose fd the read, write, seek, size and information calls reach
 * through FileObject. Failures go to SetLastError, with ENOENT handled apart so that a missing
 * file is told from a missing folder, and ErrorFromErrno used for the rest. A test hook,
 * FailReadsOf and StopFailingReads, names one file by device and inode; CreateFileA marks handles
 * to that file when they are opened, and ReadFile then stops at the recorded offset and fails with
 * the recorded error.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <climits>
#include <cstring>
#include <mutex>
#include <string>

#include "internal.h"

namespace {

using win32::HostPath;
using win32::KernelObject;
using win32::ObjectKind;

// Returns the folder part of a path: "a/b/c" gives "a/b", "/c" gives "/", and a bare "c" gives "."
// for the working directory.
std::string ParentOf(const std::string& hostPath) {
  std::size_t slash = hostPath.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return hostPath.substr(0, slash);
}

// Uses stat, so a link to a folder counts as a folder; any stat failure gives false.
bool IsDirectory(const std::string& hostPath) {
  struct stat info;
  return ::stat(hostPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Windows tells a missing file (2) from a missing folder on the way (3).
void SetMissingError(const std::string& hostPath) {
  // Only the immediate parent is looked at: for "/tmp/x" with /tmp present the result is
  // ERROR_FILE_NOT_FOUND, for "/nope/x" it is ERROR_PATH_NOT_FOUND.
  SetLastError(IsDirectory(ParentOf(hostPath)) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
}

// Access with neither GENERIC_READ nor GENERIC_WRITE opens read-only, and OPEN_EXISTING falls to
// the default with no creation flags; O_CLOEXEC keeps the descriptor out of child programs.
int OpenFlags(DWORD access, DWORD disposition) {
  int flags = O_CLOEXEC;
  bool reads = (access & GENERIC_READ) != 0;
  bool writes = (access & GENERIC_WRITE) != 0;
  flags |= (reads && writes) ? O_RDWR : writes ? O_WRONLY : O_RDONLY;
  switch (disposition) {
    case CREATE_NEW: return flags | O_CREAT | O_EXCL;
    case CREATE_ALWAYS: return flags | O_CREAT | O_TRUNC;
    case OPEN_ALWAYS: return flags | O_CREAT;
    case TRUNCATE_EXISTING: return flags | O_TRUNC;
    default: return flags;
  }
}

KernelObject* FileObject(HANDLE file) { return win32::ObjectOf(file, ObjectKind::File); }

// The file whose reads fail, for tests (FailReadsOf); off unless set.
struct ReadFault {
  // Device and inode name the file itself, so the fault is found whichever path or link the file
  // is later opened by.
  dev_t device = 0;
  ino_t inode = 0;
  // Reads fail from this byte position on, reporting error.
  unsigned long long offset = 0;
  DWORD error = ERROR_SUCCESS;
};
// Lets MarkReadFault skip the fstat and the lock when no fault is set; it is checked again under
// the lock because StopFailingReads may clear it in between.
std::atomic<bool> readFaultSet{false};
std::mutex readFaultLock;
ReadFault readFault;

// The fault is copied onto the handle when it is opened, so only handles opened while a fault is
// set are marked, and StopFailingReads, which only clears the flag, leaves already marked handles
// failing.
void MarkReadFault(KernelObject& object) {
  if (!readFaultSet.load()) return;
  struct stat info;
  if (::fstat(object.fd, &info) != 0) return;
  std::lock_guard<std::mutex> guard(readFaultLock);
  if (readFaultSet.load() && info.st_dev == readFault.device && info.st_ino == readFault.inode) {
    object.failReadsAt = static_cast<long long>(readFault.offset);
    object.failReadsError = readFault.error;
  }
}

// How many of count bytes a read may take before the file's reads fail.
DWORD ReadableBeforeFault(const KernelObject& object, DWORD count) {
  // A negative failReadsAt means the handle carries no fault, so the whole request may be read.
  if (object.failReadsAt < 0) return count;
  // The room is measured from the current position: with the fault at 100 and the position at 90,
  // a 30-byte request may take 10; at 100 or beyond it may take none, and the same holds if lseek
  // fails.
  off_t at = ::lseek(object.fd, 0, SEEK_CUR);
  long long room = at < 0 ? 0 : object.failReadsAt - static_cast<long long>(at);
  return room <= 0 ? 0 : room < count ? static_cast<DWORD>(room) : count;
}

}  // namespace

namespace win32 {

// A path that cannot be stat'd changes nothing, leaving any earlier fault in place; otherwise the
// new fault replaces the old one, so only one file fails at a time.
void FailReadsOf(const char* path, unsigned long long offset, DWORD error) {
  struct stat info;
  if (::stat(HostPath(path).c_str(), &info) != 0) return;
  std::lock_guard<std::mutex> guard(readFaultLock);
  readFault = {info.st_dev, info.st_ino, offset, error};
  readFaultSet = true;
}

void StopFailingReads() {
  std::lock_guard<std::mutex> guard(readFaultLock);
  readFaultSet = false;
}

}  // namespace win32

// The share mode, security attributes, flags and template are ignored; only the access and the
// disposition shape the open.
HANDLE WINAPI CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD, LPSECURITY_ATTRIBUTES,
                          DWORD creationDisposition, DWORD, HANDLE) {
  // Dispositions outside the range CREATE_NEW to TRUNCATE_EXISTING are refused before any path is
  // touched.
  if (fileName == nullptr || creationDisposition < CREATE_NEW ||
      creationDisposition > TRUNCATE_EXISTING) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  std::string path = HostPath(fileName);
  // Checked before the open, because after an open with O_CREAT the file always exists; the answer
  // only feeds the last error set on success.
  bool existed = creationDisposition == CREATE_ALWAYS || creationDisposition == OPEN_ALWAYS
                     ? ::access(path.c_str(), F_OK) == 0
                     : false;
  // Without O_NONBLOCK, opening a named pipe would wait for a writer for ever;
  // regular files ignore the flag.
  int fd = ::open(path.c_str(), OpenFlags(desiredAccess, creationDisposition) | O_NONBLOCK, 0666);
  // EEXIST can come only from CREATE_NEW's O_EXCL, and is reported as ERROR_FILE_EXISTS rather
  // than the ERROR_ALREADY_EXISTS that ErrorFromErrno would give.
  if (fd < 0) {
    int error = errno;
    if (error == ENOENT) {
      SetMissingError(path);
    } else if (error == EEXIST) {
      SetLastError(ERROR_FILE_EXISTS);
    } else {
      SetLastError(win32::ErrorFromErrno(error));
    }
    return INVALID_HANDLE_VALUE;
  }
  // Only disk files open as files, as on Windows: no folders, pipes or
  // devices. A file that CREATE_NEW just made needs no look.
  struct stat info;
  // A failed fstat is also refused as access denied, and in every refused case the descriptor is
  // closed first so it does not leak.
  if (creationDisposition != CREATE_NEW && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
    ::close(fd);
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  auto* object = new KernelObject(ObjectKind::File);
  object->fd = fd;
  MarkReadFault(*object);
  // Success still sets the last error, so callers of CREATE_ALWAYS or OPEN_ALWAYS can tell an
  // opened file (ERROR_ALREADY_EXISTS) from a new one.
  SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return win32::NewHandle(object);
}

BOOL WINAPI ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPVOID) {
  KernelObject* object = FileObject(file);
  // Zeroed before the handle is checked, so even a bad handle reports 0 bytes read.
  if (bytesRead != nullptr) *bytesRead = 0;
  if (object == nullptr) return FALSE;
  DWORD readable = ReadableBeforeFault(*object, bytesToRead);
  DWORD total = 0;
  auto* bytes = static_cast<char*>(buffer);
  while (total < readable) {
    ssize_t got = ::read(object->fd, bytes + total, readable - total);
    // A read cut off by a signal is retried instead of failing.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      // The bytes already read are still reported through *bytesRead alongside the failure.
      SetLastError(errno == EIO ? ERROR_READ_FAULT : win32::ErrorFromErrno(errno));
      if (bytesRead != nullptr) *bytesRead = total;
      return FALSE;
    }
    // End of file ends the loop with TRUE and a short count, which is how the end of a file is
    // reported.
    if (got == 0) break;
    total += static_cast<DWORD>(got);
  }
  if (bytesRead != nullptr) *bytesRead = total;
  // Fails only when the fault cap cut the request and the reads reached the cap: fault at 100,
  // position 90, 30 bytes asked gives 10 read, FALSE and failReadsError; if the file ended at 95,
  // 5 bytes are read and the call returns TRUE.
  if (total == readable && readable < bytesToRead) {
    SetLastError(object->failReadsError);
    return FALSE;
  }
  return TRUE;
}

BOOL WINAPI WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten,
                      LPVOID) {
  KernelObject* object = FileObject(file);
  if (bytesWritten != nullptr) *bytesWritten = 0;
  if (object == nullptr) return FALSE;
  DWORD total = 0;
  const auto* bytes = static_cast<const char*>(buffer);
  while (total < bytesToWrite) {
    ssize_t put = ::write(object->fd, bytes + total, bytesToWrite - total);
    if (put < 0 && errno == EINTR) continue;
    // A write that takes no bytes is treated as a full disk, since retrying it could loop for
    // ever; the bytes already written are still reported.
    if (put <= 0) {
      SetLastError(put == 0 ? ERROR_DISK_FULL : win32::ErrorFromErrno(errno));
      if (bytesWritten != nullptr) *bytesWritten = total;
      return FALSE;
    }
    total += static_cast<DWORD>(put);
  }
  if (bytesWritten != nullptr) *bytesWritten = total;
  return TRUE;
}

DWORD WINAPI GetFileSize(HANDLE file, LPDWORD fileSizeHigh) {
  KernelObject* object = FileObject(file);
  struct stat info;
  if (object == nullptr || ::fstat(object->fd, &info) != 0) {
    if (object != nullptr) win32::SetLastErrorFromErrno();
    return INVALID_FILE_SIZE;
  }
  // The low 32 bits are returned and the high 32 bits go to fileSizeHigh: 5 GiB, 0x140000000,
  // gives 1 and 0x40000000; without fileSizeHigh the high part is dropped. Clearing the last error
  // lets a caller tell a low part equal to INVALID_FILE_SIZE from a failure.
  auto size = static_cast<unsigned long long>(info.st_size);
  if (fileSizeHigh != nullptr) *fileSizeHigh = static_cast<DWORD>(size >> 32);
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(size & 0xFFFFFFFFu);
}

BOOL WINAPI GetFileInformationByHandle(HANDLE file, LPBY_HANDLE_FILE_INFORMATION information) {
  KernelObject* object = FileObject(file);
  struct stat info;
  if (object == nullptr || information == nullptr) {
    if (object != nullptr) SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (::fstat(object->fd, &info) != 0) {
    win32::SetLastErrorFromErrno();
    return FALSE;
  }
  BY_HANDLE_FILE_INFORMATION result{};
  // A file counts as writable if any owner, group or other write bit is set; every file also
  // carries the archive bit.
  result.dwFileAttributes = (info.st_mode & 0222) ? FILE_ATTRIBUTE_ARCHIVE
                                                  : FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY;
  // Filled from st_ctim, the last status change, so it moves whenever the file's metadata changes.
  result.ftCreationTime = win32::FileTimeOf(info.st_ctim);
  result.ftLastAccessTime = win32::FileTimeOf(info.st_atim);
  result.ftLastWriteTime = win32::FileTimeOf(info.st_mtim);
  // The device number is folded into the 32 bits a serial number has.
  auto device = static_cast<unsigned long long>(info.st_dev);
  // Example: device 0x100000803 folds to 0x803 ^ 0x1 = 0x802.
  result.dwVolumeSerialNumber = static_cast<DWORD>(device ^ (device >> 32));
  auto size = static_cast<unsigned long long>(info.st_size);
  result.nFileSizeHigh = static_cast<DWORD>(size >> 32);
  result.nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
  result.nNumberOfLinks = static_cast<DWORD>(info.st_nlink);
  // Together with the volume serial number, the inode split into two halves gives two handles to
  // the same file equal identities.
  auto index = static_cast<unsigned long long>(info.st_ino);
  result.nFileIndexHigh = static_cast<DWORD>(index >> 32);
  result.nFileIndexLow = static_cast<DWORD>(index & 0xFFFFFFFFu);
  *information = result;
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

DWORD WINAPI SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD moveMethod) {
  KernelObject* object = FileObject(file);
  if (object == nullptr) return INVALID_SET_FILE_POINTER;
  // With distanceHigh the two halves form one signed 64-bit offset: high -1 and low 0xFFFFFFF6
  // give -10; without it, distance alone is taken as a signed 32-bit value.
  long long offset = distanceHigh != nullptr
                         ? static_cast<long long>((static_cast<unsigned long long>(
                                                       static_cast<DWORD>(*distanceHigh))
                                                   << 32) |
                                                  static_cast<DWORD>(distance))
                         : static_cast<long long>(distance);
  // Any method other than FILE_CURRENT or FILE_END is taken as FILE_BEGIN.
  int whence = moveMethod == FILE_CURRENT ? SEEK_CUR : moveMethod == FILE_END ? SEEK_END : SEEK_SET;
  off_t position = ::lseek(object->fd, static_cast<off_t>(offset), whence);
  // Every lseek failure, such as a seek before the start of the file, is reported as
  // ERROR_INVALID_PARAMETER whatever errno says.
  if (position < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  // Position 0x100000010 writes 1 back to *distanceHigh and returns 0x10; clearing the last error
  // lets a caller tell a low part equal to INVALID_SET_FILE_POINTER from a failure.
  if (distanceHigh != nullptr) *distanceHigh = static_cast<LONG>(position >> 32);
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(position & 0xFFFFFFFF);
}

BOOL WINAPI FlushFileBuffers(HANDLE file) {
  KernelObject* object = FileObject(file);
  if (object == nullptr) return FALSE;
  if (::fsync(object->fd) != 0) {
    win32::SetLastErrorFromErrno();
    return FALSE;
  }
  return TRUE;
}

BOOL WINAPI DeleteFileA(LPCSTR fileName) {
  std::string path = HostPath(fileName);
  // Checked before unlink so that a folder, or a link to one since IsDirectory follows links,
  // always gives ERROR_ACCESS_DENIED.
  if (IsDirectory(path)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (::unlink(path.c_str()) != 0) {
    if (errno == ENOENT) {
      SetMissingError(path);
    } else {
      win32::SetLastErrorFromErrno();
    }
    return FALSE;
  }
  return TRUE;
}

BOOL WINAPI MoveFileExA(LPCSTR existingName, LPCSTR newName, DWORD flags) {
  std::string from = HostPath(existingName);
  std::string to = HostPath(newName);
  // Without MOVEFILE_REPLACE_EXISTING an existing target makes renameat2 fail with EEXIST, which
  // becomes ERROR_ALREADY_EXISTS; other flags are ignored.
  unsigned int renameFlags = (flags & MOVEFILE_REPLACE_EXISTING) ? 0 : RENAME_NOREPLACE;
  int result = ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), renameFlags);
  // Falls back to a plain rename only after checking that the target does not exist.
  if (result != 0 && errno == EINVAL && renameFlags != 0) {
    // The file system cannot refuse to replace by itself.
    if (::access(to.c_str(), F_OK) == 0) {
      SetLastError(ERROR_ALREADY_EXISTS);
      return FALSE;
    }
    result = ::rename(from.c_str(), to.c_str());
  }
  if (result != 0) {
    // A missing name is judged from the source path's parent folder.
    if (errno == ENOENT) {
      SetMissingError(from);
    } else {
      win32::SetLastErrorFromErrno();
    }
    return FALSE;
  }
  return TRUE;
}

// Links are followed; a folder reports only FILE_ATTRIBUTE_DIRECTORY, never the read-only bit.
DWORD WINAPI GetFileAttributesA(LPCSTR fileName) {
  std::string path = HostPath(fileName);
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) {
    if (errno == ENOENT) {
      SetMissingError(path);
    } else {
      win32::SetLastErrorFromErrno();
    }
    return INVALID_FILE_ATTRIBUTES;
  }
  if (S_ISDIR(info.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
  return (info.st_mode & 0222) ? FILE_ATTRIBUTE_ARCHIVE
                               : FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY;
}

BOOL WINAPI CreateDirectoryA(LPCSTR pathName, LPSECURITY_ATTRIBUTES) {
  std::string path = HostPath(pathName);
  if (::mkdir(path.c_str(), 0777) != 0) {
    int error = errno;
    // EEXIST means anything already stands at the path; ENOENT means a folder on the way is
    // missing, so it is always ERROR_PATH_NOT_FOUND.
    SetLastError(error == EEXIST   ? ERROR_ALREADY_EXISTS
                 : error == ENOENT ? ERROR_PATH_NOT_FOUND
                                   : win32::ErrorFromErrno(error));
    return FALSE;
  }
  return TRUE;
}

BOOL WINAPI RemoveDirectoryA(LPCSTR pathName) {
  if (::rmdir(HostPath(pathName).c_str()) != 0) {
    // ENOTDIR means the path names a file; a folder that still holds entries gives
    // ERROR_DIR_NOT_EMPTY through ErrorFromErrno.
    SetLastError(errno == ENOTDIR ? ERROR_DIRECTORY : win32::ErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}

BOOL WINAPI SetCurrentDirectoryA(LPCSTR pathName) {
  // An empty path is refused before HostPath ever sees it.
  if (pathName == nullptr || *pathName == '\0') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string path = HostPath(pathName);
  if (::chdir(path.c_str()) != 0) {
    if (errno == ENOENT) {
      SetMissingError(path);
    } else {
      SetLastError(errno == ENOTDIR ? ERROR_DIRECTORY : win32::ErrorFromErrno(errno));
    }
    return FALSE;
  }
  return TRUE;
}

DWORD WINAPI GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer) {
  char path[PATH_MAX];
  if (::getcwd(path, sizeof path) == nullptr) {
    win32::SetLastErrorFromErrno();
    return 0;
  }
  DWORD length = static_cast<DWORD>(std::strlen(path));
  // A missing or short buffer returns the size needed including the NUL, and success returns the
  // length without it: "/home" with bufferLength 5 returns 6; with 6 it copies and returns 5.
  if (buffer == nullptr || bufferLength <= length) return length + 1;
  std::memcpy(buffer, path, length + 1);
  return length;
}

DWORD WINAPI GetTempPathA(DWORD bufferLength, LPSTR buffer) {
  const char* variable = std::getenv("TMPDIR");
  // A relative folder would change meaning with the working directory.
  std::string folder = variable != nullptr && variable[0] == '/' ? variable : "/tmp";
  // The result always ends in a slash: TMPDIR "/var/tmp" gives "/var/tmp/", length 9.
  if (folder.back() != '/') folder += '/';
  auto length = static_cast<DWORD>(folder.size());
  if (buffer == nullptr || bufferLength <= length) return length + 1;
  std::memcpy(buffer, folder.c_str(), length + 1);
  return length;
}

UINT WINAPI GetTempFileNameA(LPCSTR pathName, LPCSTR prefixString, UINT unique,
                             LPSTR tempFileName) {
  // A nonzero unique is refused, so only the form that creates the file is offered.
  if (pathName == nullptr || tempFileName == nullptr || unique != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  static const char kHex[] = "0123456789ABCDEF";
  // Only the first three characters of the prefix are used.
  std::string prefix = prefixString != nullptr ? std::string(prefixString).substr(0, 3) : "";
  // Start where other processes are unlikely to be, then take the next free number.
  auto start = static_cast<UINT>(::getpid());
  for (UINT attempt = 0; attempt < 0xFFFF; ++attempt) {
    // Numbers stay in 1 to 0xFFFF, never 0, which means failure: pid 70000 gives 70000 % 65535 + 1
    // = 4466, or "1172" as four hex digits.
    UINT number = (start + attempt) % 0xFFFF + 1;
    std::string name = std::string(pathName) + prefix;
    for (int shift = 12; shift >= 0; shift -= 4) name += kHex[(number >> shift) & 0xF];
    name += ".TMP";
    // pathName is joined to the prefix with no slash added, and the length test applies to this
    // name before HostPath.
    if (name.size() >= MAX_PATH) {
      SetLastError(ERROR_FILENAME_EXCED_RANGE);
      return 0;
    }
    std::string path = HostPath(name.c_str());
    // O_EXCL claims the name in one step; the empty file, with mode 0600, is left in place for the
    // caller.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      std::memcpy(tempFileName, name.c_str(), name.size() + 1);
      return number;
    }
    // A missing folder would fail for every number, so the search stops at once.
    if (errno == ENOENT) {
      SetMissingError(path);
      return 0;
    }
    if (errno != EEXIST) {
      win32::SetLastErrorFromErrno();
      return 0;
    }
  }
  // Reached only after all 65535 numbers were found taken.
  SetLastError(ERROR_FILE_EXISTS);
  return 0;
}
