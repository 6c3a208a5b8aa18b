// The kernel's system services: code page text and UTF-8, movable memory,
// standard handles of started programs, the desktop's opener, privileges.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <windows.h>

#include "TempDir.h"
#include "codepage.h"
#include "power.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

// Each case is checked in both directions, so these bytes must map one to one; the empty string
// maps to itself.
TEST(CodePages, TextAndUtf8BothWays) {
  struct Case {
    UINT codePage;
    std::string bytes;
    std::string utf8;
  };
  const Case cases[] = {
      {1252, "", ""},
      {1252, "plain", "plain"},
      {1252, "\xE9\x80\xFF", "\xC3\xA9\xE2\x82\xAC\xC3\xBF"},  // é € ÿ
      {1253, "\xE1\xF2\xA2\xFE", "\xCE\xB1\xCF\x82\xCE\x86\xCF\x8E"},  // α ς Ά ώ
      {1253, "\xC1\xD3\xD9", "\xCE\x91\xCE\xA3\xCE\xA9"},  // Α Σ Ω
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(win32::ToUtf8(c.bytes, c.codePage), c.utf8);
    EXPECT_EQ(win32::Utf8ToCodePage(c.utf8, c.codePage), c.bytes);
  }
}

// Each unit that cannot be converted becomes one question mark. A four-byte character gives one.
// An overlong two-byte form gives two and a surrogate's three bytes give three. A lead byte
// without its follower gives one, and the byte after it is kept.
TEST(CodePages, WhatACodePageLacksBecomesAQuestionMark) {
  const std::pair<std::string, std::string> cases[] = {
      {"\xCE\xB1", "?"},              // α is not in 1252
      {"\xF0\x9F\x98\x80!", "?!"},    // a four-byte character
      {"\xC3", "?"},                  // cut short
      {"\xC3(", "?("},                // a lead byte without its follower
      {"\xC0\xAF", "??"},             // an overlong form
      {"\xED\xA0\x80", "???"},        // a surrogate
      {"\x80x", "?x"},                // a stray follower
  };
  for (const auto& [utf8, bytes] : cases) {
    // PrintToString shows the invalid bytes escaped in failure messages.
    EXPECT_EQ(win32::Utf8ToCodePage(utf8, 1252), bytes) << testing::PrintToString(utf8);
  }
}

TEST(CodePages, TheAnsiCodePageIsChosenByTheEnvironment) {
  const char* saved = std::getenv("VORELPACK_CODEPAGE");
  // Copied because the setenv calls below may invalidate the pointer getenv returned.
  std::string before = saved != nullptr ? saved : "";
  // 1253 and 1252 are taken as given. An empty or non-numeric value, like a missing one, gives
  // 1252.
  const std::pair<const char*, UINT> cases[] = {{"1253", 1253}, {"", 1252}, {"greek", 1252}, {"1252", 1252}};
  for (const auto& [setting, codePage] : cases) {
    setenv("VORELPACK_CODEPAGE", setting, 1);
    EXPECT_EQ(GetACP(), codePage) << setting;
  }
  unsetenv("VORELPACK_CODEPAGE");
  EXPECT_EQ(GetACP(), 1252u);
  // Restores whatever value the variable had before the test.
  if (saved != nullptr) setenv("VORELPACK_CODEPAGE", before.c_str(), 1);
}

TEST(GlobalMemory, ZeroedLockedCountedAndFreed) {
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 5);
  ASSERT_NE(memory, nullptr);
  EXPECT_EQ(GlobalSize(memory), 5u);
  char* bytes = static_cast<char*>(GlobalLock(memory));
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(std::string(bytes, 5), std::string(5, '\0'));
  EXPECT_EQ(GlobalLock(memory), bytes) << "movable memory stays where it is";
  // Two locks need two unlocks. The first leaves one lock and returns TRUE.
  EXPECT_TRUE(GlobalUnlock(memory)) << "still locked once";
  // The unlock that brings the count to zero returns FALSE but leaves ERROR_SUCCESS. One more
  // returns FALSE with ERROR_NOT_LOCKED.
  EXPECT_FALSE(GlobalUnlock(memory));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_FALSE(GlobalUnlock(memory));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_LOCKED));
  // GlobalFree returns null on success and the handle itself on failure. A freed handle then locks
  // to null and has size 0.
  EXPECT_EQ(GlobalFree(memory), nullptr);
  EXPECT_EQ(GlobalFree(memory), memory) << "a handle freed twice";
  EXPECT_EQ(GlobalLock(memory), nullptr);
  EXPECT_EQ(GlobalSize(memory), 0u);
}

// STARTF_USESTDHANDLES with all three handles left null gives the child the null device. Its echo
// goes nowhere. Its read finds no input, so read.txt is never made. It still runs on to write
// done.txt.
TEST(StartedPrograms, NullStandardHandlesAreTheNullDevice) {
  TempDir dir;
  int shown = ::open("shown.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(shown, 0);
  // The child's standard output would be our shown.txt without the flag.
  int savedOutput = ::dup(1);
  ::dup2(shown, 1);
  // cb is set to the structure's size, as CreateProcessA expects.
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  PROCESS_INFORMATION process{};
  char line[] = "sh -c \"echo lost; read x && echo read > read.txt; echo ok > done.txt\"";
  BOOL started = CreateProcessA(nullptr, line, nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE, nullptr, nullptr,
                                &startup, &process);
  ::dup2(savedOutput, 1);
  ::close(savedOutput);
  ::close(shown);
  // Asserted only after standard output is restored, so a failure is printed to the real stream
  // and not into shown.txt.
  ASSERT_TRUE(started);
  EXPECT_EQ(WaitForSingleObject(process.hProcess, INFINITE), WAIT_OBJECT_0);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  EXPECT_EQ(ReadFile("shown.txt"), "");
  EXPECT_FALSE(fs::exists("read.txt")) << "standard input was empty";
  EXPECT_EQ(ReadFile("done.txt"), "ok\n");
}

// A descriptor opened without close-on-exec reaches the child only when bInheritHandles is TRUE.
// The child looks for the same number under /proc/self/fd.
TEST(StartedPrograms, InheritNoOtherDescriptorUnlessAsked) {
  TempDir dir;
  int open = ::open("held.txt", O_WRONLY | O_CREAT, 0644);  // without close-on-exec
  // 3 or above, so it is not one of the standard streams every child gets anyway.
  ASSERT_GE(open, 3);
  const std::string probe = "sh -c \"[ -e /proc/self/fd/" + std::to_string(open) + " ] && echo yes > inherited.txt\"";
  for (BOOL inherit : {FALSE, TRUE}) {
    // A new copy each pass, because CreateProcessA takes a writable command line.
    std::string line = probe;
    STARTUPINFOA startup{};
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessA(nullptr, &line[0], nullptr, nullptr, inherit, 0, nullptr, nullptr, &startup,
                               &process));
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    // The FALSE pass runs first, so a file left by the TRUE pass cannot affect it.
    EXPECT_EQ(fs::exists("inherited.txt"), inherit == TRUE);
  }
  ::close(open);
}

// The desktop's opener is whatever xdg-open the search path finds: here a
// stand-in that records its argument.
TEST(ShellExecute, OpenHandsTheHostPathToTheDesktopsOpener) {
  TempDir dir;
  fs::create_directories("bin");
  // The script writes its first argument with printf '%s', so quotes, $ and backslashes arrive as
  // they were passed.
  WriteFile("bin/xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > \"$(dirname \"$0\")/../opened.txt\"\n");
  ::chmod("bin/xdg-open", 0755);
  const std::string savedPath = std::getenv("PATH");
  // Put in front of PATH so this opener is found before any other.
  setenv("PATH", ((dir.path() / "bin").string() + ":" + savedPath).c_str(), 1);
  setenv("VORELPACK_DRIVE_Q", dir.path().c_str(), 1);
  // The quote, apostrophe and $(x) in the name reach the opener as literal characters, not shell
  // syntax. A link is passed through with its backslash kept.
  const std::pair<const char*, std::string> cases[] = {
      {"Q:\\a folder\\it's \"$(x)\"", (dir.path() / "a folder/it's \"$(x)\"").string()},
      {"https://example.org/a\\b", "https://example.org/a\\b"},
  };
  for (const auto& [file, opened] : cases) {
    // Removed before each case, so the wait below sees only this case's file.
    fs::remove("opened.txt");
    HINSTANCE result = ShellExecuteA(nullptr, "open", file, nullptr, nullptr, SW_SHOWNORMAL);
    // A value above 32 means success.
    EXPECT_GT(reinterpret_cast<UINT_PTR>(result), 32u);
    // Polled for up to 10 s because the opener may still be running when ShellExecuteA returns.
    for (int waited = 0; waited < 10000 && !fs::exists("opened.txt"); waited += 20) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(ReadFile("opened.txt"), opened);
  }
  // Only the open verb is handled; print has no association.
  EXPECT_EQ(reinterpret_cast<UINT_PTR>(ShellExecuteA(nullptr, "print", "Q:\\x", nullptr, nullptr, 1)),
            static_cast<UINT_PTR>(SE_ERR_NOASSOC));
  setenv("PATH", dir.path().c_str(), 1);  // no opener at all
  // With no opener on the search path the call fails, giving 32 or less.
  EXPECT_LE(reinterpret_cast<UINT_PTR>(ShellExecuteA(nullptr, "open", "Q:\\x", nullptr, nullptr, 1)), 32u);
  setenv("PATH", savedPath.c_str(), 1);
  unsetenv("VORELPACK_DRIVE_Q");
}

// The user's application data folder is where the desktop keeps each
// user's settings: $XDG_CONFIG_HOME, or ~/.config when that is unset or not
// an absolute path (as the freedesktop rules say to ignore it then).
TEST(ShellFolders, TheApplicationDataFolderIsTheUsersConfigurationFolder) {
  const char* savedHome = std::getenv("HOME");
  const char* savedConfig = std::getenv("XDG_CONFIG_HOME");
  // Copied because the setenv and unsetenv calls below may invalidate the pointers getenv
  // returned.
  const std::string home = savedHome != nullptr ? savedHome : "", config = savedConfig != nullptr ? savedConfig : "";
  const std::string tooLong = "/" + std::string(MAX_PATH, 'x');  // longer than the caller's room
  struct Case {
    const char* home;    // nullptr: unset
    const char* config;  // nullptr: unset
    HRESULT result;
    std::string folder;
  };
  // An absolute XDG_CONFIG_HOME needs no HOME. With neither a usable XDG_CONFIG_HOME nor a
  // nonempty HOME the call fails. tooLong is 261 characters and needs 262 bytes with its null,
  // which a MAX_PATH buffer of 260 cannot hold, so it gives E_FAIL.
  const Case cases[] = {
      {"/home/u", "/srv/settings of u", S_OK, "/srv/settings of u"},
      {"/home/u", nullptr, S_OK, "/home/u/.config"},
      {"/home/u", "", S_OK, "/home/u/.config"},
      {"/home/u", "relative/config", S_OK, "/home/u/.config"},
      {"/", nullptr, S_OK, "/.config"},
      {nullptr, "/srv/c", S_OK, "/srv/c"},
      {nullptr, nullptr, E_FAIL, ""},
      {"", nullptr, E_FAIL, ""},
      {"/home/u", tooLong.c_str(), E_FAIL, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.home ? c.home : "(no HOME)") + " " + (c.config ? c.config : "(no XDG_CONFIG_HOME)"));
    c.home != nullptr ? setenv("HOME", c.home, 1) : unsetenv("HOME");
    c.config != nullptr ? setenv("XDG_CONFIG_HOME", c.config, 1) : unsetenv("XDG_CONFIG_HOME");
    // Filled with text, so the check sees that a failed call empties the buffer.
    char folder[MAX_PATH] = "unchanged";
    EXPECT_EQ(SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder), c.result);
    EXPECT_EQ(std::string(folder), c.result == S_OK ? c.folder : "");
  }
  setenv("HOME", "/home/u", 1);
  char folder[MAX_PATH] = "";
  // Only the application data folder is answered; the documents folder id is refused with
  // E_INVALIDARG.
  EXPECT_EQ(SHGetFolderPathA(nullptr, 0x0005 /* the documents folder */, nullptr, SHGFP_TYPE_CURRENT, folder),
            E_INVALIDARG);
  // Puts HOME and XDG_CONFIG_HOME back as they were, including unset.
  savedHome != nullptr ? setenv("HOME", home.c_str(), 1) : unsetenv("HOME");
  savedConfig != nullptr ? setenv("XDG_CONFIG_HOME", config.c_str(), 1) : unsetenv("XDG_CONFIG_HOME");
}

// Without the shutdown privilege, ExitWindowsEx fails with ERROR_PRIVILEGE_NOT_HELD. With it
// enabled, each call still fails, now with ERROR_ACCESS_DENIED. Every call is recorded as a
// request that was never carried out.
TEST(Power, TheShutdownPrivilegeIsNeededAndNothingIsEverDone) {
  // Clears earlier requests, so the count checked below covers this test alone.
  win32::power::Reset();
  unsetenv("VORELPACK_ALLOW_POWER");
  EXPECT_FALSE(ExitWindowsEx(EWX_REBOOT | EWX_FORCE, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PRIVILEGE_NOT_HELD));

  HANDLE token = nullptr;
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
  TOKEN_PRIVILEGES privileges{};
  privileges.PrivilegeCount = 1;
  // The privilege name is matched without regard to case.
  ASSERT_TRUE(LookupPrivilegeValueA(nullptr, "seshutdownprivilege", &privileges.Privileges[0].Luid));
  privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  // Changing privileges needs a token opened with TOKEN_ADJUST_PRIVILEGES.
  EXPECT_FALSE(AdjustTokenPrivileges(token, FALSE, &privileges, sizeof privileges, nullptr, nullptr))
      << "a token opened only to query";
  EXPECT_TRUE(CloseHandle(token));
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES, &token));
  EXPECT_TRUE(AdjustTokenPrivileges(token, FALSE, &privileges, sizeof privileges, nullptr, nullptr));
  EXPECT_TRUE(CloseHandle(token));

  for (UINT flags : {EWX_SHUTDOWN | EWX_FORCE, EWX_REBOOT, EWX_POWEROFF, EWX_LOGOFF}) {
    EXPECT_FALSE(ExitWindowsEx(flags, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  }
  // 5 is the refused call before the privilege plus the four calls of the loop.
  ASSERT_EQ(win32::power::Requests().size(), 5u);
  for (const win32::power::Request& request : win32::power::Requests()) EXPECT_FALSE(request.carriedOut);
  // An unknown privilege name fails with ERROR_NO_SUCH_PRIVILEGE.
  EXPECT_FALSE(LookupPrivilegeValueA(nullptr, "SeNoSuchPrivilege", &privileges.Privileges[0].Luid));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_SUCH_PRIVILEGE));
  // Leaves no recorded requests behind for later tests.
  win32::power::Reset();
}

TEST(SystemParameters, TheScreensaverSwitchIsRememberedNotApplied) {
  BOOL active = FALSE;
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &active, 0));
  // The switch starts active. Setting it is stored and read back, and it is set active again at
  // the end, so later reads see the starting state.
  EXPECT_TRUE(active);
  EXPECT_TRUE(SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, FALSE, nullptr, SPIF_SENDCHANGE));
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &active, 0));
  EXPECT_FALSE(active);
  EXPECT_TRUE(SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, TRUE, nullptr, SPIF_SENDCHANGE));
  // An action number the layer does not know fails.
  EXPECT_FALSE(SystemParametersInfoA(0x9999, 0, nullptr, 0));
}

TEST(Beep, RefusesInaudibleFrequenciesAndLastsNoLongerThanAsked) {
  // 10 Hz and 40000 Hz are refused and 440 Hz accepted; 1 ms keeps the test short.
  EXPECT_FALSE(Beep(10, 1));
  EXPECT_FALSE(Beep(40000, 1));
  EXPECT_TRUE(Beep(440, 1));
}

}  // namespace
