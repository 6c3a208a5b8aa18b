#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "Progress.h"
#include "TempDir.h"

namespace {

using testsupport::ReadFile;
using testsupport::TempDir;

TEST(ProgressFigures, RateAndTimeLeft) {
  EXPECT_EQ(BytesPerSecond(5000, 0), 0);
  EXPECT_EQ(BytesPerSecond(5000, 2000), 2500);
  EXPECT_EQ(BytesPerSecond(3, 1500), 2);
  EXPECT_EQ(SecondsLeft(0, 1000, 0), -1);
  EXPECT_EQ(SecondsLeft(400, 1000, 300), 2);
  EXPECT_EQ(SecondsLeft(401, 1000, 300), 2);
  EXPECT_EQ(SecondsLeft(399, 1000, 300), 3) << "rounded up";
  EXPECT_EQ(SecondsLeft(1200, 1000, 300), 0) << "more done than expected";
}

TEST(ProgressFigures, RatesAndDurationsAsText) {
  const std::pair<int64_t, std::string> rates[] = {
      {0, "0 B/s"},
      {1023, "1023 B/s"},
      {1024, "1.0 KiB/s"},
      {1536, "1.5 KiB/s"},
      {1024 * 1024 - 1, "1023.9 KiB/s"},
      {1024 * 1024, "1.0 MiB/s"},
      {int64_t{5} << 30, "5.0 GiB/s"},
      {int64_t{5} << 40, "5120.0 GiB/s"},
  };
  for (const auto& [rate, text] : rates) EXPECT_EQ(RateText(rate), text) << rate;
  const std::pair<int64_t, std::string> durations[] = {
      {-1, "-:--"}, {0, "0:00"}, {7, "0:07"}, {60, "1:00"}, {3599, "59:59"}, {3723, "1:02:03"},
  };
  for (const auto& [seconds, text] : durations) EXPECT_EQ(DurationText(seconds), text) << seconds;
}

TEST(ProgressFigures, TheLine) {
  struct Case {
    const char* label;
    int64_t done;
    int64_t total;
    DWORD elapsedMs;
    const char* line;
  };
  const Case cases[] = {
      {"Packing", 0, 1000, 0, "Packing   0%  0 B/s  -:-- left"},
      {"Extracting", 450, 1000, 1000, "Extracting  45%  450 B/s  0:02 left"},
      {"Compressing", 12 << 20, 100 << 20, 2000, "Compressing  12%  6.0 MiB/s  0:15 left"},
      {"Testing", 1024, 1024 * 3724, 1000, "Testing   0%  1.0 KiB/s  1:02:03 left"},
      {"Packing", 1200, 1000, 1000, "Packing 100%  1.1 KiB/s  0:00 left"},
      {"Decompressing", 10, 0, 1000, "Decompressing   0%  10 B/s  0:00 left"},
  };
  for (const Case& c : cases) EXPECT_EQ(ProgressText(c.label, c.done, c.total, c.elapsedMs), c.line);
}

DWORD fakeNow = 0;
DWORD FakeClock() { return fakeNow; }

// Standard error goes to the given descriptor while the object lives, and
// the progress line runs on the fake clock.
class StandardErrorTo {
 public:
  explicit StandardErrorTo(int fd) : saved_(dup(2)) {
    dup2(fd, 2);
    SetProgressClock(FakeClock);
    AfterConsoleOutput("\n");  // the cursor at the start of a line
  }
  ~StandardErrorTo() {
    dup2(saved_, 2);
    close(saved_);
    SetProgressClock(nullptr);
  }

 private:
  int saved_;
};

// A long step: a hundred blocks over five seconds.
void RunFiveSecondStep() {
  fakeNow = 100000;
  ProgressLine line("Testing", 100 * 65536);
  for (int block = 0; block < 100; ++block) {
    fakeNow += 50;
    AddProgress(65536);
  }
}

TEST(ProgressLine, NothingReachesStandardErrorWhenItIsNoTerminal) {
  TempDir dir;
  std::FILE* file = std::fopen("err.txt", "w");
  ASSERT_NE(file, nullptr);
  {
    StandardErrorTo redirect(fileno(file));
    RunFiveSecondStep();
  }
  std::fclose(file);
  EXPECT_EQ(ReadFile("err.txt"), "");
}

std::string ReadAvailable(int fd) {
  std::string bytes;
  char buffer[4096];
  pollfd ready{fd, POLLIN, 0};
  while (poll(&ready, 1, 0) > 0 && (ready.revents & POLLIN) != 0) {
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  return bytes;
}

TEST(ProgressLine, ATerminalSeesTheLineAfterASecondAndNothingOfItAtTheEnd) {
  int master = -1;
  int slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  std::string beforeASecond;
  std::string whileRunning;
  std::string atTheEnd;
  {
    StandardErrorTo redirect(slave);
    fakeNow = 100000;
    ProgressLine line("Testing", 4 * 65536);
    fakeNow += 900;
    AddProgress(65536);
    beforeASecond = ReadAvailable(master);
    fakeNow += 1100;
    AddProgress(65536);
    whileRunning = ReadAvailable(master);
  }
  atTheEnd = ReadAvailable(master);
  close(slave);
  close(master);

  EXPECT_EQ(beforeASecond, "");
  // Drawn at the cursor, padded, and the cursor taken back to where it was.
  std::string text = "  Testing  50%  64.0 KiB/s  0:02 left";
  std::string field = text + std::string(44 - text.size(), ' ');
  EXPECT_EQ(whileRunning, field + std::string(field.size(), '\b'));
  EXPECT_EQ(atTheEnd, std::string(44, ' ') + std::string(44, '\b'));
}

}  // namespace
