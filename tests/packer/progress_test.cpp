#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "Internals.h"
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


// A terminal of one width, as far as the progress line needs one: bytes move
// a cursor over rows of cells. A character put in the last column leaves the
// cursor there, and the next character wraps to a new row, as terminals do;
// backspaces cannot go back over such a wrap. Standard output in these tests
// writes only '#'; every other character is the progress line's.
class Screen {
 public:
  explicit Screen(int width) : width_(width) {}

  void Take(const std::string& bytes) {
    for (char byte : bytes) {
      if (byte == '\r') {
        column_ = 0;
        wrapNext_ = false;
      } else if (byte == '\n') {
        ++row_;
        wrapNext_ = false;
      } else if (byte == '\b') {
        wrapNext_ = false;
        if (column_ > 0) --column_;
      } else if (static_cast<unsigned char>(byte) < 0x20 || byte == 0x7F) {
        strayBytes_ += byte;
      } else {
        Put(byte);
      }
    }
  }

  // Rows as shown, without the blank rows below the last written one.
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows = rows_;
    while (!rows.empty() && rows.back().find_first_not_of(' ') == std::string::npos) rows.pop_back();
    return rows;
  }
  int LineCharacters() const { return lineCharacters_; }
  int RightmostOfLine() const { return rightmostOfLine_; }
  // The first column at the edge that the line wrote to, or -1.
  int LineAtTheEdge() const { return lineAtTheEdge_; }
  const std::string& StrayBytes() const { return strayBytes_; }

 private:
  void Put(char character) {
    if (wrapNext_) {
      ++row_;
      column_ = 0;
      wrapNext_ = false;
    }
    if (character != '#') {
      ++lineCharacters_;
      rightmostOfLine_ = std::max(rightmostOfLine_, column_);
      if (column_ >= width_ - 1 && lineAtTheEdge_ < 0) lineAtTheEdge_ = column_;
    }
    if (static_cast<int>(rows_.size()) <= row_) rows_.resize(row_ + 1, std::string(width_, ' '));
    rows_[row_][column_] = character;
    if (column_ == width_ - 1) {
      wrapNext_ = true;
    } else {
      ++column_;
    }
  }

  int width_;
  std::vector<std::string> rows_;
  int row_ = 0;
  int column_ = 0;
  bool wrapNext_ = false;
  int lineCharacters_ = 0;
  int rightmostOfLine_ = -1;
  int lineAtTheEdge_ = -1;
  std::string strayBytes_;
};

std::string WithCarriageReturns(const std::string& text) {
  std::string bytes;
  for (char c : text) bytes += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return bytes;
}

// Everything the terminal's other end has been sent so far: a marker is
// written behind it and read back, so that nothing still on its way is missed.
std::string ReadAllSent(int master, int terminal) {
  const char marker = '\x01';
  EXPECT_EQ(write(terminal, &marker, 1), 1);
  std::string bytes;
  char buffer[4096];
  while (bytes.empty() || bytes.back() != marker) {
    ssize_t got = read(master, buffer, sizeof buffer);
    if (got <= 0) {
      ADD_FAILURE() << "the terminal's bytes could not be read back";
      return bytes;
    }
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  bytes.pop_back();
  return bytes;
}

// On terminals of many widths, after standard output has left the cursor
// anywhere on its line and while it prints further dots, the line never puts
// a character in the last column (there it would wrap, and could no longer
// be taken back), uses the room it has up to that column, is shown only with
// room enough, and leaves nothing of itself behind. A terminal that cannot
// tell its width is taken as 80 columns wide. Standard output in a file
// leaves the cursor where the line starts, and the terminal measured is
// standard error's.
TEST(ProgressLine, NeverReachesTheTerminalsLastColumnAtAnyWidth) {
  TempDir dir;
  constexpr int kField = 44;      // the line's widest field
  constexpr int kLeast = 16;      // less room, and it is not shown
  constexpr int kDots = 10;       // dots printed during the step
  constexpr int kBlocks = 100;
  struct Case {
    int columns;  // as the terminal reports them; 0: unknown
    bool outputOnTerminal;
    std::string before;  // what standard output has written before the step
  };
  std::vector<Case> cases;
  for (int columns : {0, 1, 2, 16, 17, 18, 20, 27, 33, 40, 44, 45, 46, 60, 79, 80, 81, 120, 200, 1000}) {
    int width = columns > 0 ? columns : 80;
    std::set<int> lengths;
    for (int length : {0, 1, width / 2, width - 1 - kLeast - kDots - 1, width - 1 - kLeast - kDots,
                       width - 1 - kLeast, width - kLeast, width - 1 - kField, width - kField, width - 2,
                       width - 1, width, width + 5, 3 * width}) {
      if (length >= 0) lengths.insert(length);
    }
    for (int length : lengths) cases.push_back({columns, true, std::string(length, '#')});
    // A long earlier line, then a short one: the count starts again at the break.
    cases.push_back({columns, true, std::string(2 * width + 3, '#') + "\n" + std::string(width / 3, '#')});
    cases.push_back({columns, false, std::string(width + 7, '#')});
  }

  int output = open("output.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(output, 0);
  for (const Case& c : cases) {
    int width = c.columns > 0 ? c.columns : 80;
    std::string what = "columns " + std::to_string(c.columns) + ", standard output " +
                       (c.outputOnTerminal ? "on the terminal" : "in a file") + " after " +
                       std::to_string(c.before.size()) + " bytes";
    int master = -1;
    int terminal = -1;
    winsize size{};
    size.ws_row = 24;
    size.ws_col = static_cast<unsigned short>(c.columns);
    ASSERT_EQ(openpty(&master, &terminal, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(ioctl(terminal, TIOCSWINSZ, &size), 0);

    // Nothing may be reported while standard output is on the terminal.
    std::fflush(stdout);
    int savedOutput = dup(1);
    int savedError = dup(2);
    dup2(terminal, 2);
    dup2(c.outputOnTerminal ? terminal : output, 1);
    SetProgressClock(FakeClock);
    std::string printed = "\n" + c.before;
    Print(printed);
    fakeNow = 100000;
    {
      ProgressLine line("Decompressing", kBlocks * 65536);
      for (int block = 0; block < kBlocks; ++block) {
        fakeNow += 50;
        AddProgress(65536);
        if (block % (kBlocks / kDots) == kBlocks / kDots - 1) {
          Print("#");
          printed += "#";
        }
      }
    }
    std::fflush(stdout);
    SetProgressClock(nullptr);
    dup2(savedOutput, 1);
    dup2(savedError, 2);
    close(savedOutput);
    close(savedError);
    std::string sent = ReadAllSent(master, terminal);
    close(terminal);
    close(master);

    Screen screen(width);
    screen.Take(sent);
    Screen outputAlone(width);
    if (c.outputOnTerminal) outputAlone.Take(WithCarriageReturns(printed));
    std::size_t lastBreak = c.before.rfind('\n');
    int start = !c.outputOnTerminal         ? 0
                : lastBreak == std::string::npos ? static_cast<int>(c.before.size())
                                                 : static_cast<int>(c.before.size() - lastBreak - 1);
    int room = width - 1 - start;
    int dots = c.outputOnTerminal ? kDots : 0;

    EXPECT_EQ(screen.StrayBytes(), "") << what;
    EXPECT_EQ(screen.LineAtTheEdge(), -1) << what << ": the line wrote at the edge";
    EXPECT_EQ(screen.Rows(), outputAlone.Rows()) << what << ": something of the line stayed";
    if (room < kLeast) {
      EXPECT_EQ(screen.LineCharacters(), 0) << what << ": shown without room";
    } else if (room - dots >= kLeast) {
      EXPECT_GT(screen.LineCharacters(), 0) << what << ": never shown";
      if (room <= kField) {
        EXPECT_EQ(screen.RightmostOfLine(), width - 2) << what << ": the room is not used";
      } else {
        EXPECT_GE(screen.RightmostOfLine(), start + kField - 1) << what;
      }
    }
  }
  close(output);
}

}  // namespace
