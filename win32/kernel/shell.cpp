// Opening files, folders and addresses with the desktop's opener, the
// user's settings folder, and the open-file dialog, which Linux does not
// have: it answers as the user's cancel would (CommDlgExtendedError stays 0).
#include <spawn.h>
#include <sys/wait.h>
#include <strings.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "internal.h"

extern char** environ;

namespace {

bool IsAddress(const std::string& file) { return file.find("://") != std::string::npos; }

// Starts the desktop's opener on the target through a shell that puts it in
// the background and ends at once, so the opener belongs to no one here and
// is never waited for. The target is an argument of the shell, never part of
// its command text.
int StartOpener(const std::string& target, const char* directory) {
  char shell[] = "/bin/sh";
  char option[] = "-c";
  char script[] = "command -v xdg-open >/dev/null || exit 2; xdg-open \"$1\" </dev/null >/dev/null 2>&1 &";
  char name[] = "sh";
  std::string argument = target;
  char* argv[] = {shell, option, script, name, &argument[0], nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  std::string folder;
  if (directory != nullptr && *directory != '\0') {
    folder = win32::HostPath(directory);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  }
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  pid_t pid = -1;
  int error = posix_spawn(&pid, shell, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return error;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : ENOENT;
}

}  // namespace

HINSTANCE WINAPI ShellExecuteA(HWND, LPCSTR verb, LPCSTR file, LPCSTR, LPCSTR directory, int) {
  if (verb != nullptr && *verb != '\0' && ::strcasecmp(verb, "open") != 0) {
    return reinterpret_cast<HINSTANCE>(static_cast<UINT_PTR>(SE_ERR_NOASSOC));
  }
  if (file == nullptr || *file == '\0') return reinterpret_cast<HINSTANCE>(static_cast<UINT_PTR>(ERROR_FILE_NOT_FOUND));
  const std::string target = IsAddress(file) ? std::string(file) : win32::HostPath(file);
  if (StartOpener(target, directory) != 0) {
    return reinterpret_cast<HINSTANCE>(static_cast<UINT_PTR>(ERROR_FILE_NOT_FOUND));
  }
  return reinterpret_cast<HINSTANCE>(static_cast<UINT_PTR>(33));
}

HRESULT WINAPI SHGetFolderPathA(HWND, int folder, HANDLE, DWORD, LPSTR path) {
  if (path == nullptr) return E_INVALIDARG;
  path[0] = '\0';
  if ((folder & 0xFF) != CSIDL_APPDATA) return E_INVALIDARG;
  // A relative or empty XDG_CONFIG_HOME is to be ignored, as the desktop's
  // own programs ignore it.
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string found;
  if (config != nullptr && config[0] == '/') {
    found = config;
  } else {
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') return E_FAIL;
    found = home;
    if (found.back() != '/') found += '/';
    found += ".config";
  }
  while (found.size() > 1 && found.back() == '/') found.pop_back();
  if (found.size() >= MAX_PATH) return E_FAIL;
  std::memcpy(path, found.c_str(), found.size() + 1);
  return S_OK;
}

BOOL WINAPI GetOpenFileNameA(LPOPENFILENAMEA) { return FALSE; }

void WINAPI SHChangeNotify(LONG, UINT, LPCVOID, LPCVOID) {}
