/*
 * Implements the FindFirstFileA, FindNextFileA and FindClose search by reading the whole matching
 * listing at once. FindFirstFileA splits the path into a folder and a wildcard pattern, keeps the
 * matching names, orders them, and stores a WIN32_FIND_DATAA for each in a Find object, handing
 * back the first. FindNextFileA then hands out the rest in order, and after the last one it
 * reports the error saved when the listing was read. FileTimeOf, also used by files.cpp, turns
 * host timestamps into FILETIME values.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "internal.h"

namespace win32 {

FILETIME FileTimeOf(const struct timespec& time) {
  // 100-nanosecond steps since 1601-01-01.
  const unsigned long long kEpochDifference = 116444736000000000ULL;
  // Example: tv_sec 0 gives exactly kEpochDifference and each second adds 10,000,000; nanoseconds
  // below 100 are dropped.
  unsigned long long ticks = static_cast<unsigned long long>(time.tv_sec) * 10000000ULL +
                             static_cast<unsigned long long>(time.tv_nsec) / 100 +
                             kEpochDifference;
  return FILETIME{static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
}

}  // namespace win32

namespace {

using win32::FileTimeOf;
using win32::KernelObject;
using win32::ObjectKind;

// Windows wildcard matching: '*' any run, '?' one character; "*.*" is "*".
bool Matches(const char* pattern, const char* name) {
  // Matching is case-sensitive and byte by byte; turning "*.*" into "*" lets names without a dot
  // match too.
  if (std::strcmp(pattern, "*.*") == 0) pattern = "*";
  // Remembers the last star so a mismatch can retry with that star taking one more character:
  // "a*c" against "abxc" lets the star take "b", then "bx", before the final "c" matches.
  const char* starPattern = nullptr;
  const char* starName = nullptr;
  while (*name != '\0') {
    if (*pattern == '*') {
      starPattern = ++pattern;
      starName = name;
    } else if (*pattern == '?' || *pattern == *name) {
      ++pattern;
      ++name;
    } else if (starPattern != nullptr) {
      pattern = starPattern;
      name = ++starName;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  return *pattern == '\0';
}

WIN32_FIND_DATAA FindDataOf(int directoryFd, const std::string& name) {
  WIN32_FIND_DATAA data{};
  win32::CopyToField(name, data.cFileName, sizeof data.cFileName);
  struct stat info;
  // If fstatat fails, the entry keeps only its name; a link is marked as a reparse point, then
  // described by its target, unless the target is missing.
  if (::fstatat(directoryFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return data;
  if (S_ISLNK(info.st_mode)) {
    data.dwFileAttributes |= FILE_ATTRIBUTE_REPARSE_POINT;
    struct stat target;
    if (::fstatat(directoryFd, name.c_str(), &target, 0) == 0) info = target;
  }
  // Folders get no size.
  if (S_ISDIR(info.st_mode)) {
    data.dwFileAttributes |= FILE_ATTRIBUTE_DIRECTORY;
  } else {
    data.dwFileAttributes |= FILE_ATTRIBUTE_ARCHIVE;
    auto size = static_cast<unsigned long long>(info.st_size);
    data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data.nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
  }
  if ((info.st_mode & 0222) == 0) data.dwFileAttributes |= FILE_ATTRIBUTE_READONLY;
  // Names starting with a dot are hidden, except "." and "..".
  if (name[0] == '.' && name != "." && name != "..") {
    data.dwFileAttributes |= FILE_ATTRIBUTE_HIDDEN;
  }
  data.ftCreationTime = FileTimeOf(info.st_ctim);
  data.ftLastAccessTime = FileTimeOf(info.st_atim);
  data.ftLastWriteTime = FileTimeOf(info.st_mtim);
  return data;
}

// "." and ".." first, then byte order, so that listings are reproducible.
void SortAsListed(std::vector<std::string>& names) {
  // Moves "." and ".." to the front; the remaining names sort by std::string comparison, which is
  // byte order.
  auto dots = std::stable_partition(names.begin(), names.end(),
                                    [](const std::string& name) { return name == "." || name == ".."; });
  std::sort(names.begin(), dots);  // "." sorts before ".."
  std::sort(dots, names.end());
}

}  // namespace

HANDLE WINAPI FindFirstFileA(LPCSTR fileName, LPWIN32_FIND_DATAA findData) {
  std::string path = win32::HostPath(fileName);
  std::size_t slash = path.find_last_of('/');
  // Splits as ParentOf does; only the last part is a pattern, and the folder part is opened
  // literally.
  std::string directory = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  std::string pattern = slash == std::string::npos ? path : path.substr(slash + 1);

  DIR* listing = ::opendir(directory.c_str());
  if (listing == nullptr) {
    int error = errno;
    SetLastError(error == ENOENT || error == ENOTDIR ? ERROR_PATH_NOT_FOUND
                                                     : win32::ErrorFromErrno(error));
    return INVALID_HANDLE_VALUE;
  }
  std::vector<std::string> names;
  // readdir returns null both at the end and on error, so only errno, cleared here, tells them
  // apart.
  errno = 0;
  while (const dirent* entry = ::readdir(listing)) {
    if (Matches(pattern.c_str(), entry->d_name)) names.emplace_back(entry->d_name);
  }
  // A listing cut short reports why once its entries are used up.
  DWORD listingError = errno == 0 ? ERROR_NO_MORE_FILES : win32::ErrorFromErrno(errno);
  SortAsListed(names);

  auto* object = new KernelObject(ObjectKind::Find);
  object->listingError = listingError;
  object->found.reserve(names.size());
  // Each entry is looked up relative to the open folder through dirfd, so names resolve in the
  // listed folder whatever the working directory is.
  for (const std::string& name : names) object->found.push_back(FindDataOf(::dirfd(listing), name));
  ::closedir(listing);

  // No match creates no handle: a complete listing gives ERROR_FILE_NOT_FOUND, a cut-short one its
  // own error.
  if (object->found.empty()) {
    delete object;
    SetLastError(listingError == ERROR_NO_MORE_FILES ? ERROR_FILE_NOT_FOUND : listingError);
    return INVALID_HANDLE_VALUE;
  }
  *findData = object->found[0];
  // Entry 0 is returned here, so FindNextFileA starts at 1.
  object->nextFound = 1;
  SetLastError(ERROR_SUCCESS);
  return win32::NewHandle(object);
}

BOOL WINAPI FindNextFileA(HANDLE findFile, LPWIN32_FIND_DATAA findData) {
  KernelObject* object = win32::ObjectOf(findFile, ObjectKind::Find);
  if (object == nullptr) return FALSE;
  // Once the entries are used up every further call fails with the saved error,
  // ERROR_NO_MORE_FILES unless the listing was cut short.
  if (object->nextFound >= object->found.size()) {
    SetLastError(object->listingError);
    return FALSE;
  }
  *findData = object->found[object->nextFound++];
  return TRUE;
}

BOOL WINAPI FindClose(HANDLE findFile) {
  if (win32::ObjectOf(findFile, ObjectKind::Find) == nullptr) return FALSE;
  // ReleaseHandle gives back the object, which is freed here together with its stored entries.
  delete win32::ReleaseHandle(findFile);
  return TRUE;
}
