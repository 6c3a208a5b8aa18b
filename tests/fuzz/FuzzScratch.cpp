/*
 * Gives the fuzz targets one scratch folder per process, made on first use and removed when the
 * process exits, with helpers to empty it, list it, and write or read files inside it. Errors
 * while emptying or listing are ignored. A failed write or read goes to Fail, which aborts so that
 * the fuzzer records the input.
 */
#include "FuzzScratch.h"

#include <stdlib.h>

#include <cstdio>
#include <fstream>
#include <set>

namespace fs = std::filesystem;

namespace fuzzing {

const fs::path& ScratchRoot() {
  // The lambda runs only on the first call. mkdtemp fills in the XXXXXX in place, so pattern then
  // names the folder it made. The exit handler calls ScratchRoot again and gets the same stored
  // root.
  static const fs::path root = [] {
    std::string pattern = (fs::temp_directory_path() / "vorelpack-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) Fail("cannot make a scratch folder");
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(ScratchRoot(), ignored);
    });
    return fs::path(pattern);
  }();
  return root;
}

void EmptyFolder(const fs::path& folder) {
  std::error_code ignored;
  // With the error_code overloads, a missing folder yields no entries and nothing throws.
  for (const auto& entry : fs::directory_iterator(folder, ignored)) fs::remove_all(entry.path(), ignored);
}

std::set<std::string> ListingOf(const fs::path& root) {
  std::set<std::string> names;
  std::error_code ignored;
  for (auto it = fs::recursive_directory_iterator(root, ignored); it != fs::recursive_directory_iterator();
       it.increment(ignored)) {
    // Folders are inserted as well as the files below them, e.g. "a" and "a/b.txt".
    names.insert(fs::relative(it->path(), root).generic_string());
  }
  return names;
}

void WriteBytes(const fs::path& path, const uint8_t* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!out) Fail("cannot write " + path.string());
}

std::string ReadBytes(const fs::path& path) {
  std::string bytes;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) Fail("cannot read " + path.string());
  char block[65536];
  std::size_t got;
  while ((got = std::fread(block, 1, sizeof block, file)) > 0) bytes.append(block, got);
  std::fclose(file);
  return bytes;
}

void Fail(const std::string& message) {
  std::fprintf(stderr, "fuzz check failed: %s\n", message.c_str());
  std::fflush(stderr);
  // abort skips the atexit handler, so a failed run leaves the scratch folder in place.
  abort();
}

}  // namespace fuzzing
