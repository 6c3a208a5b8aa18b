// Paths, programs and the computer: splitting a path by words, starting
// programs (waiting for them or not), opening a folder, shutting down,
// restarting and logging off, privileges, and a few system facts.
#include "services.h"
#include "words.h"

namespace {

constexpr char kShutdownProgram[] = "C:\\Windows\\System32\\shutdown.exe";
constexpr DWORD kShutdownDelayMs = 10000;

UINT ShowOf(const std::string& word) {
  const std::string upper = UpperWord(word);
  if (upper == "HIDDEN") return SW_HIDE;
  if (upper == "MINIMIZED") return SW_MINIMIZE;
  if (upper == "MAXIMIZED") return SW_MAXIMIZE;
  if (upper == "NORMAL") return SW_SHOW;
  return SW_SHOWNORMAL;  // no caller passes another word
}

// A program given in quotes (as a path with blanks must be) starts in the
// folder inside them, not in one whose name begins with a quote.
std::string WorkingFolderOf(const std::string& program) {
  std::string folder = FileNamePart(program, "directory");
  if (!folder.empty() && folder[0] == '"') folder.erase(0, 1);
  return folder;
}

// Asks the shutdown program, when the system has it, to shut down (-s) or
// restart (-r); otherwise asks the system itself after a grace period.
void EndSession(const char* argument, UINT exitFlags) {
  HANDLE program = CreateFileA(kShutdownProgram, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  if (program != INVALID_HANDLE_VALUE) {
    CloseHandle(program);
    RunProgram(std::string("\"") + kShutdownProgram + "\" " + argument, "normal");
    return;
  }
  SetPrivilege("SeShutdownPrivilege", true);
  Wait(kShutdownDelayMs);
  ExitWindowsEx(exitFlags | EWX_FORCE, 0);
  SetPrivilege("SeShutdownPrivilege", false);
}

}  // namespace

std::string FileNamePart(const std::string& path, const std::string& kind) {
  // Positions count from 1; 0 means "none".
  const std::size_t slash = path.rfind('\\');
  const std::size_t s = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = path.rfind('.');
  const std::size_t d = dot == std::string::npos || dot + 1 < s ? 0 : dot + 1;
  const std::string upper = UpperWord(kind);
  if (upper == "DIRECTORY") return path.substr(0, s);
  if (upper == "FILENAME") return d > s ? path.substr(s, d - 1 - s) : "";
  if (upper == "EXTENTION") return path.substr(d);
  if (upper == "FILENAME+EXTENTION") return path.substr(s);
  return "";
}

HANDLE StartProcess(const std::string& program, const std::string& parameters, std::int32_t showCode, bool wait) {
  std::string commandLine = parameters.empty() ? program : program + " " + parameters;
  const std::string folder = WorkingFolderOf(program);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = static_cast<WORD>(showCode);
  PROCESS_INFORMATION started{};
  if (!CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE | NORMAL_PRIORITY_CLASS,
                      nullptr, folder.c_str(), &startup, &started)) {
    MessageBoxA(nullptr, "Could not create process ", "Error Creating Process", MB_ICONWARNING);
    return nullptr;
  }
  CloseHandle(started.hThread);  // only the process handle is handed out
  if (wait) WaitForSingleObject(started.hProcess, INFINITE);
  return started.hProcess;
}

bool RunHiddenAndWait(const std::string& commandLine, bool hidden) {
  std::string line = commandLine;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  if (hidden) {
    startup.dwFlags = STARTF_USESHOWWINDOW | STARTF_USESTDHANDLES;
    startup.wShowWindow = SW_HIDE;
  }
  PROCESS_INFORMATION started{};
  if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started)) {
    return false;
  }
  WaitForSingleObject(started.hProcess, INFINITE);
  CloseHandle(started.hProcess);
  CloseHandle(started.hThread);
  return true;
}

void RunProgram(const std::string& commandLine, const std::string& showWord) {
  WinExec(commandLine.c_str(), ShowOf(showWord));
}

void OpenFolder(const std::string& path) {
  ShellExecuteA(WindowHandle(), "open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void ShutdownComputer() { EndSession("-s", EWX_SHUTDOWN); }
void RestartComputer() { EndSession("-r", EWX_REBOOT); }
void LogOff() { ExitWindowsEx(EWX_FORCE, 0); }

bool SetPrivilege(const std::string& privilege, bool enable) {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) return false;
  bool adjusted = false;
  TOKEN_PRIVILEGES privileges{};
  privileges.PrivilegeCount = 1;
  if (LookupPrivilegeValueA(nullptr, privilege.c_str(), &privileges.Privileges[0].Luid)) {
    privileges.Privileges[0].Attributes = enable ? SE_PRIVILEGE_ENABLED : 0;
    adjusted = AdjustTokenPrivileges(token, FALSE, &privileges, sizeof privileges, nullptr, nullptr) != FALSE;
  }
  CloseHandle(token);
  return adjusted;
}

std::int32_t IsSlowMachine() { return GetSystemMetrics(SM_SLOWMACHINE); }
std::int32_t BootMode() { return GetSystemMetrics(SM_CLEANBOOT); }

void DetachConsole() {
  if (!FreeConsole()) {
    MessageBoxA(nullptr, "Could not free console !", "Vorel`s Graphic System Error", MB_ICONWARNING);
  }
}
