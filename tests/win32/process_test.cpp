#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include <windows.h>

#include "TempDir.h"
#include "Tools.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::TempDir;

bool AppearsWithin(const char* path, DWORD milliseconds) {
  for (DWORD waited = 0; waited < milliseconds; waited += 20) {
    if (fs::exists(path)) return true;
    Sleep(20);
  }
  return fs::exists(path);
}

TEST(RunEXEWait, WaitsForTheProgramToEnd) {
  TempDir dir;
  EXPECT_NE(RunEXEWait("sh -c \"sleep 0.2; echo done > out.txt\""), 0);
  EXPECT_EQ(ReadFile("out.txt"), "done\n");
}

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
  EXPECT_FALSE(fs::exists("done.txt"));
  std::fclose(std::fopen("go", "w"));
  EXPECT_TRUE(AppearsWithin("done.txt", 10000));
}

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
  EXPECT_EQ(WaitForSingleObject(process.hThread, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(process.hProcess, INFINITE), WAIT_OBJECT_0);
  EXPECT_TRUE(GetExitCodeProcess(process.hProcess, &code));
  EXPECT_EQ(code, 7u);
  EXPECT_TRUE(CloseHandle(process.hProcess));
  EXPECT_TRUE(CloseHandle(process.hThread));
}

TEST(Console, FreeConsoleHidesOutputUntilAllocConsole) {
  ::testing::internal::CaptureStdout();
  std::printf("shown ");
  EXPECT_FALSE(AllocConsole());  // there is a console already
  EXPECT_TRUE(FreeConsole());
  std::printf("hidden ");
  EXPECT_FALSE(FreeConsole());
  EXPECT_TRUE(AllocConsole());
  std::printf("shown again");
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
  const Case cases[] = {
      {"a file", open("f.txt", O_WRONLY | O_CREAT, 0644), FILE_TYPE_DISK, false},
      {"a pipe", pipeEnds[1], FILE_TYPE_PIPE, false},
      {"the null device", open("/dev/null", O_WRONLY), FILE_TYPE_CHAR, false},
      {"a terminal", terminal, FILE_TYPE_CHAR, true},
  };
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
    close(c.fd);
  }
  close(saved);
  close(pipeEnds[0]);
  close(master);
  EXPECT_EQ(GetStdHandle(STD_ERROR_HANDLE), GetStdHandle(STD_ERROR_HANDLE));
  EXPECT_EQ(GetStdHandle(42), INVALID_HANDLE_VALUE);
}

TEST(Console, MessageBoxesOfAWindowlessProgramArePrinted) {
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(MessageBoxA(nullptr, "the text", "the caption", MB_ICONINFORMATION), IDOK);
  EXPECT_EQ(MessageBoxA(nullptr, "sure?", "question", MB_YESNO), IDYES);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "the caption\nthe text\nquestion\nsure?\n");
}

}  // namespace
