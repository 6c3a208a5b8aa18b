// The progress line. It is drawn at the cursor, after whatever standard
// output has put on the terminal's current line (the dots, for instance),
// and the cursor is moved back with backspaces, so that standard output goes
// on where it stood. Only blanks and backspaces are written: every terminal
// and console understands them.
#include "Progress.h"

#include <algorithm>
#include <cstdio>

namespace {

// The line stays off the terminal's last column: a line that reached the edge
// would wrap, and the backspaces could not take the cursor back over the
// wrap. The width is the terminal's own; this one is assumed when the
// terminal cannot tell it.
constexpr int kAssumedColumns = 80;
// The column counted for standard output stops here, past any width a
// console can report, so that it never overflows and never falls below the
// edge of the terminal, whatever its width.
constexpr int kMostColumns = 0x7FFF;
// The line's room: text and the blanks that wipe a longer earlier text.
constexpr int kFieldWidth = 44;
// Less room than this at the end of a line, and the line is not shown.
constexpr int kLeastWidth = 16;
constexpr DWORD kShowAfterMs = 1000;
constexpr DWORD kRedrawEveryMs = 200;

struct ProgressState {
  bool active = false;          // standard error is a terminal, a step is under way
  bool stdoutOnTerminal = false;
  HANDLE terminal = INVALID_HANDLE_VALUE;
  int columns = kAssumedColumns;  // the terminal's width when the step began
  std::string label;
  int64_t total = 0;
  int64_t done = 0;
  DWORD start = 0;
  DWORD lastDraw = 0;
  bool shown = false;
  int column = 0;    // where standard output has left its current line
  int drawnEnd = 0;  // the cursor's column after the line as drawn
};

ProgressState progress;
DWORD (*progressClock)() = GetTickCount;

bool IsTerminal(HANDLE handle) {
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_CHAR &&
         GetConsoleMode(handle, &mode);
}

// The width of the terminal behind the handle, read once per step: a terminal
// resized during a step is measured anew at the next one.
int TerminalColumns(HANDLE handle) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(handle, &info)) return kAssumedColumns;
  int columns = info.srWindow.Right - info.srWindow.Left + 1;
  return columns > 0 ? columns : kAssumedColumns;
}

void WriteToTerminal(const std::string& bytes) {
  DWORD written = 0;
  WriteFile(progress.terminal, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

// Brings what standard output holds back onto the terminal, so that the
// cursor stands where Cursor says.
void CatchUpWithOutput() {
  if (progress.stdoutOnTerminal) std::fflush(stdout);
}

// The cursor's column: standard output elsewhere leaves it at the start.
int Cursor() { return progress.stdoutOnTerminal ? progress.column : 0; }

void Wipe() {
  int width = progress.drawnEnd - Cursor();
  progress.shown = false;
  if (width <= 0) return;
  WriteToTerminal(std::string(static_cast<std::size_t>(width), ' ') +
                  std::string(static_cast<std::size_t>(width), '\b'));
}

void Draw(DWORD now) {
  CatchUpWithOutput();
  int width = std::min(kFieldWidth, progress.columns - 1 - Cursor());
  if (width < kLeastWidth) {
    if (progress.shown) Wipe();
    return;
  }
  std::string field = "  " + ProgressText(progress.label, progress.done, progress.total,
                                          now - progress.start);
  field.resize(static_cast<std::size_t>(width), ' ');
  WriteToTerminal(field + std::string(field.size(), '\b'));
  progress.shown = true;
  progress.lastDraw = now;
  progress.drawnEnd = Cursor() + width;
}

}  // namespace

int64_t BytesPerSecond(int64_t done, DWORD elapsedMs) {
  if (elapsedMs == 0) return 0;
  return done * 1000 / static_cast<int64_t>(elapsedMs);
}

int64_t SecondsLeft(int64_t done, int64_t total, int64_t rate) {
  if (rate <= 0) return -1;
  int64_t left = std::max<int64_t>(total - done, 0);
  return (left + rate - 1) / rate;
}

std::string RateText(int64_t bytesPerSecond) {
  static const char* const kUnits[] = {"KiB/s", "MiB/s", "GiB/s"};
  if (bytesPerSecond < 1024) return std::to_string(bytesPerSecond) + " B/s";
  // Tenths of the unit, so that the text needs no floating point.
  int64_t tenths = bytesPerSecond * 10 / 1024;
  int unit = 0;
  while (unit < 2 && tenths >= 10240) {
    tenths /= 1024;
    ++unit;
  }
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " " + kUnits[unit];
}

std::string DurationText(int64_t seconds) {
  if (seconds < 0) return "-:--";
  auto twoDigits = [](int64_t value) {
    return (value < 10 ? "0" : "") + std::to_string(value);
  };
  if (seconds < 3600) return std::to_string(seconds / 60) + ":" + twoDigits(seconds % 60);
  return std::to_string(seconds / 3600) + ":" + twoDigits(seconds / 60 % 60) + ":" +
         twoDigits(seconds % 60);
}

std::string ProgressText(const std::string& label, int64_t done, int64_t total, DWORD elapsedMs) {
  int64_t percent = total > 0 ? std::min<int64_t>(done * 100 / total, 100) : 0;
  int64_t rate = BytesPerSecond(done, elapsedMs);
  std::string percentText = std::to_string(percent) + "%";
  percentText.insert(0, 4 - percentText.size(), ' ');
  return label + " " + percentText + "  " + RateText(rate) + "  " +
         DurationText(SecondsLeft(done, total, rate)) + " left";
}

ProgressLine::ProgressLine(const char* label, int64_t total) {
  if (progress.shown) Wipe();
  progress.terminal = GetStdHandle(STD_ERROR_HANDLE);
  progress.active = IsTerminal(progress.terminal);
  if (!progress.active) return;
  progress.stdoutOnTerminal = IsTerminal(GetStdHandle(STD_OUTPUT_HANDLE));
  // The terminal the line is written to is the one to measure: standard
  // output may go to a file while standard error is on the terminal.
  progress.columns = TerminalColumns(progress.terminal);
  progress.label = label;
  progress.total = total;
  progress.done = 0;
  progress.start = progressClock();
  progress.shown = false;
}

ProgressLine::~ProgressLine() {
  if (progress.shown) {
    CatchUpWithOutput();
    Wipe();
  }
  progress.active = false;
}

void AddProgress(int64_t bytes) {
  if (!progress.active) return;
  progress.done += bytes;
  DWORD now = progressClock();
  if (now - progress.start < kShowAfterMs) return;
  if (progress.shown && now - progress.lastDraw < kRedrawEveryMs) return;
  Draw(now);
}

void BeforeConsoleOutput(const std::string& text) {
  // Text on the same line only writes over the line, which the next drawing
  // puts back further on; a line break would leave it behind.
  if (progress.shown && progress.stdoutOnTerminal && text.find('\n') != std::string::npos) {
    CatchUpWithOutput();
    Wipe();
  }
}

void AfterConsoleOutput(const std::string& text) {
  std::size_t lineBreak = text.find_last_of("\r\n");
  if (lineBreak == std::string::npos) {
    // Past the edge the count no longer matters; it must only not overflow.
    progress.column = static_cast<int>(
        std::min<std::size_t>(static_cast<std::size_t>(progress.column) + text.size(), kMostColumns));
  } else {
    progress.column = static_cast<int>(text.size() - lineBreak - 1);
  }
}

int64_t SizeForProgress(const std::string& path) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  DWORD high = 0;
  DWORD low = GetFileSize(file, &high);
  CloseHandle(file);
  if (low == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS) return 0;
  return static_cast<int64_t>((static_cast<uint64_t>(high) << 32) | low);
}

void SetProgressClock(DWORD (*clock)()) { progressClock = clock != nullptr ? clock : GetTickCount; }
