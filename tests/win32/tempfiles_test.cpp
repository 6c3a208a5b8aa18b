// The temporary folder and new files in it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <windows.h>

#include "TempDir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::TempDir;

// Returns the folder as GetTempPathA reports it, cut to the length it returns, which leaves out
// the terminating zero; a call that fails returns zero and so gives an empty string.
std::string TempPath() {
  char folder[MAX_PATH];
  DWORD length = GetTempPathA(MAX_PATH, folder);
  return std::string(folder, length);
}

TEST(TempFiles, TheTemporaryFolderIsAFullPathEndingInASeparator) {
  TempDir dir;
  const char* before = std::getenv("TMPDIR");
  // The value is copied at once, because setenv may change the storage that the pointer from
  // getenv shows.
  std::string saved = before != nullptr ? before : "";
  setenv("TMPDIR", dir.path().c_str(), 1);
  EXPECT_EQ(TempPath(), dir.path().string() + "/");
  // A relative TMPDIR is passed over, and the folder falls back to /tmp/.
  setenv("TMPDIR", "relative", 1);
  EXPECT_EQ(TempPath(), "/tmp/");
  if (before != nullptr) {
    setenv("TMPDIR", saved.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
}

TEST(TempFiles, EachNameIsANewEmptyFile) {
  TempDir dir;
  std::string folder = dir.path().string() + "/";
  char first[MAX_PATH];
  char second[MAX_PATH];
  // With a unique number of zero, each call creates the file itself, so the second call has to
  // pick a name that is not yet taken.
  UINT one = GetTempFileNameA(folder.c_str(), "vrpack", 0, first);
  UINT two = GetTempFileNameA(folder.c_str(), "vrpack", 0, second);
  ASSERT_NE(one, 0u);
  ASSERT_NE(two, 0u);
  EXPECT_NE(std::string(first), std::string(second));
  for (const char* name : {first, second}) {
    EXPECT_EQ(fs::path(name).parent_path(), dir.path());
    // Only the first three characters of the prefix go into the name, so vrpack gives vrp.
    EXPECT_EQ(fs::path(name).filename().string().substr(0, 3), "vrp");
    EXPECT_EQ(fs::path(name).extension(), ".TMP");
    EXPECT_EQ(ReadFile(name), "");
  }
  // A folder that does not exist gets no file: the call returns zero and sets the path-not-found
  // error.
  EXPECT_EQ(GetTempFileNameA((folder + "missing/").c_str(), "vrp", 0, first), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

}  // namespace
