/*
 * Starts programs for CreateProcessA and WinExec through posix_spawn, collects their ends for
 * WaitForSingleObject and GetExitCodeProcess, and provides the tick count and Sleep with an
 * optional test clock. Spawn splits the command line, maps paths and standard handles, and starts
 * the child. CreateProcessA puts the pid in a ChildProcess shared by a Process and a Thread
 * handle; a child with no handle is added to a list whose ended members are collected without
 * blocking each time another one is added. Reap stores the exit status once, so both handles see
 * it. While the test clock is on, GetTickCount and Sleep read and move it, and the actions that
 * come due run inside the advance.
 */
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "internal.h"

extern char** environ;

namespace {

using win32::ChildProcess;
using win32::KernelObject;
using win32::ObjectKind;

// A slash of either kind or a drive designator makes the name a path, mapped by HostPath and
// started without a PATH search; "notepad" is searched for on PATH.
bool NamesAFolder(const std::string& program) {
  return program.find_first_of("\\/") != std::string::npos ||
         (program.size() >= 2 && program[1] == ':');
}

// The block is a series of NUL-terminated strings ended by an empty one: "A=1\0B=2\0\0" gives
// {"A=1", "B=2"}.
std::vector<std::string> EnvironmentBlock(const char* block) {
  std::vector<std::string> variables;
  for (const char* entry = block; *entry != '\0'; entry += std::strlen(entry) + 1) {
    variables.emplace_back(entry);
  }
  return variables;
}

// The pointers point into texts, so they hold only while texts is neither changed nor destroyed;
// the final null ends the list as argv and envp must be ended.
std::vector<char*> PointersTo(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(&text[0]);
  pointers.push_back(nullptr);
  return pointers;
}

// The descriptor behind a standard handle of STARTUPINFO: a file's, or -1 for
// none (a null handle).
int DescriptorOf(HANDLE handle) {
  KernelObject* object = win32::LiveObject(handle);
  return object != nullptr && object->kind == ObjectKind::File ? object->fd : -1;
}

// What the child's standard streams and other descriptors become.
void ArrangeDescriptors(posix_spawn_file_actions_t* actions, const STARTUPINFOA* startup, bool inheritHandles) {
  if (startup != nullptr && (startup->dwFlags & STARTF_USESTDHANDLES) != 0) {
    const HANDLE handles[3] = {startup->hStdInput, startup->hStdOutput, startup->hStdError};
    for (int stream = 0; stream < 3; ++stream) {
      int fd = DescriptorOf(handles[stream]);
      if (fd >= 0) {
        posix_spawn_file_actions_adddup2(actions, fd, stream);
      } else {
        // A missing or non-file handle becomes /dev/null, opened for reading on input and for
        // writing on the outputs.
        posix_spawn_file_actions_addopen(actions, stream, "/dev/null", stream == 0 ? O_RDONLY : O_WRONLY, 0);
      }
    }
  }
  // Without inheritance the child keeps only descriptors 0 to 2.
  if (!inheritHandles) posix_spawn_file_actions_addclosefrom_np(actions, 3);
}

// Starts the program; returns 0 or the errno of the failure.
int Spawn(const char* applicationName, const char* commandLine, const char* environment,
          const char* currentDirectory, pid_t* pid, const STARTUPINFOA* startup = nullptr,
          bool inheritHandles = true) {
  std::vector<std::string> arguments = win32::SplitCommandLine(commandLine ? commandLine : "");
  // An application name takes precedence; otherwise the first word of the command line names the
  // program.
  std::string program = applicationName ? applicationName : arguments.empty() ? "" : arguments[0];
  if (program.empty()) return ENOENT;
  // An application name given with an empty command line becomes argv[0] itself.
  if (arguments.empty()) arguments.push_back(program);
  bool search = !NamesAFolder(program);
  if (!search) program = win32::HostPath(program.c_str());

  // argv and envp point into arguments and variables, which stay in scope until the spawn below
  // returns.
  std::vector<char*> argv = PointersTo(arguments);
  std::vector<std::string> variables;
  char** envp = environ;
  std::vector<char*> envPointers;
  if (environment != nullptr) {
    variables = EnvironmentBlock(environment);
    envPointers = PointersTo(variables);
    envp = envPointers.data();
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  std::string directory;
  if (currentDirectory != nullptr && *currentDirectory != '\0') {
    directory = win32::HostPath(currentDirectory);
    // directory stays alive past the spawn, as the action needs.
    posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  }
  ArrangeDescriptors(&actions, startup, inheritHandles);
  // The child shares standard output: what the parent printed comes first.
  std::fflush(nullptr);
  int error = search ? posix_spawnp(pid, program.c_str(), &actions, nullptr, argv.data(), envp)
                     : posix_spawn(pid, program.c_str(), &actions, nullptr, argv.data(), envp);
  posix_spawn_file_actions_destroy(&actions);
  return error;
}

DWORD ExitCodeOf(int status) {
  if (WIFEXITED(status)) return static_cast<DWORD>(WEXITSTATUS(status));
  // A child ended by a signal gives 0xC0000000 combined with the signal number: signal 9 gives
  // 0xC0000009.
  return 0xC0000000u | static_cast<DWORD>(WTERMSIG(status));
}

// Collects the child's end when it has come; blocks when asked to.
bool Reap(ChildProcess& child, bool block) {
  // Once collected, the pid is never waited for again; the stored code answers.
  if (child.exited) return true;
  int status = 0;
  pid_t got;
  do {
    got = ::waitpid(child.pid, &status, block ? 0 : WNOHANG);
  } while (got < 0 && errno == EINTR);
  // With WNOHANG a running child gives 0, which also ends up as false here, as does a failed wait.
  if (got != child.pid) return false;
  child.exited = true;
  child.exitCode = ExitCodeOf(status);
  return true;
}

// Programs started without a handle to wait on; collected once they end so
// that they do not linger as zombies.
std::vector<pid_t> unwatchedChildren;

void CollectEndedUnwatchedChildren() {
  // Only children that have ended return their pid from the non-blocking wait, and those leave the
  // list.
  auto ended = [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) == pid; };
  unwatchedChildren.erase(
      std::remove_if(unwatchedChildren.begin(), unwatchedChildren.end(), ended),
      unwatchedChildren.end());
}

void Unwatched(pid_t pid) {
  CollectEndedUnwatchedChildren();
  unwatchedChildren.push_back(pid);
}

// Either handle kind leads to the same ChildProcess.
ChildProcess* ChildOf(HANDLE handle) {
  KernelObject* object = win32::LiveObject(handle);
  if (object == nullptr || (object->kind != ObjectKind::Process && object->kind != ObjectKind::Thread)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return object->child.get();
}

}  // namespace

BOOL WINAPI CreateProcessA(LPCSTR applicationName, LPSTR commandLine, LPSECURITY_ATTRIBUTES,
                           LPSECURITY_ATTRIBUTES, BOOL inheritHandles, DWORD, LPVOID environment,
                           LPCSTR currentDirectory, LPSTARTUPINFOA startupInfo,
                           LPPROCESS_INFORMATION processInformation) {
  pid_t pid = -1;
  int error = Spawn(applicationName, commandLine, static_cast<const char*>(environment),
                    currentDirectory, &pid, startupInfo, inheritHandles != FALSE);
  if (error != 0) {
    SetLastError(error == ENOENT ? ERROR_FILE_NOT_FOUND : win32::ErrorFromErrno(error));
    return FALSE;
  }
  // Shared so that the ChildProcess outlives whichever of the two handles closes first.
  auto child = std::make_shared<ChildProcess>();
  child->pid = pid;
  auto* process = new KernelObject(ObjectKind::Process);
  auto* thread = new KernelObject(ObjectKind::Thread);
  process->child = child;
  thread->child = child;
  if (processInformation != nullptr) {
    processInformation->hProcess = win32::NewHandle(process);
    processInformation->hThread = win32::NewHandle(thread);
    processInformation->dwProcessId = static_cast<DWORD>(pid);
    // There is no separate thread id; the pid serves for both.
    processInformation->dwThreadId = static_cast<DWORD>(pid);
  } else {
    // Without a place for the handles, the objects are dropped and the pid is left for Unwatched
    // to collect.
    delete process;
    delete thread;
    Unwatched(pid);
  }
  return TRUE;
}

DWORD WINAPI WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  ChildProcess* child = ChildOf(handle);
  if (child == nullptr) return WAIT_FAILED;
  if (milliseconds == INFINITE) return Reap(*child, true) ? WAIT_OBJECT_0 : WAIT_FAILED;
  DWORD start = GetTickCount();
  while (!Reap(*child, false)) {
    // Unsigned subtraction keeps the elapsed time right across the tick count's wrap: a start of
    // 0xFFFFFFF0 and a reading of 0x10 give 0x20, so 32 ms.
    if (GetTickCount() - start >= milliseconds) return WAIT_TIMEOUT;
    // Under the test clock, Sleep advances the clock, so the timeout comes without real waiting.
    Sleep(1);
  }
  return WAIT_OBJECT_0;
}

BOOL WINAPI GetExitCodeProcess(HANDLE process, LPDWORD exitCode) {
  // A Thread handle fails here, although ChildOf would accept it.
  if (win32::ObjectOf(process, ObjectKind::Process) == nullptr) return FALSE;
  ChildProcess* child = ChildOf(process);
  *exitCode = Reap(*child, false) ? child->exitCode : STILL_ACTIVE;
  return TRUE;
}

UINT WINAPI WinExec(LPCSTR commandLine, UINT) {
  pid_t pid = -1;
  int error = Spawn(nullptr, commandLine, nullptr, nullptr, &pid);
  // Every failure other than a missing program gives ERROR_BAD_FORMAT.
  if (error != 0) return error == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_BAD_FORMAT;
  Unwatched(pid);
  return 33;
}

DWORD WINAPI GetModuleFileNameA(HANDLE, LPSTR fileName, DWORD size) {
  if (fileName == nullptr || size == 0) return 0;
  char path[4096];
  // readlink writes no terminator, so one byte is kept free for it.
  ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (length < 0) {
    win32::SetLastErrorFromErrno();
    return 0;
  }
  path[length] = '\0';
  win32::CopyToField(path, fileName, size);
  // The length actually copied, which is shorter than the path when the buffer cuts it.
  return static_cast<DWORD>(std::strlen(fileName));
}

namespace {

bool testClockOn = false;
DWORD testClock = 0;

struct TestAlarm {
  DWORD tick;
  std::function<void()> action;
};
std::vector<TestAlarm> testAlarms;

// Actions may add further actions, so each is taken out before it runs.
void RingDueAlarms() {
  for (;;) {
    auto due = std::find_if(testAlarms.begin(), testAlarms.end(), [](const TestAlarm& a) {
      // The signed difference keeps the comparison right across the wrap: with the clock at 5, a
      // tick of 0xFFFFFFFE differs by 7 and is due, while a tick of 10 differs by -5 and is not.
      return static_cast<std::int32_t>(testClock - a.tick) >= 0;
    });
    if (due == testAlarms.end()) return;
    std::function<void()> action = std::move(due->action);
    testAlarms.erase(due);
    action();
  }
}

}  // namespace

namespace win32 {
void UseTestClock(bool on, DWORD start) {
  testClockOn = on;
  testClock = start;
  testAlarms.clear();
}
void AdvanceTestClock(DWORD milliseconds) {
  testClock += milliseconds;
  RingDueAlarms();
}
bool TestClockOn() { return testClockOn; }
void AtTestTime(DWORD tick, std::function<void()> action) { testAlarms.push_back({tick, std::move(action)}); }
}  // namespace win32

DWORD WINAPI GetTickCount() {
  if (testClockOn) return testClock;
  struct timespec now;
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  // Monotonic milliseconds cut to 32 bits, so the count wraps to 0 after 2^32 ms.
  return static_cast<DWORD>(static_cast<unsigned long long>(now.tv_sec) * 1000ULL +
                            static_cast<unsigned long long>(now.tv_nsec) / 1000000ULL);
}

namespace win32 {
DWORD (*beforeSleep)(DWORD milliseconds) = nullptr;
}

void WINAPI Sleep(DWORD milliseconds) {
  if (testClockOn) {
    win32::AdvanceTestClock(milliseconds);
    if (win32::beforeSleep != nullptr) win32::beforeSleep(0);  // a frame that is due now is shown
    return;
  }
  if (win32::beforeSleep != nullptr) {
    DWORD spent = win32::beforeSleep(milliseconds);
    // A 16 ms sleep after the hook has spent 10 ms sleeps another 6 ms; spending 20 ms leaves 0.
    milliseconds = spent >= milliseconds ? 0 : milliseconds - spent;
  }
  struct timespec pause;
  pause.tv_sec = static_cast<time_t>(milliseconds / 1000);
  pause.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
  // nanosleep writes the remainder back into pause, so an interrupted sleep goes on for only what
  // is left.
  while (::nanosleep(&pause, &pause) != 0 && errno == EINTR) {
  }
}
