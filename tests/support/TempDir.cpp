/*
 * Makes a uniquely named scratch folder under the system temp directory, moves the working
 * directory into it, and on destruction moves back and deletes the folder. The free helpers write
 * and read whole files as raw bytes, snapshot a folder tree into a map from relative path to
 * bytes, and build archive bytes by hand from little-endian 32-bit fields.
 */
#include "TempDir.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace testsupport {

TempDir::TempDir() {
  // A name no other test has taken: creating the folder is what claims it,
  // on Windows as on Linux.
  static std::random_device seed;
  std::mt19937_64 random(seed());
  for (int attempt = 0; path_.empty(); ++attempt) {
    if (attempt == 100) throw std::runtime_error("cannot make a scratch folder");
    char name[32];
    std::snprintf(name, sizeof name, "vorelpack-test-%016llx",
                  static_cast<unsigned long long>(random()));
    fs::path candidate = fs::temp_directory_path() / name;
    std::error_code failed;
    // create_directory returns false when the name already exists, so a taken name just costs
    // another attempt, and the error code keeps failures from throwing.
    if (fs::create_directory(candidate, failed)) path_ = candidate;
  }
  previous_ = fs::current_path();
  fs::current_path(path_);
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Leaves the folder before removing it; errors are ignored so the destructor never throws.
  fs::current_path(previous_, ignored);
  fs::remove_all(path_, ignored);
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

std::map<std::string, std::string> TreeOf(const fs::path& root) {
  std::map<std::string, std::string> tree;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) {
      // generic_string gives '/' separators on Windows too, so trees from either platform compare
      // equal.
      tree[fs::relative(entry.path(), root).generic_string()] = ReadFile(entry.path());
    }
  }
  return tree;
}

std::string Le32(int32_t value) {
  auto bits = static_cast<uint32_t>(value);
  std::string bytes(4, '\0');
  // Lowest byte first: 258 (0x102) becomes 02 01 00 00.
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
  return bytes;
}

std::string ArchiveBytes(int32_t count) { return std::string("VR1\0", 4) + Le32(0) + Le32(count); }

std::string RecordBytes(const std::string& name, const std::string& data) {
  // A record is the data length, then the name length, then the name and the data themselves.
  return Le32(static_cast<int32_t>(data.size())) + Le32(static_cast<int32_t>(name.size())) + name +
         data;
}

}  // namespace testsupport
