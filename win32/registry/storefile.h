// The store file on disk: where it is, reading it, and changing it so that no
// writer loses another's change and a crash leaves the old or the new file.
// Not for the programs above win32/.
#pragma once

#include <functional>
#include <string>

#include "store.h"
#include "windows.h"

namespace win32::registry {

// An XDG base folder: the variable when it holds an absolute path, else
// fallback below the home folder (".local/share", ".config").
std::string XdgFolder(const char* variable, const char* fallback);

// The folder part of a host path.
std::string FolderOf(const std::string& path);
// Makes the folder and its missing parents; false when that fails or
// something else stands in the way.
bool MakeFolders(const std::string& folder);
// Reads a whole file; a missing one is empty, with exists false.
DWORD ReadBytes(const std::string& path, std::string& bytes, bool& exists);
// Writes bytes to temporary, a file in path's folder, and renames it over
// path, so that path holds the old bytes or the new ones, never a part.
DWORD ReplaceFile(const std::string& path, const std::string& bytes, const std::string& temporary);

// VORELPACK_REGISTRY when set, else $XDG_DATA_HOME/vorelpack/registry.reg
// (with ~/.local/share when XDG_DATA_HOME is unset or not absolute).
std::string StoreFilePath();

// Reads the store; a missing file is an empty store. ERROR_BADDB when the
// file cannot be parsed.
DWORD ReadStore(Store& store);

// Under an exclusive lock: reads the store afresh, lets change alter it, and
// when change succeeds and altered anything, writes the whole file to a
// temporary file beside it and renames that into place. A file that cannot
// be parsed is left as it is (ERROR_BADDB); a folder that cannot be made or
// written gives ERROR_ACCESS_DENIED. The store as changed is left in store.
DWORD ChangeStore(const std::function<DWORD(Store&)>& change, Store& store);

// For tests only: called after the temporary file is complete and before it
// is renamed into place, so a test can end the process there as a crash
// would.
extern void (*beforeStoreRename)();

}  // namespace win32::registry
