// The layer's system services on the headless backend.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>

#include "TempDir.h"
#include "kernel/internal.h"
#include "kernel/power.h"
#include "services.h"
#include "testapi.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

// Sets an environment variable for the lifetime of the object.
class ScopedEnv {
 public:
  // Remembers whether the variable existed and its old text before changing it; a null value
  // unsets the variable instead of setting it.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  // Puts back the old value, or removes the variable if it did not exist, so a test's setting
  // never leaks into later tests.
  ~ScopedEnv() {
    if (had_) {
      setenv(name_.c_str(), old_.c_str(), 1);
    } else {
      unsetenv(name_.c_str());
    }
  }

 private:
  std::string name_;
  std::string old_;
  bool had_ = false;
};

// Creates any missing folders, prepends a shell line and marks the file executable (0755), so the
// script can be started as a program.
void WriteScript(const fs::path& path, const std::string& body) {
  fs::create_directories(path.parent_path());
  WriteFile(path, "#!/bin/sh\n" + body);
  ::chmod(path.c_str(), 0755);
}

// Not through Sleep: some tests hook the layer's sleeping.
bool AppearsWithin(const fs::path& path, int milliseconds) {
  // Polls every 20 ms until the file exists or the time is spent. The check after the loop still
  // counts a file that appears during the last sleep.
  for (int waited = 0; waited < milliseconds && !fs::exists(path); waited += 20) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return fs::exists(path);
}

// Resets the headless backend and the window state both before and after each test, so message
// boxes and window state never carry between tests.
class ServicesTest : public testing::Test {
 protected:
  void SetUp() override {
    headless::Reset();
    ResetWindowState();
  }
  void TearDown() override {
    headless::Reset();
    ResetWindowState();
  }
};

TEST_F(ServicesTest, AskUserAddsTheFlagsOfItsThreeWords) {
  struct Case {
    const char* buttons;
    const char* icon;
    const char* modality;
    unsigned flags;
  };
  // The three words are matched without regard to case and their flags are added. A buttons word
  // it does not know gives MB_OK, and so do words with extra spaces ("YES / NO"), a two-letter
  // icon ("x?") and an unknown modality ("MODAL"); an empty icon or modality adds nothing.
  const Case cases[] = {
      {"OK", "", "", MB_OK},
      {"ok/cancel", "X", "", MB_OKCANCEL | MB_ICONHAND},
      {"Abort/Retry/Ignore", "!", "system", MB_ABORTRETRYIGNORE | MB_ICONEXCLAMATION | MB_SYSTEMMODAL},
      {"YES/NO/CANCEL", "i", "Application", MB_YESNOCANCEL | MB_ICONASTERISK | MB_TASKMODAL},
      {"yes/no", "?", "", MB_YESNO | MB_ICONQUESTION},
      {"RETRY/CANCEL", "?", "SYSTEM", MB_RETRYCANCEL | MB_ICONQUESTION | MB_SYSTEMMODAL},
      {"maybe", "", "", MB_OK},
      {"YES / NO", "x?", "MODAL", MB_OK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.buttons);
    // Reset on each case, so the list holds only the box of this one call.
    headless::Reset();
    AskUser("The caption", "The text", c.buttons, c.icon, c.modality);
    ASSERT_EQ(headless::MessageBoxes().size(), 1u);
    const auto& box = headless::MessageBoxes()[0];
    EXPECT_EQ(box.flags, c.flags);
    EXPECT_EQ(box.caption, "The caption");
    EXPECT_EQ(box.text, "The text");
  }
}

TEST_F(ServicesTest, AskUserAnswersWithTheWordOfTheResult) {
  // Each known result maps to its lowercase word. Results outside the table (0, 8 and -1) give the
  // empty string.
  const std::pair<int, const char*> cases[] = {
      {IDOK, "ok"},         {IDCANCEL, "cancel"}, {IDABORT, "abort"}, {IDRETRY, "retry"},
      {IDIGNORE, "ignore"}, {IDYES, "yes"},       {IDNO, "no"},       {0, ""},
      {8, ""},              {-1, ""},
  };
  for (const auto& [result, word] : cases) {
    SCOPED_TRACE(result);
    // Sets the result that the headless message box gives back to the AskUser call below.
    headless::AnswerMessageBox(result);
    EXPECT_EQ(AskUser("Ask", "Sure?", "yes/no", "?", ""), word);
  }
}

}  // namespace

namespace {

// The version text also appears in the banner, which is one system-modal box.
TEST_F(ServicesTest, TheUnitNamesItsVersion) {
  EXPECT_EQ(UnitVersion(), "0.917");
  ShowUnitBanner();
  ASSERT_EQ(headless::MessageBoxes().size(), 1u);
  EXPECT_EQ(headless::MessageBoxes()[0].caption, "Vorel`s Unit");
  EXPECT_EQ(headless::MessageBoxes()[0].text, "Using vorelunit version 0.917");
  EXPECT_EQ(headless::MessageBoxes()[0].flags, MB_SYSTEMMODAL);
}

TEST_F(ServicesTest, OpenFileDialogAnnouncesItselfAndPrintsACancel) {
  // A window and a font are needed because the dialog prints its lines through them, and the
  // expected cursor position depends on the font's text height.
  ASSERT_TRUE(OpenMainWindow("Dialog", 200, 100, 0));
  SelectFont("Arial", "ansi", 12, 400, 0, 0);
  EXPECT_EQ(OpenFileDialog(), "");
  // A cancel gives the empty path and only the announcing box.
  ASSERT_EQ(headless::MessageBoxes().size(), 1u) << "no success box after a cancel";
  EXPECT_EQ(headless::MessageBoxes()[0].text, "Function not implemented fully yet !");
  EXPECT_EQ(headless::MessageBoxes()[0].caption, "Vorelunit ");
  EXPECT_EQ(headless::MessageBoxes()[0].flags, MB_OK);
  // The empty path and the error word each took a printed line.
  EXPECT_EQ(TextCursorY(), TextHeight("") + 1 + TextHeight("????????") + 1);
}

TEST(FileNamePart, SplitsAPathByKindWords) {
  struct Case {
    const char* path;
    const char* kind;
    const char* part;
  };
  // Kind words are matched without regard to case. "EXTENSION" and the empty kind give "". Without
  // a dot, EXTENTION returns the whole path and FILENAME returns "", even when the folder name has
  // a dot. Only the last dot splits, and a path without a backslash has no directory. After a
  // trailing backslash the name is empty, and a leading dot leaves an empty name and makes the
  // rest the extension.
  const Case cases[] = {
      {"C:\\a\\b.txt", "directory", "C:\\a\\"},
      {"C:\\a\\b.txt", "DIRECTORY", "C:\\a\\"},
      {"C:\\a\\b.txt", "FILENAME", "b"},
      {"C:\\a\\b.txt", "Extention", "txt"},
      {"C:\\a\\b.txt", "FILENAME+EXTENTION", "b.txt"},
      {"C:\\a\\b.txt", "EXTENSION", ""},
      {"C:\\a\\b.txt", "", ""},
      {"C:\\a\\readme", "EXTENTION", "C:\\a\\readme"},
      {"C:\\a\\readme", "FILENAME", ""},
      {"C:\\a\\readme", "FILENAME+EXTENTION", "readme"},
      {"C:\\a.d\\readme", "EXTENTION", "C:\\a.d\\readme"},
      {"C:\\a.d\\readme", "FILENAME", ""},
      {"b.tar.gz", "FILENAME", "b.tar"},
      {"b.tar.gz", "EXTENTION", "gz"},
      {"b.tar.gz", "DIRECTORY", ""},
      {"C:\\dir\\", "DIRECTORY", "C:\\dir\\"},
      {"C:\\dir\\", "FILENAME+EXTENTION", ""},
      {"C:\\dir\\.hidden", "FILENAME", ""},
      {"C:\\dir\\.hidden", "EXTENTION", "hidden"},
      {"", "EXTENTION", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FileNamePart(c.path, c.kind), c.part) << c.path << " " << c.kind;
  }
}

// Maps drive T: to a fresh temporary folder. dir is declared first, so its path exists when drive
// is built; the members are destroyed in reverse order, so the variable is restored before the
// folder goes.
class ProgramsTest : public ServicesTest {
 protected:
  TempDir dir;
  ScopedEnv drive{"VORELPACK_DRIVE_T", dir.path().c_str()};
};

TEST_F(ProgramsTest, StartProcessRunsInTheProgramsFolderAndWaits) {
  // A path with a blank comes in quotes; the folder is the one inside them.
  const std::pair<const char*, const char*> cases[] = {
      {"T:\\tools\\child.sh", "tools"},
      {"\"T:\\my tools\\child.sh\"", "my tools"},
  };
  for (const auto& [program, folder] : cases) {
    SCOPED_TRACE(program);
    // The script writes its working directory into the file named by its argument. The relative
    // "where.txt" therefore lands in the program's own folder, and the 0.2 s sleep shows that
    // StartProcess returned only after the child ended.
    WriteScript(dir.path() / folder / "child.sh", "sleep 0.2\npwd > \"$1\"\n");
    HANDLE process = StartProcess(program, "where.txt", SW_HIDE, true);
    ASSERT_NE(process, nullptr);
    EXPECT_EQ(ReadFile(dir.path() / folder / "where.txt"), fs::canonical(dir.path() / folder).string() + "\n");
    DWORD code = STILL_ACTIVE;
    EXPECT_TRUE(GetExitCodeProcess(process, &code));
    EXPECT_EQ(code, 0u);
    CloseHandle(process);
  }
  EXPECT_TRUE(headless::MessageBoxes().empty());
}

TEST_F(ProgramsTest, StartProcessWithoutWaitHandsOutARunningProcess) {
  // The script runs in its own folder and blocks until "go" appears there, so it is still running
  // when the exit code is first asked for.
  WriteScript(dir.path() / "wait.sh", "while [ ! -f go ]; do sleep 0.02; done\nexit 5\n");
  HANDLE process = StartProcess("T:\\wait.sh", "", SW_SHOW, false);
  ASSERT_NE(process, nullptr);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(process, &code));
  EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
  WriteFile(dir.path() / "go", "");
  // Once "go" is written the script ends with exit code 5, which the handle reports after the
  // wait.
  EXPECT_EQ(WaitForSingleObject(process, INFINITE), WAIT_OBJECT_0);
  EXPECT_TRUE(GetExitCodeProcess(process, &code));
  EXPECT_EQ(code, 5u);
  CloseHandle(process);
}

TEST_F(ProgramsTest, StartProcessThatFailsSaysSo) {
  // A program that cannot be started gives a null handle and one warning box; the expected text
  // keeps its trailing space.
  EXPECT_EQ(StartProcess("T:\\no such program", "x", SW_SHOW, true), nullptr);
  ASSERT_EQ(headless::MessageBoxes().size(), 1u);
  EXPECT_EQ(headless::MessageBoxes()[0].text, "Could not create process ");
  EXPECT_EQ(headless::MessageBoxes()[0].caption, "Error Creating Process");
  EXPECT_EQ(headless::MessageBoxes()[0].flags, MB_ICONWARNING);
}

TEST_F(ProgramsTest, RunHiddenAndWaitGivesAHiddenChildNoOutput) {
  testing::internal::CaptureStdout();
  // With hiding on, the child's echo is not captured; only the second command, run unhidden,
  // writes "shown" to the captured output.
  EXPECT_TRUE(RunHiddenAndWait("sh -c \"sleep 0.2; echo hidden; echo done > done.txt\"", true));
  EXPECT_TRUE(fs::exists("done.txt")) << "it waited for the end";
  EXPECT_TRUE(RunHiddenAndWait("sh -c \"echo shown\"", false));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "shown\n");
  // A failed start gives false and, unlike StartProcess, shows no box.
  EXPECT_FALSE(RunHiddenAndWait("T:\\no such program", true));
  EXPECT_TRUE(headless::MessageBoxes().empty());
}

TEST_F(ProgramsTest, RunProgramStartsWithoutWaiting) {
  WriteScript(dir.path() / "late.sh", "while [ ! -f go ]; do sleep 0.02; done\necho \"$1\" > ran.txt\n");
  // The quotes make "an argument" a single $1. The script waits for "go", so RunProgram returning
  // before the file exists shows that it did not wait.
  RunProgram("T:\\late.sh \"an argument\"", "minimized");
  EXPECT_FALSE(fs::exists("ran.txt"));
  WriteFile(dir.path() / "go", "");
  ASSERT_TRUE(AppearsWithin(dir.path() / "ran.txt", 10000));
}

// Power: the machine is never touched. The fallback's wait goes through the
// layer's sleep hook, which answers at once here.
class PowerTest : public ServicesTest {
 protected:
  // Replaces the sleep hook with one that records each duration and returns it at once; TearDown
  // puts the saved hook back.
  void SetUp() override {
    ServicesTest::SetUp();
    win32::power::Reset();
    slept.clear();
    savedSleep = win32::beforeSleep;
    win32::beforeSleep = [](DWORD milliseconds) {
      slept.push_back(milliseconds);
      return milliseconds;
    };
  }
  void TearDown() override {
    win32::beforeSleep = savedSleep;
    win32::power::Reset();
    ServicesTest::TearDown();
  }
  // Static, because the hook is a lambda without captures turned into a plain function pointer,
  // which can reach only static state.
  static std::vector<DWORD> slept;
  DWORD (*savedSleep)(DWORD) = nullptr;
  TempDir dir;
  // Drive C: maps to the temporary folder, and VORELPACK_ALLOW_POWER is unset for the test's
  // lifetime, whatever the outer environment holds.
  ScopedEnv drive{"VORELPACK_DRIVE_C", dir.path().c_str()};
  ScopedEnv power{"VORELPACK_ALLOW_POWER", nullptr};
};
std::vector<DWORD> PowerTest::slept;

TEST_F(PowerTest, WithoutTheShutdownProgramTheSystemIsAskedAfterTenSeconds) {
  const std::pair<void (*)(), UINT> cases[] = {
      {ShutdownComputer, EWX_SHUTDOWN | EWX_FORCE},
      {RestartComputer, EWX_REBOOT | EWX_FORCE},
  };
  for (const auto& [call, flags] : cases) {
    SCOPED_TRACE(flags);
    // Each case starts with no recorded requests and no sleeps.
    win32::power::Reset();
    slept.clear();
    call();
    // The fallback sleeps exactly once, for 10000 ms, then makes a single forced request with
    // reason 0, which is not carried out.
    EXPECT_EQ(slept, std::vector<DWORD>{10000});
    ASSERT_EQ(win32::power::Requests().size(), 1u);
    EXPECT_EQ(win32::power::Requests()[0].flags, flags);
    EXPECT_EQ(win32::power::Requests()[0].reason, 0u);
    EXPECT_FALSE(win32::power::Requests()[0].carriedOut);
    // The privilege was given back: asking again fails for want of it.
    EXPECT_FALSE(ExitWindowsEx(flags, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PRIVILEGE_NOT_HELD));
  }
}

TEST_F(PowerTest, TheShutdownProgramIsRunWhenThereIsOne) {
  // A shutdown program placed where the mapped C: drive keeps it. The script writes its arguments,
  // plus echo's newline, into asked.txt beside itself.
  const fs::path program = dir.path() / "Windows" / "System32" / "shutdown.exe";
  WriteScript(program, "echo \"$@\" > \"$(dirname \"$0\")/asked.txt\"\n");
  const std::pair<void (*)(), const char*> cases[] = {{ShutdownComputer, "-s\n"}, {RestartComputer, "-r\n"}};
  for (const auto& [call, arguments] : cases) {
    // The old file is removed so that the poll waits for this call's own answer. The poll is used
    // because the call need not wait for the program.
    fs::remove(program.parent_path() / "asked.txt");
    call();
    ASSERT_TRUE(AppearsWithin(program.parent_path() / "asked.txt", 10000));
    EXPECT_EQ(ReadFile(program.parent_path() / "asked.txt"), arguments);
  }
  // With the program present the fallback is never taken: there is no sleep and no request.
  EXPECT_TRUE(slept.empty());
  EXPECT_TRUE(win32::power::Requests().empty());
}

TEST_F(PowerTest, LogOffIsAForcedLogOffThatStaysInert) {
  // LogOff makes a single request whose flags are EWX_FORCE alone; nothing is carried out and
  // nothing sleeps.
  LogOff();
  ASSERT_EQ(win32::power::Requests().size(), 1u);
  EXPECT_EQ(win32::power::Requests()[0].flags, EWX_FORCE);
  EXPECT_FALSE(win32::power::Requests()[0].carriedOut);
  EXPECT_TRUE(slept.empty());
}

TEST_F(PowerTest, SetPrivilegeKnowsThePrivilegesByName) {
  // With the privilege held, ExitWindowsEx still fails, but with access denied rather than
  // privilege not held. An unknown privilege name gives false.
  EXPECT_TRUE(SetPrivilege("SeShutdownPrivilege", true));
  EXPECT_FALSE(ExitWindowsEx(EWX_SHUTDOWN, 0)) << "inert";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(SetPrivilege("SeShutdownPrivilege", false));
  EXPECT_FALSE(SetPrivilege("SeNoSuchPrivilege", true));
}

TEST_F(ServicesTest, SystemFactsAndTime) {
  EXPECT_EQ(IsSlowMachine(), 0);
  EXPECT_EQ(BootMode(), 0);
  // Starting values lie outside the valid ranges (dayOfWeek -1), so a field that GetDate leaves
  // untouched fails the checks.
  std::int16_t day = 0, dayOfWeek = -1, month = 0, year = 0;
  GetDate(day, dayOfWeek, month, year);
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  EXPECT_EQ(year, local.tm_year + 1900);
  EXPECT_EQ(month, local.tm_mon + 1);
  EXPECT_EQ(day, local.tm_mday);
  // The day of the week counts from Sunday as 0, as tm_wday does.
  EXPECT_EQ(dayOfWeek, local.tm_wday);
  std::int16_t hour = -1, minute = -1, second = -1, millisecond = -1;
  GetTime(hour, minute, second, millisecond);
  EXPECT_TRUE(hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60);
  EXPECT_TRUE(millisecond >= 0 && millisecond < 1000);
  const std::uint32_t before = TickCount();
  Wait(30);
  // The subtraction is unsigned, so the difference stays right even if the tick counter wraps
  // during the wait.
  EXPECT_GE(TickCount() - before, 30u);
}

TEST_F(ServicesTest, DetachConsoleComplainsOnlyWhenItCannot) {
  // The first detach succeeds and shows no box. The second one fails and shows the box checked
  // below, and AllocConsole adds no box of its own.
  DetachConsole();
  EXPECT_TRUE(headless::MessageBoxes().empty());
  DetachConsole();  // there is no console left to free
  AllocConsole();
  ASSERT_EQ(headless::MessageBoxes().size(), 1u);
  EXPECT_EQ(headless::MessageBoxes()[0].text, "Could not free console !");
  EXPECT_EQ(headless::MessageBoxes()[0].caption, "Vorel`s Graphic System Error");
  EXPECT_EQ(headless::MessageBoxes()[0].flags, MB_ICONWARNING);
}

// The clipboard: code page text on our side, UTF-8 on the desktop's.
TEST_F(ServicesTest, ClipboardTextGoesToTheDesktopAndComesBack) {
  struct Case {
    const char* codePage;
    std::string ours;
    std::string desktops;
  };
  // Each case copies text in the process's code page, checks the converted form on the desktop,
  // then pastes the desktop form back to the same bytes. A null code page leaves
  // VORELPACK_CODEPAGE unset.
  const Case cases[] = {
      {nullptr, "plain text", "plain text"},
      {nullptr, "caf\xE9 \x80", "caf\xC3\xA9 \xE2\x82\xAC"},
      {"1253", "\xCA\xE1\xEB\xE7\xEC\xDD\xF1\xE1", "\xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1"},
      {"1252", "\xE1", "\xC3\xA1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.desktops);
    // Declared inside the loop, so each case's code page is restored before the next case.
    ScopedEnv codePage("VORELPACK_CODEPAGE", c.codePage);
    EXPECT_TRUE(CopyToClipboard(c.ours));
    std::string desktop;
    EXPECT_TRUE(headless::DesktopClipboard(&desktop));
    EXPECT_EQ(desktop, c.desktops);
    // An empty desktop clipboard pastes as the empty string.
    headless::SetDesktopClipboard("");
    EXPECT_EQ(PasteFromClipboard(), "");
    headless::SetDesktopClipboard(c.desktops);
    EXPECT_EQ(PasteFromClipboard(), c.ours);
  }
}

TEST_F(ServicesTest, ClipboardTakesAtMost255Characters) {
  std::string text;
  // The text is 300 letters cycling a to z; the round trip keeps only its first 255.
  for (int i = 0; i < 300; ++i) text += static_cast<char>('a' + i % 26);
  EXPECT_TRUE(CopyToClipboard(text));
  EXPECT_EQ(PasteFromClipboard(), text.substr(0, 255));
}

TEST_F(ServicesTest, DesktopTextOutsideTheCodePageBecomesQuestionMarks) {
  headless::SetDesktopClipboard("\xCE\xB1 \xE2\x98\x83 \xFF ok");  // α, a snowman, a byte that is no UTF-8
  // Each character the code page cannot hold becomes one "?", and so does the invalid byte.
  EXPECT_EQ(PasteFromClipboard(), "? ? ? ok");
}

TEST_F(ServicesTest, AClipboardHeldOpenRefusesText) {
  headless::SetDesktopClipboard("before");
  // While the clipboard is held open, a second open fails, copying fails and pasting gives "".
  // Closing works once only, and afterwards the earlier desktop text is still there, so the
  // refused copy changed nothing.
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_FALSE(OpenClipboard(nullptr));
  EXPECT_FALSE(CopyToClipboard("after"));
  EXPECT_EQ(PasteFromClipboard(), "");
  EXPECT_TRUE(CloseClipboard());
  EXPECT_FALSE(CloseClipboard());
  EXPECT_EQ(PasteFromClipboard(), "before");
}

TEST_F(ServicesTest, ClipboardBitmapsStayInTheProcessUntilEmptied) {
  HDC screen = GetDC(nullptr);
  // A 4 × 4 bitmap compatible with the screen.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 4, 4);
  ReleaseDC(nullptr, screen);
  ASSERT_NE(bitmap, nullptr);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_EQ(GetClipboardData(CF_BITMAP), nullptr);
  // SetClipboardData returns the handle it stored, and the same handle comes back from
  // GetClipboardData while the clipboard is open.
  EXPECT_EQ(SetClipboardData(CF_BITMAP, bitmap), bitmap);
  EXPECT_EQ(GetClipboardData(CF_BITMAP), bitmap);
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
  EXPECT_TRUE(CloseClipboard());
  EXPECT_TRUE(CopyToClipboard("text"));  // empties the clipboard first
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_EQ(GetClipboardData(CF_BITMAP), nullptr);
  EXPECT_TRUE(CloseClipboard());
}

TEST(TextHelpers, EqualsRemoveAndNumbers) {
  // Only ASCII letters fold, and a trailing space counts as a difference.
  EXPECT_TRUE(TextEquals("Hello", "hELLO"));
  EXPECT_FALSE(TextEquals("Hello", "Hello "));
  EXPECT_FALSE(TextEquals("\xE1", "\xC1")) << "only ASCII letters fold";
  EXPECT_TRUE(TextEquals("", ""));
  // Every occurrence is removed, and input without the character, or empty input, comes back
  // unchanged.
  EXPECT_EQ(RemoveChar("a-b--c-", '-'), "abc");
  EXPECT_EQ(RemoveChar("abc", 'x'), "abc");
  EXPECT_EQ(RemoveChar("", 'x'), "");
  const std::pair<std::int32_t, const char*> numbers[] = {
      {0, "0"}, {-12, "-12"}, {7, "7"}, {2147483647, "2147483647"}, {-2147483647 - 1, "-2147483648"}};
  for (const auto& [value, text] : numbers) EXPECT_EQ(IntToText(value), text);
}

TEST(SortTexts, SortsByBytesWithPrefixesFirst) {
  // Bytes compare as unsigned, so "Z" (0x5A) comes before "a", "z" comes before "\xE1", and a
  // prefix sorts before the longer text. Duplicates are kept.
  const std::pair<std::vector<std::string>, std::vector<std::string>> cases[] = {
      {{}, {}},
      {{"one"}, {"one"}},
      {{"b", "a"}, {"a", "b"}},
      {{"abc", "ab", "a", ""}, {"", "a", "ab", "abc"}},
      {{"\xE1", "z", "Z", "a"}, {"Z", "a", "z", "\xE1"}},
      {{"b", "a", "b", "a"}, {"a", "a", "b", "b"}},
      {{"e", "d", "c", "b", "a"}, {"a", "b", "c", "d", "e"}},
      {{"a", "b", "c"}, {"a", "b", "c"}},
  };
  // Taken by value, because the cases are const and SortTexts sorts in place.
  for (auto [texts, sorted] : cases) {
    SortTexts(texts);
    EXPECT_EQ(texts, sorted);
  }
}

TEST(SortTexts, AgreesWithAByteOrderSortOnRandomLists) {
  // A fixed seed keeps the lists the same on every run. Each list has 0–39 texts of 0–3 bytes from
  // a high byte, a control byte and two letters; equal texts are identical, so the order of equal
  // items cannot matter.
  std::mt19937 random(12);
  for (int round = 0; round < 200; ++round) {
    std::vector<std::string> texts(random() % 40);
    for (std::string& t : texts) {
      t.resize(random() % 4);
      for (char& c : t) c = static_cast<char>("ab\xE1\x01"[random() % 4]);
    }
    std::vector<std::string> expected = texts;
    std::sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) {
      return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
      });
    });
    SortTexts(texts);
    EXPECT_EQ(texts, expected);
  }
}

}  // namespace
