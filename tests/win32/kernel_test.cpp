/*
 * These tests check how the layer's file, folder, search and command line calls act on the host.
 * Windows-form names go through HostPath first. It maps a drive letter through a VORELPACK_DRIVE_
 * variable for that letter and otherwise drops the drive. The calls then work on host paths and
 * turn host failures into Windows error numbers. Relative names resolve inside the TempDir each
 * test holds, and the tests that set environment variables remove them again.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <windows.h>

#include "TempDir.h"
#include "crt.h"
#include "internal.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

// With D mapped and C unset, C:\data\a.txt loses its drive and becomes /data/a.txt, and D:\x\y
// becomes /mnt/data/x/y. d:x is joined with a slash, giving /mnt/data/x, and a bare D: gives the
// mapped folder with a trailing slash. Lowercase drive letters map like uppercase ones. 1:x has no
// letter before its colon and stays as it is. In a:b\c:d only the first colon is a drive, so c:d
// is kept.
TEST(HostPath, TranslatesWindowsFormPaths) {
  setenv("VORELPACK_DRIVE_D", "/mnt/data", 1);
  unsetenv("VORELPACK_DRIVE_C");
  const std::pair<std::string, std::string> cases[] = {
      {"docs\\a.txt", "docs/a.txt"},
      {"C:\\data\\a.txt", "/data/a.txt"},
      {"c:\\data", "/data"},
      {"D:\\x\\y", "/mnt/data/x/y"},
      {"d:x", "/mnt/data/x"},
      {"D:", "/mnt/data/"},
      {"/usr/share", "/usr/share"},
      {"rel/posix", "rel/posix"},
      {"\\root", "/root"},
      {"a:b\\c:d", "/b/c:d"},
      {"1:x", "1:x"},
  };
  for (const auto& [windows, host] : cases) EXPECT_EQ(win32::HostPath(windows.c_str()), host) << windows;
  // Removed so later tests see no mapping for D.
  unsetenv("VORELPACK_DRIVE_D");
}

// Names compare as raw bytes: B (0x42) comes before _ (0x5F), which comes before a (0x61). a comes
// before a.txt, its extension. The name whose first byte is above 0x7F comes last, after the
// folder sub.
TEST(FindFiles, ListsDotsFirstThenNamesInByteOrder) {
  TempDir dir;
  for (const char* name : {"b", "B", "a.txt", "\xc3\xa9", "_x", "a"}) WriteFile(std::string("d/") + name, "");
  fs::create_directory("d/sub");
  WIN32_FIND_DATAA found;
  HANDLE listing = FindFirstFileA("d\\*", &found);
  ASSERT_NE(listing, INVALID_HANDLE_VALUE);
  std::vector<std::string> names;
  do {
    names.push_back(found.cFileName);
  } while (FindNextFileA(listing, &found));
  // The listing ends with FindNextFileA returning false and ERROR_NO_MORE_FILES, which is the end
  // mark callers loop on.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
  EXPECT_TRUE(FindClose(listing));
  EXPECT_EQ(names, (std::vector<std::string>{".", "..", "B", "_x", "a", "a.txt", "b", "sub",
                                             "\xc3\xa9"}));
}

// resize_file grows the five-byte file to 0x100000005 bytes, which splits into a high word of 1
// and a low word of 5.
TEST(FindFiles, ReportsSizesAttributesAndLinks) {
  TempDir dir;
  WriteFile("d/file", "12345");
  fs::create_directory("d/folder");
  fs::create_directory_symlink("folder", "d/link");
  fs::resize_file(fs::path("d/file"), 0x100000005ull);
  // Returns the attributes of the first match. found also carries the sizes that the checks after
  // the call read.
  auto attributesOf = [](const char* pattern, WIN32_FIND_DATAA& found) {
    HANDLE listing = FindFirstFileA(pattern, &found);
    EXPECT_NE(listing, INVALID_HANDLE_VALUE) << pattern;
    FindClose(listing);
    return found.dwFileAttributes;
  };
  WIN32_FIND_DATAA found;
  EXPECT_FALSE(attributesOf("d\\file", found) & FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(found.nFileSizeHigh, 1u);
  EXPECT_EQ(found.nFileSizeLow, 5u);
  // A plain folder reports DIRECTORY without REPARSE_POINT; the symbolic link to it reports both.
  EXPECT_EQ(attributesOf("d\\folder", found) & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT),
            static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
  // d\l* matches only the link, so the entry describes the link itself, not its target.
  EXPECT_EQ(attributesOf("d\\l*", found) & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT),
            static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
}

// A missing folder, or a file used as a folder, gives ERROR_PATH_NOT_FOUND. An existing folder
// with no matching entry gives ERROR_FILE_NOT_FOUND.
TEST(FindFiles, FailuresCarryWindowsErrorNumbers) {
  TempDir dir;
  WriteFile("d/a.txt", "");
  WIN32_FIND_DATAA found;
  const std::pair<const char*, DWORD> cases[] = {
      {"missing\\*", ERROR_PATH_NOT_FOUND},
      {"d\\a.txt\\*", ERROR_PATH_NOT_FOUND},
      {"d\\*.doc", ERROR_FILE_NOT_FOUND},
  };
  for (const auto& [pattern, error] : cases) {
    EXPECT_EQ(FindFirstFileA(pattern, &found), INVALID_HANDLE_VALUE) << pattern;
    EXPECT_EQ(GetLastError(), error) << pattern;
  }
}

TEST(Files, CreateReadWriteAndTheirErrors) {
  TempDir dir;
  HANDLE file = CreateFileA("new.bin", GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  // The using-declaration of testsupport::WriteFile hides the Win32 WriteFile from unqualified
  // lookup, so the global one is named with ::.
  EXPECT_TRUE(::WriteFile(file, "hello", 5, &written, nullptr));
  EXPECT_EQ(written, 5u);
  EXPECT_TRUE(CloseHandle(file));
  // A closed handle is no longer valid, so a second close fails with ERROR_INVALID_HANDLE.
  EXPECT_FALSE(CloseHandle(file));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

  EXPECT_EQ(CreateFileA("new.bin", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
  EXPECT_EQ(CreateFileA("missing.bin", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(CreateFileA("no\\such\\dir.bin", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  fs::create_directory("folder");
  // Opening a folder as a file fails with ERROR_ACCESS_DENIED.
  EXPECT_EQ(CreateFileA("folder", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));

  file = CreateFileA("new.bin", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  char buffer[16] = {};
  DWORD got = 0;
  // The buffer has room for 16 bytes but the file holds 5, so the read succeeds with got equal to
  // 5.
  EXPECT_TRUE(::ReadFile(file, buffer, sizeof buffer, &got, nullptr));
  EXPECT_EQ(std::string(buffer, got), "hello");
  // high starts at 7, so a GetFileSize that did not write the upper half would show. A five-byte
  // file's upper half is 0.
  DWORD high = 7;
  EXPECT_EQ(GetFileSize(file, &high), 5u);
  EXPECT_EQ(high, 0u);
  CloseHandle(file);
}

// Every name of one file (another spelling, a hard link, a symbolic link)
// gives the same volume and index, and another file with the same bytes a
// different one.
TEST(Files, InformationByHandleTellsWhichFileANameOpens) {
  TempDir dir;
  WriteFile("a.bin", "same bytes");
  WriteFile("b.bin", "same bytes");
  fs::create_hard_link("a.bin", "hard.bin");
  fs::create_symlink("a.bin", "soft.bin");
  auto informationOf = [](const char* name) {
    BY_HANDLE_FILE_INFORMATION information{};
    HANDLE file = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(file, INVALID_HANDLE_VALUE) << name;
    EXPECT_TRUE(GetFileInformationByHandle(file, &information)) << name;
    CloseHandle(file);
    return information;
  };
  // A file is identified by the volume serial number plus both halves of the index. Content is not
  // compared, because b.bin has the same bytes as a.bin.
  auto sameFile = [](const BY_HANDLE_FILE_INFORMATION& x, const BY_HANDLE_FILE_INFORMATION& y) {
    return x.dwVolumeSerialNumber == y.dwVolumeSerialNumber && x.nFileIndexHigh == y.nFileIndexHigh &&
           x.nFileIndexLow == y.nFileIndexLow;
  };
  BY_HANDLE_FILE_INFORMATION a = informationOf("a.bin");
  EXPECT_EQ(a.nFileSizeLow, 10u);
  EXPECT_EQ(a.nFileSizeHigh, 0u);
  // Two links, a.bin and hard.bin. The symbolic link does not count.
  EXPECT_EQ(a.nNumberOfLinks, 2u);
  // A FILETIME for any real modification time is far above 2^32, so a zero high word would mean
  // the time was never filled in.
  EXPECT_NE(a.ftLastWriteTime.dwHighDateTime, 0u);
  for (const char* name : {".\\a.bin", "hard.bin", "soft.bin"}) {
    EXPECT_TRUE(sameFile(a, informationOf(name))) << name;
  }
  EXPECT_FALSE(sameFile(a, informationOf("b.bin")));
  BY_HANDLE_FILE_INFORMATION untouched{};
  untouched.nFileSizeLow = 99;
  // A failed call leaves the output as it was, so 99 survives.
  EXPECT_FALSE(GetFileInformationByHandle(INVALID_HANDLE_VALUE, &untouched));
  EXPECT_EQ(untouched.nFileSizeLow, 99u);
}

TEST(Files, FoldersMovesAndTheCrtWrappers) {
  TempDir dir;
  EXPECT_TRUE(CreateDirectoryA("a", nullptr));
  EXPECT_FALSE(CreateDirectoryA("a", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_FALSE(CreateDirectoryA("x\\y", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));

  std::FILE* stream = crt::fopen("a\\f.txt", "wb");
  ASSERT_NE(stream, nullptr);
  std::fputs("data", stream);
  std::fclose(stream);
  EXPECT_EQ(crt::fopen("a", "rb"), nullptr);  // a folder is no file stream
  WriteFile("other.txt", "other");
  EXPECT_NE(crt::rename("other.txt", "a\\f.txt"), 0);  // never replaces
  EXPECT_EQ(ReadFile("a/f.txt"), "data");
  // rename to a name that is free succeeds.
  EXPECT_EQ(crt::rename("other.txt", "a\\g.txt"), 0);
  // Replacing an existing file takes MoveFileExA with MOVEFILE_REPLACE_EXISTING, which crt::rename
  // refused above.
  EXPECT_TRUE(MoveFileExA("a\\g.txt", "a\\f.txt", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(ReadFile("a/f.txt"), "other");
  EXPECT_NE(crt::remove("a"), 0);  // folders are not removed
  EXPECT_EQ(crt::remove("a\\f.txt"), 0);
  EXPECT_FALSE(fs::exists("a/f.txt"));

  // The directory reported back is the host path, so it compares with dir.path() / "a".
  EXPECT_TRUE(SetCurrentDirectoryA("a"));
  char cwd[4096];
  DWORD length = GetCurrentDirectoryA(sizeof cwd, cwd);
  EXPECT_EQ(std::string(cwd, length), (dir.path() / "a").string());
  // A missing folder gives ERROR_FILE_NOT_FOUND here, not ERROR_PATH_NOT_FOUND.
  EXPECT_FALSE(SetCurrentDirectoryA("missing"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

// A backslash is literal unless backslashes run up to a quote. 2n of them give n backslashes and a
// quote that opens or closes; 2n+1 give n and a literal quote. Inside quotes a doubled quote gives
// one quote. Spaces and tabs separate words, and runs at either end give none. "" gives an empty
// word, and an empty line gives no words.
TEST(CommandLine, SplitsByTheWindowsQuotingRules) {
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"prog a b", {"prog", "a", "b"}},
      {"\"C:\\Program Files\\x.exe\" -d -f \"C:\\my file.vrp\"",
       {"C:\\Program Files\\x.exe", "-d", "-f", "C:\\my file.vrp"}},
      {"  prog\t a  ", {"prog", "a"}},
      {"prog a\\\\b", {"prog", "a\\\\b"}},
      {"prog \"a\\\\\" b", {"prog", "a\\", "b"}},
      {"prog a\\\"b", {"prog", "a\"b"}},
      {"prog \"a \"\"b\"\" c\"", {"prog", "a \"b\" c"}},
      {"prog \"\"", {"prog", ""}},
      {"C:\\dir\\prog\\ x", {"C:\\dir\\prog\\", "x"}},
      {"", {}},
  };
  for (const auto& [line, words] : cases) EXPECT_EQ(win32::SplitCommandLine(line), words) << line;
}

}  // namespace
