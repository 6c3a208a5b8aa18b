#include <gtest/gtest.h>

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

TEST(Console, MessageBoxesOfAWindowlessProgramArePrinted) {
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(MessageBoxA(nullptr, "the text", "the caption", MB_ICONINFORMATION), IDOK);
  EXPECT_EQ(MessageBoxA(nullptr, "sure?", "question", MB_YESNO), IDYES);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "the caption\nthe text\nquestion\nsure?\n");
}

}  // namespace
