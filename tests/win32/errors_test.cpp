// Error numbers and their texts, and the read fault that tests inject into
// the file layer.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include <windows.h>

#include "TempDir.h"
#include "internal.h"

namespace {

namespace fs = std::filesystem;
using testsupport::TempDir;
using testsupport::WriteFile;

// The system's text for an error number, as FormatMessageA gives it, or
// "(none)" when it has none.
std::string TextOf(DWORD error) {
  // FormatMessageA returns how many characters it wrote, not counting the terminating null. The
  // string is built from that count, so the trailing "\r\n" of every system text stays in it. 512
  // bytes holds every text these tests compare.
  char text[512];
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                error, 0, text, sizeof text, nullptr);
  // A zero count means the system has no text for the number. What GetLastError holds afterwards
  // is checked in the second test.
  if (length == 0) return "(none)";
  return std::string(text, length);
}

// One row of the mapping. errnoName only labels failures through SCOPED_TRACE. error is what
// ErrorFromErrno and SetLastErrorFromErrno must both give. text, with "\r\n" appended, is what
// TextOf must return for that error.
struct ErrnoCase {
  int errnoValue;
  const char* errnoName;
  DWORD error;
  const char* text;  // without the "\r\n" every text ends in
};

// What each errno value becomes, and what the packer then prints as the reason.
const ErrnoCase kErrnoCases[] = {
    {0, "0", ERROR_SUCCESS, "The operation completed successfully."},
    {ENOSPC, "ENOSPC", ERROR_DISK_FULL, "There is not enough space on the disk."},
    {EDQUOT, "EDQUOT", ERROR_DISK_FULL, "There is not enough space on the disk."},
    {EACCES, "EACCES", ERROR_ACCESS_DENIED, "Access is denied."},
    {EPERM, "EPERM", ERROR_ACCESS_DENIED, "Access is denied."},
    {EROFS, "EROFS", ERROR_ACCESS_DENIED, "Access is denied."},
    {EISDIR, "EISDIR", ERROR_ACCESS_DENIED, "Access is denied."},
    {ENOENT, "ENOENT", ERROR_FILE_NOT_FOUND, "The system cannot find the file specified."},
    {ENOTDIR, "ENOTDIR", ERROR_PATH_NOT_FOUND, "The system cannot find the path specified."},
    {EEXIST, "EEXIST", ERROR_ALREADY_EXISTS, "Cannot create a file when that file already exists."},
    {ENAMETOOLONG, "ENAMETOOLONG", ERROR_FILENAME_EXCED_RANGE,
     "The filename or extension is too long."},
    {ENOTEMPTY, "ENOTEMPTY", ERROR_DIR_NOT_EMPTY, "The directory is not empty."},
    {EBADF, "EBADF", ERROR_INVALID_HANDLE, "The handle is invalid."},
    {EMFILE, "EMFILE", ERROR_TOO_MANY_OPEN_FILES, "The system cannot open the file."},
    {ENFILE, "ENFILE", ERROR_TOO_MANY_OPEN_FILES, "The system cannot open the file."},
    {ENOMEM, "ENOMEM", ERROR_NOT_ENOUGH_MEMORY,
     "Not enough memory resources are available to process this command."},
    {EFBIG, "EFBIG", ERROR_FILE_TOO_LARGE,
     "The file size exceeds the limit allowed and cannot be saved."},
    {EINVAL, "EINVAL", ERROR_INVALID_PARAMETER, "The parameter is incorrect."},
    {ELOOP, "ELOOP", ERROR_CANT_RESOLVE_FILENAME,
     "The name of the file cannot be resolved by the system."},
    {EBUSY, "EBUSY", ERROR_SHARING_VIOLATION,
     "The process cannot access the file because it is being used by another process."},
    {ETXTBSY, "ETXTBSY", ERROR_SHARING_VIOLATION,
     "The process cannot access the file because it is being used by another process."},
    {EPIPE, "EPIPE", ERROR_BROKEN_PIPE, "The pipe has been ended."},
    {EIO, "EIO", ERROR_WRITE_FAULT, "The system cannot write to the specified device."},
    // Any errno the table does not name.
    {EXDEV, "EXDEV", ERROR_INVALID_FUNCTION, "Incorrect function."},
    {ENOSYS, "ENOSYS", ERROR_INVALID_FUNCTION, "Incorrect function."},
};

TEST(ErrorTable, EachErrnoBecomesItsWindowsErrorWithItsText) {
  for (const ErrnoCase& c : kErrnoCases) {
    // EXPECT does not stop the loop, so the trace names which errno a failure belongs to.
    SCOPED_TRACE(c.errnoName);
    EXPECT_EQ(win32::ErrorFromErrno(c.errnoValue), c.error);
    EXPECT_EQ(TextOf(c.error), std::string(c.text) + "\r\n");
    // errno is set by hand because SetLastErrorFromErrno takes no argument and reads it.
    errno = c.errnoValue;
    // 12345 is stored first, so a SetLastErrorFromErrno that left the last error alone fails every
    // row. That includes the zero row, whose expected ERROR_SUCCESS differs from 12345.
    SetLastError(12345);
    win32::SetLastErrorFromErrno();
    EXPECT_EQ(GetLastError(), c.error);
  }
}

// A program tells why a call failed with these texts, so every error the
// layer sets has one: the kernel's, the clipboard's, the privileges' and the
// registry's.
TEST(ErrorTable, ErrorsTheLayerSetsWithoutErrnoHaveTheirTexts) {
  // None of these come from errno, so the first table cannot reach them, yet each still needs a
  // system text.
  const std::pair<DWORD, const char*> cases[] = {
      {ERROR_FILE_EXISTS, "The file exists."},
      {ERROR_READ_FAULT, "The system cannot read from the specified device."},
      {ERROR_NO_MORE_FILES, "There are no more files."},
      {ERROR_DIRECTORY, "The directory name is invalid."},
      {ERROR_HANDLE_EOF, "Reached the end of the file."},
      {ERROR_INVALID_NAME, "The filename, directory name, or volume label syntax is incorrect."},
      {ERROR_BAD_FORMAT, "An attempt was made to load a program with an incorrect format."},
      {ERROR_NOT_LOCKED, "The segment is already unlocked."},
      {ERROR_CLIPBOARD_NOT_OPEN, "Thread does not have a clipboard open."},
      {ERROR_NO_SUCH_PRIVILEGE, "A specified privilege does not exist."},
      {ERROR_PRIVILEGE_NOT_HELD, "A required privilege is not held by the client."},
      {ERROR_BAD_PATHNAME, "The specified path is invalid."},
      {ERROR_BADDB, "The configuration registry database is corrupt."},
      {ERROR_KEY_DELETED, "Illegal operation attempted on a registry key that has been marked for deletion."},
      {ERROR_MORE_DATA, "More data is available."},
      {ERROR_NOT_SUPPORTED, "The request is not supported."},
  };
  for (const auto& [error, text] : cases) {
    SCOPED_TRACE(error);
    EXPECT_EQ(TextOf(error), std::string(text) + "\r\n");
  }
  // A number with no text gives the placeholder. The layer's FormatMessageA then leaves
  // ERROR_INVALID_PARAMETER as the last error.
  EXPECT_EQ(TextOf(99999), "(none)");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// The failures here come from real opens and folder creations in a temporary folder, not from a
// chosen errno value.
TEST(ErrorTable, RealFailuresReachTheCallerAsTheTableSays) {
  // Relative names below resolve inside the folder this TempDir holds.
  TempDir dir;
  WriteFile("file.txt", "x");
  const std::string tooLong(300, 'n');  // longer than a name may be
  struct Case {
    const char* name;
    std::string path;
    // access and disposition go straight to CreateFileA; error is the last error the failed open
    // must leave.
    DWORD access;
    DWORD disposition;
    DWORD error;
  };
  // A file used as a folder on the way gives the same ERROR_PATH_NOT_FOUND as a missing folder.
  // CREATE_NEW on an existing file gives ERROR_FILE_EXISTS.
  const Case cases[] = {
      {"missing file", "missing.txt", GENERIC_READ, OPEN_EXISTING, ERROR_FILE_NOT_FOUND},
      {"missing folder on the way", "nowhere\\a.txt", GENERIC_READ, OPEN_EXISTING,
       ERROR_PATH_NOT_FOUND},
      {"a file where a folder should be", "file.txt\\a.txt", GENERIC_READ, OPEN_EXISTING,
       ERROR_PATH_NOT_FOUND},
      {"file exists", "file.txt", GENERIC_WRITE, CREATE_NEW, ERROR_FILE_EXISTS},
      {"name too long", tooLong, GENERIC_WRITE, CREATE_ALWAYS, ERROR_FILENAME_EXCED_RANGE},
      {"a folder opened as a file", ".", GENERIC_READ, OPEN_EXISTING, ERROR_ACCESS_DENIED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared first, so a last error left by the previous case cannot satisfy the check.
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(CreateFileA(c.path.c_str(), c.access, 0, nullptr, c.disposition, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), c.error);
  }
  // A folder over an existing file reports ERROR_ALREADY_EXISTS, not the ERROR_FILE_EXISTS that
  // CREATE_NEW gave for the same name.
  EXPECT_FALSE(CreateDirectoryA("file.txt", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_FALSE(CreateDirectoryA(tooLong.c_str(), nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILENAME_EXCED_RANGE));
}

// The read fault itself: the tests of the packer's readers rely on it.
class ReadFault : public ::testing::Test {
 protected:
  // Runs after each test, including one that failed before its own StopFailingReads, so a fault
  // set in one test does not reach the next.
  void TearDown() override { win32::StopFailingReads(); }

  // FILE_SHARE_READ lets several handles read one file at once, as the test below opens the same
  // file through two names.
  static HANDLE Open(const char* path) {
    return CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  }

  // The temporary folder the relative names of each test are created in.
  TempDir dir_;
};

// The fault follows the file, not the name. Set through f.bin, it catches a handle opened later
// through a hard link. It spares a handle opened before it was set, and a different file.
TEST_F(ReadFault, ReadsFailPastTheOffsetAfterGivingTheBytesBeforeIt) {
  WriteFile("f.bin", std::string(100, 'f'));
  fs::create_hard_link("f.bin", "other name.bin");
  WriteFile("g.bin", std::string(100, 'g'));
  HANDLE before = Open("f.bin");
  // Reads of f.bin at or past byte 40 fail with ERROR_READ_FAULT.
  win32::FailReadsOf("f.bin", 40, ERROR_READ_FAULT);
  HANDLE failing = Open("other name.bin");  // the same file by another name
  HANDLE unrelated = Open("g.bin");
  char buffer[100];
  // 99 is not a count any read here returns, so a read that left got unwritten shows.
  DWORD got = 99;
  // Bytes 0 to 29 lie wholly before offset 40, so all 30 come back.
  EXPECT_TRUE(ReadFile(failing, buffer, 30, &got, nullptr));
  EXPECT_EQ(got, 30u);
  SetLastError(ERROR_SUCCESS);
  // This read asks for bytes 30 to 59. The 10 bytes 30 to 39 are delivered, then the call fails.
  EXPECT_FALSE(ReadFile(failing, buffer, 30, &got, nullptr));
  EXPECT_EQ(got, 10u) << "the bytes before the fault come";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_READ_FAULT));
  // At offset 40 nothing lies before the fault, so the read fails with zero bytes.
  EXPECT_FALSE(ReadFile(failing, buffer, 30, &got, nullptr));
  EXPECT_EQ(got, 0u);
  EXPECT_TRUE(ReadFile(unrelated, buffer, 100, &got, nullptr));
  EXPECT_EQ(got, 100u);
  EXPECT_TRUE(ReadFile(before, buffer, 100, &got, nullptr)) << "opened before the fault was set";
  EXPECT_EQ(got, 100u);
  // Once the fault is stopped, a new handle to the same file reads all 100 bytes.
  win32::StopFailingReads();
  HANDLE after = Open("f.bin");
  EXPECT_TRUE(ReadFile(after, buffer, 100, &got, nullptr));
  EXPECT_EQ(got, 100u);
  for (HANDLE handle : {before, failing, unrelated, after}) CloseHandle(handle);
}

}  // namespace
