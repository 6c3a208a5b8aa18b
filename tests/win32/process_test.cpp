/*
 * These tests check how the layer starts host programs and answers for the console. Programs are
 * started with Windows-form command lines that the host's sh runs. A child's effects are seen only
 * through files it writes into a TempDir. Around each console query, standard error is pointed at
 * a file, pipe, null device or pseudo-terminal with dup2. It is restored before any check, so
 * failure messages reach the real stream.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include <windows.h>

#include "TempDir.h"
#include "Tools.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::TempDir;

// Polls every 20 ms until the path exists or the time is spent, then checks once more, so a file
// that appears during the last sleep still counts. 10000 ms gives at most 500 sleeps.
bool AppearsWithin(const char* path, DWORD milliseconds) {
  for (DWORD waited = 0; waited < milliseconds; waited += 20) {
    if (fs::exists(path)) return true;
    Sleep(20);
  }
  return fs::exists(path);
}

TEST(RunEXEWait, WaitsForTheProgramToEnd) {
  TempDir dir;
  // out.txt is read straight after the call returns, which can only succeed if the call waited out
  // the 0.2 s sleep.
  EXPECT_NE(RunEXEWait("sh -c \"sleep 0.2; echo done > out.txt\""), 0);
  EXPECT_EQ(ReadFile("out.txt"), "done\n");
}

// A missing program gives 0, whether named by a quoted Windows path with spaces or by a bare word.
// Nothing reaches standard output.
TEST(RunEXEWait, AProgramThatDoesNotExistGivesZeroAndPrintsNothing) {
  TempDir dir;
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(RunEXEWait("\"C:\\no such folder\\bzip2.exe\" -z -f \"x.vrp\""), 0);
  EXPECT_EQ(RunEXEWait("no-such-program-anywhere"), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

TEST(RunEXE, StartsTheProgramWithoutWaiting) {
  TempDir dir;
  // The child cannot finish before the test lets it, so not waiting shows.
  RunEXE("sh -c \"while [ ! -f go ]; do sleep 0.02; done; echo x > done.txt\"", "maximized");
  // Checked before go exists, so done.txt cannot be there yet whether or not RunEXE waited.
  EXPECT_FALSE(fs::exists("done.txt"));
  // Creating go ends the child's loop; it then has up to 10 s to write done.txt.
  std::fclose(std::fopen("go", "w"));
  EXPECT_TRUE(AppearsWithin("done.txt", 10000));
}

// The child sleeps 0.3 s. Right after start its exit code reads STILL_ACTIVE, and a 1 ms wait
// times out.
TEST(Processes, ExitCodesAndTimeouts) {
  STARTUPINFOA startup{};
  PROCESS_INFORMATION process{};
  char line[] = "sh -c \"sleep 0.3; exit 7\"";
  ASSERT_TRUE(CreateProcessA(nullptr, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                             &process));
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(process.hProcess, &code));
  EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
  EXPECT_EQ(WaitForSingleObject(process.hProcess, 1), WAIT_TIMEOUT);
  // The thread handle is waitable too, and both waits end with WAIT_OBJECT_0 once the program is
  // over.
  EXPECT_EQ(WaitForSingleObject(process.hThread, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(process.hProcess, INFINITE), WAIT_OBJECT_0);
  EXPECT_TRUE(GetExitCodeProcess(process.hProcess, &code));
  // The child's exit 7 comes back as the exit code.
  EXPECT_EQ(code, 7u);
  EXPECT_TRUE(CloseHandle(process.hProcess));
  EXPECT_TRUE(CloseHandle(process.hThread));
}

// Text printed between FreeConsole and AllocConsole is discarded. AllocConsole fails while a
// console is attached, and FreeConsole fails when none is.
TEST(Console, FreeConsoleHidesOutputUntilAllocConsole) {
  ::testing::internal::CaptureStdout();
  std::printf("shown ");
  EXPECT_FALSE(AllocConsole());  // there is a console already
  EXPECT_TRUE(FreeConsole());
  std::printf("hidden ");
  EXPECT_FALSE(FreeConsole());
  EXPECT_TRUE(AllocConsole());
  std::printf("shown again");
  // Flushed so the buffered text reaches the capture before it is read.
  std::fflush(stdout);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "shown shown again");
}

// What a program asks to tell a terminal on its standard error from a file,
// a pipe, or the place that swallows output.
TEST(Console, StandardHandlesTellTerminalsFromEverythingElse) {
  TempDir dir;
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  int master = -1;
  int terminal = -1;
  ASSERT_EQ(openpty(&master, &terminal, nullptr, nullptr, nullptr), 0);
  struct Case {
    const char* what;
    int fd;
    DWORD type;
    bool console;
  };
  // A regular file is FILE_TYPE_DISK, a pipe FILE_TYPE_PIPE, and both /dev/null and a terminal
  // FILE_TYPE_CHAR. Only GetConsoleMode tells the terminal apart.
  const Case cases[] = {
      {"a file", open("f.txt", O_WRONLY | O_CREAT, 0644), FILE_TYPE_DISK, false},
      {"a pipe", pipeEnds[1], FILE_TYPE_PIPE, false},
      {"the null device", open("/dev/null", O_WRONLY), FILE_TYPE_CHAR, false},
      {"a terminal", terminal, FILE_TYPE_CHAR, true},
  };
  // The real standard error, restored after each case.
  int saved = dup(2);
  for (const Case& c : cases) {
    dup2(c.fd, 2);
    HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    bool console = GetConsoleMode(handle, &mode);
    DWORD type = GetFileType(handle);
    dup2(saved, 2);
    EXPECT_EQ(type, c.type) << c.what;
    EXPECT_EQ(console, c.console) << c.what;
    // Closes each case's descriptor, the pty's terminal side included; the pipe's read end and the
    // master are closed after the loop.
    close(c.fd);
  }
  close(saved);
  close(pipeEnds[0]);
  close(master);
  // The same stream gives the same handle on every call; an unknown id gives INVALID_HANDLE_VALUE.
  EXPECT_EQ(GetStdHandle(STD_ERROR_HANDLE), GetStdHandle(STD_ERROR_HANDLE));
  EXPECT_EQ(GetStdHandle(42), INVALID_HANDLE_VALUE);
}

// A program sizes what it draws on a terminal by the window the console
// reports; a handle without a terminal size reports none rather than a guess.
TEST(Console, ScreenBufferInfoIsTheTerminalsSizeOrAFailure) {
  TempDir dir;
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  struct Case {
    const char* what;
    int rows;  // of a pseudo-terminal; -1: fd instead
    int columns;
    int fd;
    bool answers;
    SHORT reportedRows;
    SHORT reportedColumns;
  };
  // A size is reported only when rows and columns are both nonzero. 40000 columns is over what a
  // SHORT holds, so it is reported as 0x7FFF.
  const Case cases[] = {
      {"a file", -1, -1, open("f.txt", O_WRONLY | O_CREAT, 0644), false, 0, 0},
      {"a pipe", -1, -1, pipeEnds[1], false, 0, 0},
      {"the null device", -1, -1, open("/dev/null", O_WRONLY), false, 0, 0},
      {"a terminal of unknown size", 0, 0, -1, false, 0, 0},
      {"a terminal without columns", 24, 0, -1, false, 0, 0},
      {"a terminal of 37 rows and 123 columns", 37, 123, -1, true, 37, 123},
      {"a terminal of one cell", 1, 1, -1, true, 1, 1},
      {"a terminal wider than a SHORT counts", 50, 40000, -1, true, 50, 0x7FFF},
  };
  int saved = dup(2);
  for (const Case& c : cases) {
    int master = -1;
    int fd = c.fd;
    if (c.rows >= 0) {
      ASSERT_EQ(openpty(&master, &fd, nullptr, nullptr, nullptr), 0) << c.what;
      winsize size{};
      size.ws_row = static_cast<unsigned short>(c.rows);
      size.ws_col = static_cast<unsigned short>(c.columns);
      ASSERT_EQ(ioctl(fd, TIOCSWINSZ, &size), 0) << c.what;
    }
    dup2(fd, 2);
    CONSOLE_SCREEN_BUFFER_INFO info;
    // 0x5A bytes, so a field the call leaves unset cannot pass as 0.
    std::memset(&info, 0x5A, sizeof info);
    SetLastError(ERROR_SUCCESS);
    BOOL answered = GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &info);
    DWORD error = GetLastError();
    dup2(saved, 2);
    close(fd);
    if (master >= 0) close(master);

    EXPECT_EQ(answered != FALSE, c.answers) << c.what;
    if (!c.answers) {
      EXPECT_EQ(error, static_cast<DWORD>(ERROR_INVALID_HANDLE)) << c.what;
      continue;
    }
    // A terminal of r rows and c columns reports a buffer and a maximum window of c by r, a window
    // from (0,0) to (c-1, r-1), and the cursor at the origin. For 37 by 123 that is Right 122 and
    // Bottom 36.
    EXPECT_EQ(info.dwSize.X, c.reportedColumns) << c.what;
    EXPECT_EQ(info.dwSize.Y, c.reportedRows) << c.what;
    EXPECT_EQ(info.srWindow.Left, 0) << c.what;
    EXPECT_EQ(info.srWindow.Top, 0) << c.what;
    EXPECT_EQ(info.srWindow.Right, c.reportedColumns - 1) << c.what;
    EXPECT_EQ(info.srWindow.Bottom, c.reportedRows - 1) << c.what;
    EXPECT_EQ(info.dwMaximumWindowSize.X, c.reportedColumns) << c.what;
    EXPECT_EQ(info.dwMaximumWindowSize.Y, c.reportedRows) << c.what;
    EXPECT_EQ(info.dwCursorPosition.X, 0) << c.what;
    EXPECT_EQ(info.dwCursorPosition.Y, 0) << c.what;
  }
  close(saved);
  close(pipeEnds[0]);
  SetLastError(ERROR_SUCCESS);
  CONSOLE_SCREEN_BUFFER_INFO info;
  // INVALID_HANDLE_VALUE fails with ERROR_INVALID_HANDLE as well.
  EXPECT_FALSE(GetConsoleScreenBufferInfo(INVALID_HANDLE_VALUE, &info));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

// Without a window, MessageBoxA prints the caption and then the text, each on its own line. It
// answers IDOK for an information box and IDYES for a yes/no box.
TEST(Console, MessageBoxesOfAWindowlessProgramArePrinted) {
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(MessageBoxA(nullptr, "the text", "the caption", MB_ICONINFORMATION), IDOK);
  EXPECT_EQ(MessageBoxA(nullptr, "sure?", "question", MB_YESNO), IDYES);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "the caption\nthe text\nquestion\nsure?\n");
}

}  // namespace
