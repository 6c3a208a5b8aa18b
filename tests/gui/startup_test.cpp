// Start-up: the environment file, the resources folder candidates, the
// choice of skin with its fallback, the failures that end the program, the
// cursor table and the small services.
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "GuiTest.h"
#include "downloads.h"
#include "keys.h"

namespace {

namespace fs = std::filesystem;
using guitest::GuiTest;

// What a command run by the shell prints on standard output.
std::string OutputOf(const std::string& command) {
  // popen runs the command through the shell; if it cannot start, the empty result fails the
  // caller's comparison instead of crashing the test.
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return "";
  std::string output;
  char buffer[4096];
  // Reads 4096-byte chunks until fread returns 0 at end of output, and appends only the n bytes
  // each read produced.
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  // pclose waits for the command to end, so the whole output is collected; the exit status is
  // ignored and only the printed text counts.
  pclose(pipe);
  return output;
}

// Every drive letter of the candidates maps to a folder of the test's own.
class StartupTest : public GuiTest {
 protected:
  // Gives each letter in the list a folder of its own under the test folder and points that
  // letter's variable at it, so drive candidates are made and removed inside the test folder; B is
  // not in the list.
  void SetUp() override {
    GuiTest::SetUp();
    for (char d : std::string("ACDEFGHI")) {
      const fs::path root = folder.path() / "drives" / std::string(1, d);
      fs::create_directories(root);
      // The last argument 1 overwrites a value left by an earlier test or the outside environment.
      setenv(Variable(d).c_str(), root.c_str(), 1);
    }
  }
  void TearDown() override {
    // Unsets the same letters SetUp set, before the base class tears down the folder they point
    // into.
    for (char d : std::string("ACDEFGHI")) unsetenv(Variable(d).c_str());
    GuiTest::TearDown();
  }
  // Builds the variable name by appending the letter, e.g. 'D' gives the prefix followed by D.
  static std::string Variable(char d) { return std::string("VORELPACK_DRIVE_") + d; }
  // Must build the same path SetUp created for the letter, or candidates would be made where the
  // variable does not point.
  fs::path Drive(char d) const { return folder.path() / "drives" / std::string(1, d); }
  // The test folder with one trailing backslash, the form in which the code reports the start
  // folder.
  std::string Start() const { return folder.path().string() + "\\"; }
};

// Traced cases: "SCREENSAVER_TIME(2)" gives 2 × 60000 = 120000, so keywords ignore case; the blank
// line in the second case ends reading before screensaver_time(1); an unknown keyword ends reading
// before skin(x); a repeated skin keeps the last; "skin(a(b)" stops the value at the next bracket;
// 35792 × 60000 = 2147520000 is above INT32_MAX and is held at INT32_MAX.
TEST_F(StartupTest, EnvironmentFileSetsSkinAndDelayUpToTheFirstOtherLine) {
  const struct {
    const char* file;  // nullptr: no file
    const char* skin;
    std::int32_t delay;
  } cases[] = {
      {nullptr, "", 300000},
      {"skin(skin2)\r\n\r\nscreensaver_time(1)\r\n", "skin2", 300000},
      {"screensaver_time(abc)", "", 0},
      {"SCREENSAVER_TIME(2)\nSkin(dark)\n", "dark", 120000},
      {"unknown(1)\r\nskin(x)\r\n", "", 300000},
      {"skin(a)\r\nskin(b)\r\n", "b", 300000},
      {"screensaver_time(35792)\r\nskin(a(b)\r\n", "a", INT32_MAX},  // too many minutes: the longest delay
  };
  // A Resources folder in the start folder makes FindResourcesFolder succeed without drive
  // candidates, so only the reading of the environment file is under test.
  fs::create_directory(folder.path() / "Resources");
  // A long name is read whole, and a binary line ends the reading.
  const std::string longName(5000, 'n');
  // A 5000-letter name must come back whole; the six-byte line holding a NUL and a 0xff byte ends
  // the reading, so the skin(x) after it is never applied.
  testsupport::WriteFile("enviroment.nfo", "skin(" + longName + ")\r\n" + std::string("\0\xff((,,", 6) + "\r\nskin(x)");
  FindResourcesFolder();
  EXPECT_EQ(guiState.environmentSkin, longName);
  for (const auto& c : cases) {
    // fs::remove returns false without throwing when there is no file, so the no-file case really
    // starts with none.
    fs::remove("enviroment.nfo");
    if (c.file != nullptr) testsupport::WriteFile("enviroment.nfo", c.file);
    // Clearing the skin and setting the delay to 1, which no case expects, proves each call writes
    // both fields, including the 300000 default.
    guiState.environmentSkin.clear();
    guiState.screensaverDelay = 1;
    EXPECT_EQ(FindResourcesFolder(), Start() + "Resources\\") << (c.file ? c.file : "no file");
    EXPECT_EQ(guiState.environmentSkin, c.skin) << (c.file ? c.file : "no file");
    EXPECT_EQ(guiState.screensaverDelay, c.delay) << (c.file ? c.file : "no file");
    // Reading the environment file must leave the current folder at the start folder.
    EXPECT_EQ(CurrentFolder(), Start());
  }
  // None of these files, even the unreadable number, shows a message box.
  EXPECT_TRUE(Boxes().empty());
}

// An installed tool's start folder is not the user's to write: without an
// environment file there, the one in the user's settings folder is read.
TEST_F(StartupTest, TheUsersSettingsFolderHoldsTheEnvironmentFileWhenTheStartFolderHasNone) {
  // The settings-folder copy of the environment file, placed under the test folder.
  const fs::path settings = folder.path() / "config" / "vorelpack" / "enviroment.nfo";
  const struct {
    const char* start;     // nullptr: no file in the start folder
    const char* settings;  // nullptr: none in the settings folder
    const char* skin;
    std::int32_t delay;
  } cases[] = {
      {nullptr, "skin(dark)\r\nscreensaver_time(2)\r\n", "dark", 120000},
      {"skin(blue)\r\n", "skin(dark)\r\n", "blue", 300000},
      {"", "skin(dark)\r\n", "", 300000},  // an empty file in the start folder still counts
      {nullptr, nullptr, "", 300000},
  };
  fs::create_directory(folder.path() / "Resources");
  // The third case shows that presence, not content, decides: an empty start-folder file hides the
  // settings file, giving an empty skin and the 300000 default.
  for (const auto& c : cases) {
    // Each failure is labelled with both file contents, since one case differs from another only
    // in them.
    SCOPED_TRACE(std::string(c.start ? c.start : "(none)") + " / " + (c.settings ? c.settings : "(none)"));
    fs::remove("enviroment.nfo");
    // Both copies are removed first, so a case that wants no file sees none left by the previous
    // case.
    fs::remove(settings);
    if (c.start != nullptr) testsupport::WriteFile("enviroment.nfo", c.start);
    if (c.settings != nullptr) testsupport::WriteFile(settings, c.settings);
    // Same reset as in the first test: the delay of 1 proves the call wrote the field.
    guiState.environmentSkin.clear();
    guiState.screensaverDelay = 1;
    EXPECT_EQ(FindResourcesFolder(), Start() + "Resources\\");
    EXPECT_EQ(guiState.environmentSkin, c.skin);
    EXPECT_EQ(guiState.screensaverDelay, c.delay);
  }
  EXPECT_TRUE(Boxes().empty());
}

// CurrentFolder adds a separator only when none ends the path, so the root "/" is not doubled.
TEST_F(StartupTest, CurrentFolderEndsInOneSeparator) {
  EXPECT_EQ(CurrentFolder(), Start());
  // SetCurrentDirectoryA returns true on success; the assertion stops the test before it checks a
  // folder it never entered.
  ASSERT_TRUE(SetCurrentDirectoryA("/"));
  EXPECT_EQ(CurrentFolder(), "/");
  // Goes back into the test folder so later tests and TearDown work where SetUp put them.
  ASSERT_TRUE(SetCurrentDirectoryA(folder.path().c_str()));
}

// Each case makes exactly one candidate, and the array lists them in search order: the path named
// in the environment file, the start folder's Resources, then the same installed path on C, A, F
// and I; drive letters reach the test's folders through the SetUp variables.
TEST_F(StartupTest, CandidatesAreTriedInOrder) {
  const std::string lumora = "\\Program Files\\Lumora\\Resources\\";
  const struct {
    fs::path made;  // the only candidate that exists
    std::string found;
  } cases[] = {
      {Drive('D') / "Res", "D:\\Res\\"},
      {folder.path() / "Resources", Start() + "Resources\\"},
      {Drive('C') / "Program Files/Lumora/Resources", "C:" + lumora},
      {Drive('A') / "Program Files/Lumora/Resources", "A:" + lumora},
      {Drive('F') / "Program Files/Lumora/Resources", "F:" + lumora},
      {Drive('I') / "Program Files/Lumora/Resources", "I:" + lumora},
  };
  testsupport::WriteFile("enviroment.nfo", "enviroment_path(D:\\Res\\)\r\n");
  for (const auto& c : cases) {
    fs::create_directories(c.made);
    EXPECT_EQ(FindResourcesFolder(), c.found);
    // Besides returning the folder, FindResourcesFolder stores it in guiState.resourcesFolder.
    EXPECT_EQ(guiState.resourcesFolder, c.found);
    // Removed after each case so the next case finds only its own candidate.
    fs::remove_all(c.made);
  }
}

// Both folders exist, so the result comes from cutting the named path at its first period,
// "D:\My.Res\" to "D:\My" with no trailing separator, not from a fallback.
TEST_F(StartupTest, APathWithAPeriodIsCutThere) {
  testsupport::WriteFile("enviroment.nfo", "enviroment_path(D:\\My.Res\\)\r\n");
  fs::create_directories(Drive('D') / "My");
  fs::create_directories(Drive('D') / "My.Res");
  EXPECT_EQ(FindResourcesFolder(), "D:\\My");
}

TEST_F(StartupTest, ProgramFolderAndInstalledDataFolderComeLast) {
  // A copy of this program in a folder of the test's own asks for it, so
  // that the folders made beside the program are seen by no other test.
  const fs::path bin = folder.path() / "prefix" / "bin";
  fs::create_directories(bin);
  const fs::path copy = bin / "gui_tests";
  // /proc/self/exe names the running test program; its copy in prefix/bin makes the program folder
  // one that only this test writes into.
  fs::copy_file(fs::read_symlink("/proc/self/exe"), copy);
  // The program folder ends in "/" while the rest of each expected path uses backslashes, the
  // mixed form the program prints.
  const std::string programFolder = bin.string() + "/";
  const struct {
    fs::path made;
    std::string found;
  } cases[] = {
      {bin / "Resources", programFolder + "Resources\\"},
      {folder.path() / "prefix" / "share" / "vorelpack" / "Resources", programFolder + "..\\share\\vorelpack\\Resources\\"},
  };
  for (const auto& c : cases) {
    fs::create_directories(c.made);
    // The copy is run with --find-resources-folder in a separate process; its standard output must
    // be the found path followed by a newline.
    EXPECT_EQ(OutputOf("'" + copy.string() + "' --find-resources-folder"), c.found + "\n");
    fs::remove_all(c.made);
  }
}

// EXPECT_EXIT runs the block in a child process; a PATH with no real folder leaves no opener to
// run, the child must exit with 1, and its standard error must list the folders it looked in.
TEST_F(StartupTest, NoResourcesFolderEndsTheProgramWithStatusOne) {
  // No desktop opener on the path: the second box names the site.
  EXPECT_EXIT(
      {
        setenv("PATH", "/nonexistent", 1);
        FindResourcesFolder();
      },
      testing::ExitedWithCode(1), "no Resources folder found; looked in:\n.*Resources");
}

TEST_F(StartupTest, WithoutResourcesTheDesktopOpenerGetsTheDownloadPage) {
  const fs::path bin = folder.path() / "bin";
  fs::create_directory(bin);
  const fs::path record = folder.path() / "opened.txt";
  // The fake opener writes its first argument to opened.txt; printf '%s' adds no newline, so the
  // record equals the page exactly.
  testsupport::WriteFile(bin / "xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > '" + record.string() + "'\n");
  // Replaces the file's permissions with read, write and execute for the owner so the shell can
  // run the script.
  fs::permissions(bin / "xdg-open", fs::perms::owner_all);
  EXPECT_EXIT(
      {
        setenv("PATH", (bin.string() + ":/usr/bin:/bin").c_str(), 1);
        FindResourcesFolder();
      },
      testing::ExitedWithCode(1), "no Resources folder found");
  // The opener may finish after the child has exited, so this polls up to 50 times at 100 ms, five
  // seconds in all, for the record.
  for (int i = 0; i < 50 && !fs::exists(record); ++i) Sleep(100);
  EXPECT_EQ(testsupport::ReadFile(record), kDownloadPage);
}

class InitGuiTest : public StartupTest {
 protected:
  // Three fixture skins, each with its own Window_Title colour, so the title colour shows which
  // skin InitGui loaded.
  void SetUp() override {
    StartupTest::SetUp();
    guitest::WriteFixtureSkin(folder.path() / "Resources" / "skin1", "Window_Title(1,1,1)\r\n");
    guitest::WriteFixtureSkin(folder.path() / "Resources" / "dark", "Window_Title(2,2,2)\r\n");
    guitest::WriteFixtureSkin(folder.path() / "Resources" / "blue", "Window_Title(3,3,3)\r\n");
  }
};

// Cases: no request uses the environment's skin or skin1; "DEFAULT" also defers to the
// environment; a named skin overrides it; a missing skin falls back to skin1 with the box text
// below.
TEST_F(InitGuiTest, ChoosesTheSkinAndFallsBackToSkin1) {
  const std::string fallback =
      " |Could not find green skin.. \nYou could try to download it from the LUMORA website..\n"
      "Continuing with default skin..";
  const struct {
    const char* environment;
    const char* requested;
    const char* chosen;
    COLORREF title;
    std::vector<std::string> boxes;
  } cases[] = {
      {"", "", "skin1", RGB(1, 1, 1), {}},
      {"skin(dark)", "", "dark", RGB(2, 2, 2), {}},
      {"skin(dark)", "DEFAULT", "dark", RGB(2, 2, 2), {}},
      {"skin(dark)", "blue", "blue", RGB(3, 3, 3), {}},
      {"", "green", "skin1", RGB(1, 1, 1), {fallback}},
  };
  // Every case resets clipboard, headless layer, window, images and GUI state and reopens the main
  // window, so no colour, image or box carries over.
  for (const auto& c : cases) {
    guitest::ForgetClipboard();
    headless::Reset();
    ResetWindowState();
    ResetImageStore();
    ResetGuiState();
    ASSERT_TRUE(OpenMainWindow("VorelPackTool", 320, 250, 0));
    // An empty string still creates the file; as in the settings-folder test, an empty file yields
    // no skin.
    testsupport::WriteFile("enviroment.nfo", c.environment);
    // InitGui must copy the desktop clipboard into the paste buffer, checked below.
    headless::SetDesktopClipboard("pasted");
    EXPECT_EQ(InitGui(c.requested), c.chosen) << c.requested;
    EXPECT_EQ(guiState.requestedSkin, c.requested);
    EXPECT_EQ(GuiColour(colour::WINDOW_TITLE), c.title) << c.requested;
    EXPECT_EQ(Boxes(), c.boxes) << c.requested;
    // These five checks are the same for every case, so they follow from loading any fixture skin
    // and from InitGui leaving the current folder at the start folder.
    EXPECT_EQ(ImageCount(), 36);
    EXPECT_EQ(TransparentColor(), MakeColor(123, 123, 0));
    EXPECT_EQ(guiState.frame.exitWidth, 11);
    EXPECT_EQ(PasteBuffer(), "pasted");
    EXPECT_EQ(CurrentFolder(), Start());
    EXPECT_EQ(guiState.startFolder, Start());
  }
}

// With skin1 gone, a missing skin has no fallback: the program exits with status 1 naming skin1's
// folder.
TEST_F(InitGuiTest, MissingSkin1EndsTheProgramNamingTheFolder) {
  fs::remove_all(folder.path() / "Resources" / "skin1");
  EXPECT_EXIT(InitGui("green"), testing::ExitedWithCode(1), "cannot enter the skin folder .*skin1");
}

// The skin folder exists but its Window subfolder does not; the "." in the pattern matches either
// separator.
TEST_F(InitGuiTest, MissingWindowFolderEndsTheProgramNamingIt) {
  fs::remove_all(folder.path() / "Resources" / "blue" / "Window");
  EXPECT_EXIT(InitGui("blue"), testing::ExitedWithCode(1), "cannot enter the folder .*blue.Window");
}

// Names are matched ignoring case, and "normal" is another name for the arrow; each gives a file
// in Pointers under resourcesFolder.
TEST_F(StartupTest, CursorNamesGiveFilesOfThePointersFolder) {
  guiState.resourcesFolder = "R:\\Res\\";
  const std::pair<const char*, const char*> cases[] = {
      {"ARROW", "Arrow.cur"},   {"normal", "Arrow.cur"}, {"Wait", "Wait.cur"},     {"FORWARD", "Forward.cur"},
      {"right", "Right.cur"},   {"LEFT", "Left.cur"},    {"down", "Down.cur"},     {"UP", "Up.cur"},
      {"select", "Select.cur"}, {"TYPE", "Type.cur"},    {"Magnify", "Magnify.cur"}, {"USE", "Use.cur"},
      {"pick", "Pick.cur"},     {"RING", "Ring.cur"},
  };
  for (const auto& c : cases) EXPECT_EQ(CursorFile(c.first), std::string("R:\\Res\\Pointers\\") + c.second);
  // A name not in the table, such as a path, is returned unchanged, and an empty name stays empty.
  EXPECT_EQ(CursorFile("C:\\x.cur"), "C:\\x.cur");
  EXPECT_EQ(CursorFile(""), "");
  // RememberCursor returns the mapped file and also stores it as the current cursor file.
  EXPECT_EQ(RememberCursor("wait"), "R:\\Res\\Pointers\\Wait.cur");
  EXPECT_EQ(guiState.currentCursorFile, "R:\\Res\\Pointers\\Wait.cur");
}

// UseCursorFile compares with currentCursorFile: the same name makes no layer call, shown by the
// cursor cleared by hand staying nullptr, while a new name, even a missing file, is remembered and
// changes the cursor.
TEST_F(StartupTest, UseCursorFileCallsTheLayerOnlyForANewFile) {
  // The layer's cursor is the system arrow after the first call; a second
  // call with the same file must not change it.
  UseCursorFile("ARROW");
  EXPECT_EQ(guiState.currentCursorFile, "ARROW");
  const HCURSOR arrow = windowState.cursor;
  windowState.cursor = nullptr;
  UseCursorFile("ARROW");
  EXPECT_EQ(windowState.cursor, nullptr);
  UseCursorFile("missing.cur");
  EXPECT_EQ(guiState.currentCursorFile, "missing.cur");
  EXPECT_NE(windowState.cursor, arrow);
}

TEST_F(StartupTest, SettingsOneToSeven) {
  // Index 0 is filler so that defaults[n] is setting n's default for n from 1 to 5.
  const std::int32_t defaults[] = {0, 2, 10, 220, 10, 3};
  for (std::int32_t n = 1; n <= 5; ++n) EXPECT_EQ(GuiSetting(n), defaults[n]) << n;
  // Numbers outside 1 to 7 are set too; the reads of 0, 8 and -1 below give 0, so those sets
  // change nothing readable.
  for (std::int32_t n = -1; n <= 8; ++n) SetGuiSetting(n, 100 + n);
  for (std::int32_t n = 1; n <= 7; ++n) EXPECT_EQ(GuiSetting(n), 100 + n) << n;
  // Settings 6 and 7 are stored as the pointer's x and y.
  EXPECT_EQ(guiState.pointerX, 106);
  EXPECT_EQ(guiState.pointerY, 107);
  EXPECT_EQ(GuiSetting(0), 0);
  EXPECT_EQ(GuiSetting(8), 0);
  EXPECT_EQ(GuiSetting(-1), 0);
  EXPECT_EQ(GuiVersion(), "0.6999");
}

TEST_F(StartupTest, PasteBufferGoesToTheClipboard) {
  SetPasteBuffer("copied");
  EXPECT_EQ(PasteBuffer(), "copied");
  // Copying returns true, and the headless desktop clipboard then holds the paste buffer's text.
  EXPECT_TRUE(CopyPasteBufferToClipboard());
  std::string desktop;
  ASSERT_TRUE(headless::DesktopClipboard(&desktop));
  EXPECT_EQ(desktop, "copied");
}

TEST_F(StartupTest, FileExistsOpensForReading) {
  testsupport::WriteFile("here.txt", "x");
  EXPECT_TRUE(FileExists("here.txt"));
  // Both a name relative to the current folder and the full path find the file.
  EXPECT_TRUE(FileExists(Start() + "here.txt"));
  EXPECT_FALSE(FileExists("gone.txt"));
}

TEST_F(StartupTest, Mp3CodecIsLookedForInTheSystemFolder) {
  // The next message box is answered No, so CheckMp3Codec shows its question and goes on.
  headless::AnswerMessageBox(IDNO);
  CheckMp3Codec();
  EXPECT_EQ(Boxes(), (std::vector<std::string>{
                         "Your computer doesn`t have a required sound codec|Whould you like to install the Advanced "
                         "Fraunhofer codec to be able to hear music"}));
  EXPECT_EQ(headless::MessageBoxes()[0].flags, static_cast<unsigned>(MB_YESNO | MB_ICONQUESTION));
  // System32 on drive C lands in the test folder through the C variable; with the codec file
  // there, the second call shows no box.
  fs::create_directories(Drive('C') / "Windows" / "System32");
  testsupport::WriteFile(Drive('C') / "Windows" / "System32" / "L3codeca.acm", "");
  CheckMp3Codec();
  EXPECT_EQ(Boxes().size(), 1u);
}

TEST_F(StartupTest, Mp3CodecInstallEndsTheProgram) {
  // Answering Yes makes CheckMp3Codec end the program with status 0; the empty pattern accepts any
  // standard error.
  headless::AnswerMessageBox(IDYES);
  EXPECT_EXIT(CheckMp3Codec(), testing::ExitedWithCode(0), "");
}

TEST_F(StartupTest, SessionLogAppendsTwoLines) {
  const std::string session =
      "VorelGUI SESSION START 0.6999------------------\r\nSESSION END---------------------------------\r\n";
  WriteSessionLog();
  EXPECT_EQ(testsupport::ReadFile("VorelGUI_stats.dat"), session);
  // The second call doubles the file, so the log is appended to, not rewritten.
  WriteSessionLog();
  EXPECT_EQ(testsupport::ReadFile("VorelGUI_stats.dat"), session + session);
}

TEST_F(StartupTest, SessionLogThatCannotBeWrittenEndsTheProgram) {
  // A folder with the log's name makes the file impossible to open for writing, and the program
  // exits with status 1 naming it.
  fs::create_directory("VorelGUI_stats.dat");
  EXPECT_EXIT(WriteSessionLog(), testing::ExitedWithCode(1), "cannot write the session log .*VorelGUI_stats.dat");
}

}  // namespace
