// The file list: what the next PACK writes, filled one file or one folder at
// a time.
#include <algorithm>
#include <cstring>
#include <cstdio>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <numeric>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include <windows.h>

#include "Internals.h"
#include "InternalsWork.h"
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
    ReportFailure("Error : Cannot add file " + Shown(source) +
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

namespace {

// A folder's listing as FindFirstFileA gave it.
struct Listing {
  HANDLE handle = INVALID_HANDLE_VALUE;
  WIN32_FIND_DATAA first{};
  DWORD error = ERROR_SUCCESS;  // why there is no handle
};

Listing ReadListing(const std::string& pattern) {
  Listing listing;
  listing.handle = FindFirstFileA(pattern.c_str(), &listing.first);
  if (listing.handle == INVALID_HANDLE_VALUE) listing.error = GetLastError();
  return listing;
}

// Reads the listings of the folders a recursive scan enters next on worker
// threads, while the scan goes through the folders before them: listing a
// folder is mostly the system's work for each of its entries.
class ListingReader {
 public:
  ListingReader() {
    try {
      for (unsigned i = 0; i < WorkerThreads(); ++i) workers_.emplace_back([this] { Serve(); });
    } catch (const std::system_error&) {
      // Fewer threads then; Take reads what no thread has read.
    }
  }

  ~ListingReader() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& worker : workers_) worker.join();
    for (auto& [pattern, listing] : read_) {
      if (listing.handle != INVALID_HANDLE_VALUE) FindClose(listing.handle);
    }
  }

  // The listing will be taken soon; a thread reads it, unless too many wait.
  void Expect(const std::string& pattern) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (workers_.empty() || waiting_ >= kMaxWaiting) return;
    ++waiting_;
    queue_.push_back(pattern);
    expected_.insert(pattern);
    changed_.notify_one();
  }

  Listing Take(const std::string& pattern) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (expected_.erase(pattern) == 0) {
      lock.unlock();
      return ReadListing(pattern);
    }
    changed_.wait(lock, [&] { return read_.count(pattern) != 0; });
    auto found = read_.find(pattern);
    Listing listing = found->second;
    read_.erase(found);
    --waiting_;
    return listing;
  }

 private:
  // Listings expected and not taken yet, read or not: what bounds memory.
  static constexpr std::size_t kMaxWaiting = 256;

  void Serve() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
      changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      std::string pattern = std::move(queue_.front());
      queue_.pop_front();
      lock.unlock();
      Listing listing = ReadListing(pattern);
      lock.lock();
      read_.emplace(std::move(pattern), listing);
      changed_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::string> queue_;
  std::unordered_set<std::string> expected_;
  std::unordered_map<std::string, Listing> read_;
  std::size_t waiting_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

bool IsFolderToEnter(const WIN32_FIND_DATAA& entry) {
  // A link to a folder is not followed: it could lead back up the tree.
  return (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
         (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0 && !IsDotEntry(entry.cFileName);
}

void ReportListingError(const char* label, DWORD error, const std::string& directory) {
  Print(label + std::to_string(error));
  SetLastError(error);
  ReportFailure("\nError : Cannot list directory " + Shown(directory) + " : " + LastErrorText() +
                "\n");
}

// directory ends with '\'. With a reader, the scan is recursive.
void ScanFolder(const std::string& base, const std::string& directory, ListingReader* reader) {
  std::string pattern = directory + "*";
  Listing listing = reader != nullptr ? reader->Take(pattern) : ReadListing(pattern);
  if (listing.handle == INVALID_HANDLE_VALUE) {
    ReportListingError("INTERNAL ERROR STARTING.. ", listing.error, directory);
    return;
  }
  std::vector<WIN32_FIND_DATAA> entries{listing.first};
  WIN32_FIND_DATAA entry;
  while (FindNextFileA(listing.handle, &entry)) entries.push_back(entry);
  DWORD error = GetLastError();
  FindClose(listing.handle);
  // The order is ours, by name in byte order, not the file system's (NTFS
  // lists names ignoring case): the same tree gives the same archive on every
  // system.
  std::sort(entries.begin(), entries.end(), [](const WIN32_FIND_DATAA& a, const WIN32_FIND_DATAA& b) {
    return std::strcmp(a.cFileName, b.cFileName) < 0;
  });
  if (reader != nullptr) {
    for (const WIN32_FIND_DATAA& found : entries) {
      if (IsFolderToEnter(found)) reader->Expect(directory + found.cFileName + "\\*");
    }
  }
  for (const WIN32_FIND_DATAA& found : entries) {
    if (IsDotEntry(found.cFileName)) continue;
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      AddListedFile(base, directory, found);
    } else if (reader != nullptr && IsFolderToEnter(found)) {
      ScanFolder(base, directory + found.cFileName + "\\", reader);
    }
  }
  if (error != ERROR_NO_MORE_FILES) ReportListingError("FILESEEK INTERNAL ERROR.. ", error, directory);
}

}  // namespace

void add_a_dir(std::string base, std::string directory, bool recursive) {
  FixDir(base);
  FixDir(directory);
  if (!recursive) {
    ScanFolder(base, directory, nullptr);
    return;
  }
  ListingReader reader;
  ScanFolder(base, directory, &reader);
}

void DirAccordingTo(const std::string& base, std::string& path) {
  if (base.size() > path.size()) {
    Print("Error trying to change an absoloute path " + Shown(base) + " - " + Shown(path) + "\n");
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
