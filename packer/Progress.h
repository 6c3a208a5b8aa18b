// One updating line on standard error while long work goes on: how far it
// has come, how fast, and how long it will still take. It shows only when
// standard error is a terminal and the work has gone on for more than a
// second, so that logs and programs reading the output see nothing of it.
#pragma once

#include <cstdint>
#include <string>

#include <windows.h>

// Average bytes per second since the start; 0 before any time has passed.
int64_t BytesPerSecond(int64_t done, DWORD elapsedMs);
// Whole seconds until total is reached at the rate, rounded up; -1 when the
// rate is 0, so that nothing can be said.
int64_t SecondsLeft(int64_t done, int64_t total, int64_t rate);
// "1.5 MiB/s", "512 B/s".
std::string RateText(int64_t bytesPerSecond);
// "0:07", "12:00", "1:02:03"; "-:--" when unknown (negative).
std::string DurationText(int64_t seconds);
// The line itself: "Packing  45%  12.3 MiB/s  0:07 left".
std::string ProgressText(const std::string& label, int64_t done, int64_t total, DWORD elapsedMs);

// The progress of one step of a run (packing, compressing, ...) over total
// bytes, shown while the object lives; the line is wiped when it ends.
class ProgressLine {
 public:
  ProgressLine(const char* label, int64_t total);
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;
};

// Counts bytes of the step under way: called once per block read or
// written. Without a terminal it returns at once.
void AddProgress(int64_t bytes);

// Print calls these around everything it writes to standard output, so that
// the line never stays inside that output, whatever shares the terminal.
void BeforeConsoleOutput(const std::string& text);
void AfterConsoleOutput(const std::string& text);

// The file's size, 0 when it cannot be opened: the total of a step that
// reads the file once.
int64_t SizeForProgress(const std::string& path);

// Milliseconds from a fixed moment; GetTickCount unless a test sets another.
void SetProgressClock(DWORD (*clock)());
