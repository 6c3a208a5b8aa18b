// A scratch folder per test, and small file helpers.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace testsupport {

// Makes a fresh folder and makes it the working directory; on destruction the
// earlier working directory comes back and the folder is removed.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

void WriteFile(const std::filesystem::path& path, const std::string& bytes);
std::string ReadFile(const std::filesystem::path& path);

// Every regular file below root, by relative path (with '/'), with its bytes.
std::map<std::string, std::string> TreeOf(const std::filesystem::path& root);

// An archive's bytes made by hand: header, then records.
std::string Le32(int32_t value);
std::string ArchiveBytes(int32_t count);
std::string RecordBytes(const std::string& name, const std::string& data);

}  // namespace testsupport
