// The store file on disk: where it is, reading it, and changing it so that no
// writer loses another's change and a crash leaves the old or the new file.
// Not for the programs above win32/.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "store.h"
#include "windows.h"

namespace win32::registry {

// An XDG base folder: the variable when it holds an absolute path, else
// fallback below the home folder (".local/share", ".config").
std::string XdgFolder(const char* variable, const char* fallback);

// The folder part of a host path.
std::string FolderOf(const std::string& path);
// The file a path names once every symbolic link on its last name is
// followed (a link to a link included); the path itself when it is no link
// or names nothing yet. A dangling link gives the file it would make.
std::string FollowLinks(const std::string& path);
// Makes the folder and its missing parents, adding each folder it made to
// made (parents first) when made is given. ERROR_ACCESS_DENIED when
// something other than a folder stands in the way, else the error of the
// call that failed; the folder concerned is noted.
DWORD MakeFolders(const std::string& folder, std::vector<std::string>* made = nullptr);
// Reads a whole file; a missing one is empty, with exists false.
DWORD ReadBytes(const std::string& path, std::string& bytes, bool& exists);
// Writes bytes to the new file temporary (replacing one a crash left) and
// makes sure they are on the disk. On failure temporary is removed and
// noted.
DWORD WriteTemporary(const std::string& temporary, const std::string& bytes);
// Writes bytes to temporary, a file in path's folder, and renames it over
// path, so that path holds the old bytes or the new ones, never a part.
DWORD ReplaceFile(const std::string& path, const std::string& bytes, const std::string& temporary);

// What went wrong, for the registry call that is running on this thread: the
// first file (or folder, or line of the store) noted since the call began.
// The call's error code says why.
void BeginCall();
void NoteFailure(const std::string& concerned);
const std::string& NotedFailure();

// VORELPACK_REGISTRY when set, else $XDG_DATA_HOME/vorelpack/registry.reg
// (with ~/.local/share when XDG_DATA_HOME is unset or not absolute).
std::string StoreFilePath();

// Reads the store; a missing file is an empty store. ERROR_BADDB when the
// file cannot be parsed.
DWORD ReadStore(Store& store);

// The store file read under an exclusive lock, which is held until the
// object ends, so that a change of the store and what must agree with it
// (a type's desktop registration) happen as one: no other writer comes
// between them. Writers in other processes and threads wait for the lock.
class LockedStore {
 public:
  // Takes the lock and reads the store: ERROR_BADDB for a file that cannot
  // be parsed, ERROR_ACCESS_DENIED (or the folder's error) when the store's
  // folder cannot be made or the lock not taken.
  LockedStore();
  ~LockedStore();
  LockedStore(const LockedStore&) = delete;
  LockedStore& operator=(const LockedStore&) = delete;

  DWORD error() const { return error_; }
  Store& store() { return store_; }
  // Writes store() when it differs from the file: whole, to a temporary file
  // beside it, renamed into place. A store that is a symbolic link is
  // written where the link leads; the link stays.
  DWORD Write();

 private:
  std::string path_;
  int lock_ = -1;
  DWORD error_ = ERROR_SUCCESS;
  bool exists_ = false;
  std::string written_;  // the file's bytes as read or last written
  Store store_;
};

// Under the lock: reads the store afresh, lets change alter it, and when
// change succeeds and altered anything, writes it. A file that cannot be
// parsed is left as it is (ERROR_BADDB); a folder that cannot be made or
// written gives ERROR_ACCESS_DENIED. The store as changed is left in store.
DWORD ChangeStore(const std::function<DWORD(Store&)>& change, Store& store);

// For tests only: called after the temporary file is complete and before it
// is renamed into place, so a test can end the process there as a crash
// would.
extern void (*beforeStoreRename)();

}  // namespace win32::registry
