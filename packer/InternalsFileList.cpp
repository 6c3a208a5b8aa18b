// The file list: what the next PACK writes, filled one file or one folder at
// a time.
#include <algorithm>
#include <cstring>
#include <cstdio>
#include <numeric>

#include <windows.h>

#include "Internals.h"
#include "Tools.h"

std::vector<int32_t> Action_Size;
std::array<std::vector<std::string>, 2> Action_Mem;
int32_t actions_size = 0;
int32_t actions_point = 0;

namespace {

bool IsDotEntry(const char* name) {
  return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

// Sizes of 2 GiB and more cannot be stored; they count as negative.
int32_t ListedSize(const WIN32_FIND_DATAA& entry) {
  if (entry.nFileSizeHigh != 0 || entry.nFileSizeLow > 0x7FFFFFFFu) return -1;
  return static_cast<int32_t>(entry.nFileSizeLow);
}

void AddListedFile(const std::string& base, const std::string& directory,
                   const WIN32_FIND_DATAA& entry) {
  std::string source = directory + entry.cFileName;
  int32_t size = ListedSize(entry);
  if (size < 0) {
    ReportFailure("Error : Cannot add file " + source +
                  " : it is 2 GiB or larger, which an archive cannot hold\n");
    return;
  }
  std::string storedName = entry.cFileName;
  if (preserve_directory_tree) {
    storedName = source;
    DirAccordingTo(base, storedName);
  }
  system_add_file(source, storedName, size);
}

}  // namespace

void system_add_file(const std::string& source, const std::string& storedName, int32_t size) {
  if (size < 0) return;
  std::size_t slot = static_cast<std::size_t>(actions_size);
  if (slot < Action_Size.size()) {
    Action_Size[slot] = size;
    Action_Mem[0][slot] = source;
    Action_Mem[1][slot] = storedName;
  } else {
    Action_Size.push_back(size);
    Action_Mem[0].push_back(source);
    Action_Mem[1].push_back(storedName);
  }
  ++actions_size;
}

void add_a_dir(std::string base, std::string directory, bool recursive) {
  FixDir(base);
  FixDir(directory);
  WIN32_FIND_DATAA entry;
  HANDLE listing = FindFirstFileA((directory + "*").c_str(), &entry);
  if (listing == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    Print("INTERNAL ERROR STARTING.. " + std::to_string(error));
    SetLastError(error);
    ReportFailure("\nError : Cannot list directory " + directory + " : " + LastErrorText() + "\n");
    return;
  }
  do {
    if (IsDotEntry(entry.cFileName)) continue;
    bool isDirectory = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // A link to a folder is not followed: it could lead back up the tree.
    bool isLink = (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    if (isDirectory) {
      if (recursive && !isLink) add_a_dir(base, directory + entry.cFileName, true);
    } else {
      AddListedFile(base, directory, entry);
    }
  } while (FindNextFileA(listing, &entry));
  DWORD error = GetLastError();
  FindClose(listing);
  if (error != ERROR_NO_MORE_FILES) {
    Print("FILESEEK INTERNAL ERROR.. " + std::to_string(error));
    SetLastError(error);
    ReportFailure("\nError : Cannot list directory " + directory + " : " + LastErrorText() + "\n");
  }
}

void DirAccordingTo(const std::string& base, std::string& path) {
  if (base.size() > path.size()) {
    Print("Error trying to change an absoloute path " + base + " - " + path + "\n");
    return;
  }
  std::size_t common = 0;
  while (common < base.size() && base[common] == path[common]) ++common;
  path.erase(0, common);
}

void Sort_Files_Small_First() {
  Print("Slow sorting.. TODO -> Upgrade to QuickSort..\n");
  std::vector<std::size_t> order(static_cast<std::size_t>(actions_size));
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [](std::size_t a, std::size_t b) { return Action_Size[a] < Action_Size[b]; });
  std::vector<int32_t> sizes;
  std::array<std::vector<std::string>, 2> texts;
  for (std::size_t i : order) {
    sizes.push_back(Action_Size[i]);
    texts[0].push_back(std::move(Action_Mem[0][i]));
    texts[1].push_back(std::move(Action_Mem[1][i]));
  }
  std::copy(sizes.begin(), sizes.end(), Action_Size.begin());
  std::move(texts[0].begin(), texts[0].end(), Action_Mem[0].begin());
  std::move(texts[1].begin(), texts[1].end(), Action_Mem[1].begin());
}
