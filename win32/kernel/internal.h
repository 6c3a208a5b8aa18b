// What the kernel half of win32/ shares between its files; not for the
// programs above it.
#pragma once

#include <sys/types.h>
#include <time.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "boxbuttons.h"
#include "windows.h"

namespace win32 {

// The one translation from a Windows-form path to the host's: '\' becomes '/',
// and a leading drive designator "X:" becomes the directory named by
// VORELPACK_DRIVE_X (by default "/"). POSIX paths pass through unchanged.
std::string HostPath(const char* windowsPath);

// The Windows error number for an errno value.
DWORD ErrorFromErrno(int error);
// Records the Windows error for errno as the last error.
void SetLastErrorFromErrno();

// Kernel objects behind HANDLE values.
enum class ObjectKind { File, Find, Process, Thread, Token };

// A started program, shared by its process and thread handles.
struct ChildProcess {
  pid_t pid = -1;
  bool exited = false;
  DWORD exitCode = 0;
};

struct KernelObject {
  explicit KernelObject(ObjectKind objectKind) : kind(objectKind) {}
  ObjectKind kind;
  int fd = -1;                                   // File
  long long failReadsAt = -1;                    // File: see FailReadsOf
  DWORD failReadsError = ERROR_SUCCESS;
  std::vector<WIN32_FIND_DATAA> found;           // Find: the whole listing, in order
  std::size_t nextFound = 0;
  DWORD listingError = ERROR_NO_MORE_FILES;      // Find: what ends the listing
  std::shared_ptr<ChildProcess> child;           // Process, Thread
  DWORD access = 0;                              // Token: the rights it was opened with
};

HANDLE NewHandle(KernelObject* object);
// The object behind a live handle of any kind, or nullptr; the last error
// stays as it was.
KernelObject* LiveObject(HANDLE handle);
// The object behind a handle of the given kind, or nullptr (last error set).
KernelObject* ObjectOf(HANDLE handle, ObjectKind kind);
// Forgets the handle; the caller releases what the object holds.
KernelObject* ReleaseHandle(HANDLE handle);

// Splits a command line as Windows programs split theirs: blanks and tabs
// separate; double quotes group; backslashes are literal unless they precede
// a quote (2n backslashes and a quote give n and toggle quoting, 2n + 1 give n
// and a literal quote). The program name itself takes quotes but no escapes.
std::vector<std::string> SplitCommandLine(const std::string& commandLine);

// Called by Sleep before it sleeps, so a window can be presented meanwhile;
// answers the milliseconds of the sleep it has spent itself.
extern DWORD (*beforeSleep)(DWORD milliseconds);

// For tests only, and off until a test turns it on: GetTickCount reads a
// clock that starts at `start` and moves only by AdvanceTestClock and by
// Sleep, which then returns at once instead of sleeping.
void UseTestClock(bool on, DWORD start);
void AdvanceTestClock(DWORD milliseconds);
bool TestClockOn();
// Runs the action once the test clock reaches the tick (in the Sleep or
// AdvanceTestClock that gets there), so that a test can act while the
// program waits. UseTestClock forgets the actions not yet run.
void AtTestTime(DWORD tick, std::function<void()> action);

// What a message box that no one sees answers: its first button.
inline int FirstButton(UINT type) { return ButtonsOf(type).buttons[0].id; }

// For tests only, and off until a test calls it: reads of one file fail as
// a failing disk's do. Every handle opened on the file at path (the same file,
// by any name) after the call reads its first offset bytes as usual; a
// ReadFile that reaches past them gives the bytes before that point and fails
// with error. StopFailingReads ends it for handles opened after it.
void FailReadsOf(const char* path, unsigned long long offset, DWORD error);
void StopFailingReads();

// Copies text into a fixed char field, cut to fit, always terminated.
void CopyToField(const std::string& text, char* field, std::size_t fieldSize);

// A file time as Windows counts it: 100-nanosecond steps since 1601-01-01.
FILETIME FileTimeOf(const struct timespec& time);

}  // namespace win32
