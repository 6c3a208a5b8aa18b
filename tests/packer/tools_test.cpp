/*
 * Checks the path and text helpers the packer uses: splitting Windows-form paths, clipped
 * substring copies, trimming, case-blind comparison, nested folder creation and file sizes an
 * archive can hold. Each case table pairs an input with the one result the helper must give.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include <windows.h>

#include "TempDir.h"
#include "Tools.h"

namespace {

namespace fs = std::filesystem;
using testsupport::TempDir;
using testsupport::WriteFile;

TEST(AnalyseFilename, SplitsPathsIntoTheirParts) {
  struct Case {
    std::string path;
    int32_t mode;
    std::string part;
  };
  // Mode 0 gives the folder with its final '\\', 1 the name without extension, 2 the extension and
  // 3 the whole name; other modes give "". The extension is taken from the last part only, so
  // "C:\\a.b\\c" has none. "page.html#top" gives "html", "x.y#a?b" gives "y#a" and "a.b#" keeps
  // its '#'. A lone leading '\\' is not taken as a folder.
  const Case cases[] = {
      {"C:\\dir\\file.txt", 0, "C:\\dir\\"},
      {"C:\\dir\\file.txt", 1, "file"},
      {"C:\\dir\\file.txt", 2, "txt"},
      {"C:\\dir\\file.txt", 3, "file.txt"},
      {"C:\\dir\\file.txt", 4, ""},
      {"C:\\dir\\file.txt", -1, ""},
      {"file.txt", 0, ""},
      {"file", 1, "file"},
      {"file", 3, "file"},
      {"C:\\a.b\\c", 2, ""},
      {"C:\\a.b\\c", 1, "c"},
      {"page.html#top", 2, "html"},
      {"run.cgi?a=b", 2, "cgi"},
      {"x.y#a?b", 2, "y#a"},  // the last '?' wins over '#'
      {"archive.", 3, "archive."},
      {"archive.", 2, ""},
      {"\\file.txt", 0, ""},
      {"\\file.txt", 1, "\\file"},
      {"a.b#", 2, "b#"},
      {"job.vrjob.bak", 2, "bak"},
      {"C:\\My Files\\job.VRJOB", 2, "VRJOB"},
      {"", 0, ""},
      {"", 3, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " mode " + std::to_string(c.mode));
    EXPECT_EQ(AnalyseFilename(c.path, c.mode), c.part);
  }
}

TEST(Copy, TakesAnInclusiveRangeClippedToTheText) {
  struct Case {
    std::string text;
    int32_t start, count;
    std::string result;
  };
  // The count is the index distance to the last character taken, so start 1 with count 2 takes
  // indices 1 to 3, "bcd". A negative start is moved to 0 before counting ("ab"), the end is
  // clipped to the text, and a negative count runs to the end.
  const Case cases[] = {
      {"abcdef", 1, 2, "bcd"}, {"abcdef", -3, 1, "ab"}, {"abcdef", 4, 10, "ef"},
      {"abcdef", 0, -1, "abcdef"}, {"abcdef", 6, 0, ""}, {"", 0, 5, ""},
      {"abcdef", 2, -3, "cdef"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " " + std::to_string(c.start) + " " + std::to_string(c.count));
    EXPECT_EQ(Copy(c.text, c.start, c.count), c.result);
  }
}

TEST(TextHelpers, FixDirTrimAndCompare) {
  const std::pair<std::string, std::string> fixDir[] = {
      {"", "\\"}, {"C:\\x", "C:\\x\\"}, {"C:\\x\\", "C:\\x\\"}, {"x/", "x/\\"}};
  for (const auto& [text, fixed] : fixDir) {
    std::string changed = text;
    FixDir(changed);
    EXPECT_EQ(changed, fixed) << text;
  }
  const std::pair<std::string, std::string> trims[] = {
      {"   ", ""}, {"", ""}, {"  a b  ", "a b"}, {"\ta ", "\ta"}, {"x", "x"}};
  for (const auto& [text, trimmed] : trims) {
    std::string changed = text;
    trim2(changed);
    EXPECT_EQ(changed, trimmed) << text;
  }
  EXPECT_TRUE(EqualIgnoreCase("PaCk", "PACK"));
  // A trailing blank counts, so texts of different length never match.
  EXPECT_FALSE(EqualIgnoreCase("PACK ", "PACK"));
  EXPECT_TRUE(EqualIgnoreCase("", ""));
  EXPECT_FALSE(EqualIgnoreCase("PACK", "PACL"));
}

TEST(CreateDir, CreatesEveryLevelWhateverTheSeparator) {
  TempDir dir;
  // Both '\\' and '/' separate levels, and a trailing separator adds no empty level.
  CreateDir("out\\docs\\img\\");
  EXPECT_TRUE(fs::is_directory("out/docs/img"));
  CreateDir("mixed/a\\b");
  EXPECT_TRUE(fs::is_directory("mixed/a/b"));
  // Existing levels are no obstacle.
  EXPECT_NE(CreateDir("out\\docs\\new"), 0);
  EXPECT_TRUE(fs::is_directory("out/docs/new"));
}

TEST(FileSize, MeasuresFilesAndRefusesWhatCannotBeMeasured) {
  TempDir dir;
  WriteFile("five.bin", "12345");
  WriteFile("empty.bin", "");
  fs::create_directory("folder");
  EXPECT_EQ(FileSize("five.bin"), 5);
  EXPECT_EQ(FileSize("empty.bin"), 0);
  // A missing file and a folder both give -1.
  EXPECT_EQ(FileSize("missing.bin"), -1);
  EXPECT_EQ(FileSize("folder"), -1);
  // Sparse files of 2 GiB and of 4 GiB - 1 (whose low size part reads as
  // INVALID_FILE_SIZE) cannot be held by an archive, and say so.
  for (unsigned long long size : {0x80000000ull, 0xFFFFFFFFull, 0x100000005ull}) {
    fs::resize_file(fs::path("five.bin"), size);
    EXPECT_EQ(FileSize("five.bin"), -1) << size;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_TOO_LARGE)) << size;
  }
}

TEST(FileSize, NamedPipesAreRefusedWithoutWaitingForAWriter) {
  TempDir dir;
  // Opening a FIFO for reading blocks until a writer opens it, so FileSize must refuse it without
  // blocking and report ERROR_ACCESS_DENIED.
  ASSERT_EQ(mkfifo("pipe", 0600), 0);
  EXPECT_EQ(FileSize("pipe"), -1);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

}  // namespace
