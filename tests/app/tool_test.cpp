// The built tool on the headless backend, driven by a script: its screens,
// the message boxes it shows, the store file it leaves and how it ends.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "AppTest.h"
#include "updatesite.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::WriteFile;

// Centres of the buttons: the first at y = 100, each 24 high and 5 apart.
const char kFirstButton[] = "move 160 112\n";
const char kAboutButton[] = "move 160 140\n";
const char kExitButton[] = "move 160 168\n";
const char kNowhere[] = "move 20 220\n";  // over the window, on no button
const char kWindowExit[] = "move 300 12\n";  // the frame's exit picture

std::string Box(const std::string& text, const char* flags, const char* answer = "OK") {
  return "box caption=\" \" text=\"" + text + "\" flags=" + flags + " answer=" + answer + "\n";
}
const std::string kCreatedBoxes = Box("Created Association .vrp", "0x00000000") +
                                  Box("Created Association .vrjob", "0x00000000");
// The failure boxes keep their first line and tell the reason on a second.
std::string FailedBoxes(const std::string& reason) {
  return Box("Failed creating Association .vrp\\n" + reason, "0x00000000") +
         Box("Failed creating Association .vrjob\\n" + reason, "0x00000000");
}
const std::string kAlreadyBox = Box("Associations already created!", "0x00000040");
const std::string kAboutBox =
    Box(std::string("VorelPack Tool\\nVisit ") + kUpdateSite + " for updates", "0x00000040");
const std::string kCloseQuestion =
    "box caption=\"Closing VorelGUI application\" text=\"Are you sure you want to close this application "
    "?\\nAny unsaved progress will be lost..\" flags=0x00000034 answer=";

class ToolTest : public apptest::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    apptest::PlaceBesideTool(Start());
  }
  fs::path Start() const { return folder.path() / "start"; }
  // The start directory as the tool names it.
  std::string StartDirectory() const { return fs::canonical(Start()).string() + "\\"; }

  // Runs the tool in the start folder with the script; the log it wrote.
  apptest::Run RunTool(const std::string& script, std::vector<std::string> environment = {}) {
    return RunToolIn(Start(), script, std::move(environment));
  }
  apptest::Run RunToolIn(const fs::path& start, const std::string& script, std::vector<std::string> environment) {
    WriteFile(folder.path() / "script.txt", script);
    environment.push_back("VORELPACK_BACKEND=headless");
    environment.push_back("VORELPACK_HEADLESS_SCRIPT=" + (folder.path() / "script.txt").string());
    environment.push_back("VORELPACK_HEADLESS_LOG=" + Log().string());
    return apptest::RunProgram({TOOL_PROGRAM}, start, environment);
  }
  fs::path Log() const { return folder.path() / "log.txt"; }
  std::string Logged() const { return fs::exists(Log()) ? ReadFile(Log()) : ""; }
  fs::path Snapshot(const std::string& name) const { return folder.path() / name; }
};

TEST_F(ToolTest, RegistersBothTypesThenSaysTheyAreThereShowsAboutAndEnds) {
  const apptest::Run run = RunTool(std::string("snapshot associate.png\n") + kFirstButton +
                                   "click\nanswer ok\nanswer ok\n" + kNowhere + "snapshot associations-ok.png\n" +
                                   kFirstButton + "click\nanswer ok\n" + kAboutButton + "click\nanswer ok\n" +
                                   kExitButton + "click\n");
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(Logged(), "snapshot associate.png\n" + kCreatedBoxes + "snapshot associations-ok.png\n" + kAlreadyBox +
                          kAboutBox);
  EXPECT_EQ(ReadFile(Store()), apptest::BothAssociations(StartDirectory()));
  apptest::ExpectGolden(Snapshot("associate.png"), "skin1-associate.png");
  apptest::ExpectGolden(Snapshot("associations-ok.png"), "skin1-associations-ok.png");
}

TEST_F(ToolTest, TheDarkSkinOfTheEnvironmentFileShowsBothScreens) {
  WriteFile(Start() / "enviroment.nfo", "skin(dark)\n");
  const apptest::Run run = RunTool(std::string("snapshot associate.png\n") + kFirstButton +
                                   "click\nanswer ok\nanswer ok\n" + kNowhere + "snapshot associations-ok.png\n" +
                                   kExitButton + "click\n");
  EXPECT_EQ(run.status, 0) << run.errors;
  apptest::ExpectGolden(Snapshot("associate.png"), "dark-associate.png");
  apptest::ExpectGolden(Snapshot("associations-ok.png"), "dark-associations-ok.png");
}

// An installed copy takes its skin from the user's settings folder
// ($XDG_CONFIG_HOME/vorelpack, else ~/.config/vorelpack) when its start
// folder has no environment file; one there still wins.
TEST_F(ToolTest, TheSkinComesFromTheUsersSettingsWhenTheStartFolderHasNoEnvironmentFile) {
  struct Case {
    const char* where;
    fs::path settings;
    const char* startFile;  // nullptr: none
    std::vector<std::string> environment;
    const char* golden;
  };
  const fs::path home = folder.path() / "home";
  const Case cases[] = {
      {"XDG_CONFIG_HOME", folder.path() / "config/vorelpack/enviroment.nfo", nullptr, {}, "dark-associate.png"},
      {"~/.config", home / ".config/vorelpack/enviroment.nfo", nullptr,
       {"XDG_CONFIG_HOME", "HOME=" + home.string()}, "dark-associate.png"},
      {"the start folder's file wins", folder.path() / "config/vorelpack/enviroment.nfo", "skin(skin1)\n", {},
       "skin1-associate.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    fs::remove_all(folder.path() / "config");
    fs::remove_all(home);
    fs::remove(Start() / "enviroment.nfo");
    WriteFile(c.settings, "skin(dark)\n");
    if (c.startFile != nullptr) WriteFile(Start() / "enviroment.nfo", c.startFile);
    const apptest::Run run = RunTool("snapshot associate.png\n" + std::string(kExitButton) + "click\n", c.environment);
    EXPECT_EQ(run.status, 0) << run.errors;
    apptest::ExpectGolden(Snapshot("associate.png"), c.golden);
  }
}

TEST_F(ToolTest, WithOnlyOneTypeRegisteredItOffersToRegisterAndWritesBoth) {
  WriteFile(Store(), std::string(apptest::kStoreHeader) + "[HKEY_CLASSES_ROOT\\.VRP]\n@=\"Another program's\"\n\n");
  const apptest::Run run =
      RunTool(std::string("snapshot associate.png\n") + kFirstButton + "click\nanswer ok\nanswer ok\n" +
              kExitButton + "click\n");
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(Logged(), "snapshot associate.png\n" + kCreatedBoxes);
  // The key keeps the spelling it was first written with.
  std::string expected = apptest::BothAssociations(StartDirectory());
  for (std::size_t at = expected.find("\\.vrp"); at != std::string::npos; at = expected.find("\\.vrp", at + 1)) {
    expected.replace(at, 5, "\\.VRP");
  }
  EXPECT_EQ(ReadFile(Store()), expected);
  apptest::ExpectGolden(Snapshot("associate.png"), "skin1-associate.png");
}

TEST_F(ToolTest, BothTypesRegisteredByAnotherProgramCountAndAreLeftAlone) {
  const std::string other = std::string(apptest::kStoreHeader) + "[HKEY_CLASSES_ROOT\\.vrjob]\n\n" +
                            "[HKEY_CLASSES_ROOT\\.vrp]\n@=\"Another program's\"\n\n";
  WriteFile(Store(), other);
  const apptest::Run run = RunTool(std::string(kNowhere) + "snapshot associations-ok.png\n" + kFirstButton +
                                   "click\nanswer ok\n" + kExitButton + "click\n");
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(Logged(), "snapshot associations-ok.png\n" + kAlreadyBox);
  EXPECT_EQ(ReadFile(Store()), other);
  apptest::ExpectGolden(Snapshot("associations-ok.png"), "skin1-associations-ok.png");
}

// Registrations whose packer is gone are offered again and rewritten: keys
// naming a program that does not exist, and a build folder that was moved
// after it registered itself.
TEST_F(ToolTest, ARegistrationWhosePackerIsGoneIsOfferedAgainAndRewritten) {
  const std::string registerAndEnd =
      std::string("snapshot offered.png\n") + kFirstButton + "click\nanswer ok\nanswer ok\n" + kExitButton + "click\n";
  WriteFile(Store(), apptest::BothAssociations(fs::canonical(folder.path()).string() + "\\gone\\"));
  apptest::Run run = RunTool(registerAndEnd);
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(Logged(), "snapshot offered.png\n" + kCreatedBoxes);
  EXPECT_EQ(ReadFile(Store()), apptest::BothAssociations(StartDirectory()));
  apptest::ExpectGolden(Snapshot("offered.png"), "skin1-associate.png");

  const fs::path moved = folder.path() / "moved";
  const std::string movedDirectory = fs::canonical(folder.path()).string() + "/moved\\";
  fs::rename(Start(), moved);
  run = RunToolIn(moved, registerAndEnd, {});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(Logged(), "snapshot offered.png\n" + kCreatedBoxes);
  EXPECT_EQ(ReadFile(Store()), apptest::BothAssociations(movedDirectory));
  apptest::ExpectGolden(Snapshot("offered.png"), "skin1-associate.png");
}

// The store's folder cannot be made: both writes fail, say why in their
// boxes and on standard error, and the tool goes on.
TEST_F(ToolTest, AStoreThatCannotBeWrittenGivesTheFailureBoxesAndTheToolGoesOn) {
  WriteFile(folder.path() / "store", "a file where the store's folder should be");
  const apptest::Run run = RunTool(std::string(kNowhere) + "snapshot before.png\n" + kFirstButton +
                                   "click\nanswer ok\nanswer ok\n" + kNowhere + "snapshot after.png\n" +
                                   kAboutButton + "click\nanswer ok\n" + kExitButton + "click\n");
  EXPECT_EQ(run.status, 0) << run.errors;
  // The second line names the file concerned and the reason.
  const std::string reason = (folder.path() / "store").string() + ": Access is denied.";
  EXPECT_EQ(Logged(), "snapshot before.png\n" + FailedBoxes(apptest::Escaped(reason)) + "snapshot after.png\n" +
                          kAboutBox);
  for (const char* extension : {".vrp", ".vrjob"}) {
    EXPECT_NE(run.errors.find("VorelPackTool: Failed creating Association " + std::string(extension) + "\n" +
                              reason + "\n"),
              std::string::npos)
        << run.errors;
  }
  EXPECT_FALSE(fs::is_directory(folder.path() / "store"));
  // The screen built anew still offers the registration.
  const std::vector<std::uint32_t> before = apptest::PngPixels(Snapshot("before.png"));
  EXPECT_FALSE(before.empty());
  EXPECT_EQ(apptest::PngPixels(Snapshot("after.png")), before);
}

// Started away from the packer, the tool refuses to register a program that
// is not there, and says which file is missing and where to start instead.
// The box shows the folder's name in the code page of the tool's texts; the
// line on standard error keeps the bytes the file system gave.
TEST_F(ToolTest, WithoutThePackerBesideItTheToolRegistersNothingAndSaysWhatIsMissing) {
  struct Case {
    std::string folder;
    const char* codePage;
    std::string shown;  // the folder's name as the box shows it
  };
  const Case cases[] = {
      {"elsewhere", "1252", "elsewhere"},
      {"Φάκελος", "1253", "\xD6\xDC\xEA\xE5\xEB\xEF\xF2"},
      {"Téléchargements", "1253", "T?l?chargements"},
      {"Téléchargements", "1252", "T\xE9l\xE9" "chargements"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder + " in code page " + c.codePage);
    const fs::path elsewhere = folder.path() / c.folder;
    fs::create_directories(elsewhere);
    fs::copy_file(Start() / "vrp.ico", elsewhere / "vrp.ico", fs::copy_options::overwrite_existing);
    fs::copy_file(Start() / "vrjob.ico", elsewhere / "vrjob.ico", fs::copy_options::overwrite_existing);
    const std::string parent = fs::canonical(folder.path()).string() + "/";
    const std::string missing = parent + c.folder + "\\VorelPack";
    const apptest::Run run =
        RunToolIn(elsewhere,
                  std::string(kNowhere) + "snapshot before.png\n" + kFirstButton + "click\nanswer ok\n" + kNowhere +
                      "snapshot after.png\n" + kExitButton + "click\n",
                  {"VORELPACK_CODEPAGE=" + std::string(c.codePage)});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(Logged(), "snapshot before.png\n" +
                            Box("The packer was not found:\\n" + apptest::Escaped(parent + c.shown + "\\VorelPack") +
                                    "\\nStart VorelPackTool in the folder that holds VorelPack.",
                                "0x00000030") +
                            "snapshot after.png\n");
    EXPECT_NE(run.errors.find("VorelPackTool: The packer was not found:\n" + missing + "\n"), std::string::npos)
        << run.errors;
    EXPECT_FALSE(fs::exists(Store()));
    EXPECT_FALSE(fs::exists(folder.path() / "data"));
    EXPECT_FALSE(fs::exists(folder.path() / "config"));
    // The screen built anew still offers the registration.
    const std::vector<std::uint32_t> before = apptest::PngPixels(Snapshot("before.png"));
    EXPECT_FALSE(before.empty());
    EXPECT_EQ(apptest::PngPixels(Snapshot("after.png")), before);
  }
}

TEST_F(ToolTest, ADamagedStoreFileIsLeftUntouched) {
  const std::string damaged = "Windows Registry Editor Version 5.00\n\n[HKEY_CLASSES_ROOT\\.vrp]\n@=\"unterminated\n";
  WriteFile(Store(), damaged);
  const apptest::Run run =
      RunTool(std::string(kFirstButton) + "click\nanswer ok\nanswer ok\n" + kExitButton + "click\n");
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(Logged(), FailedBoxes(apptest::Escaped(Store().string() +
                                                   ", line 4: a value that cannot be read: "
                                                   "The configuration registry database is corrupt.")));
  EXPECT_EQ(ReadFile(Store()), damaged);
}

// Every way the user ends the tool ends it with status 0; asking to close
// and answering No changes nothing.
// The tool registers the folder it was started in by the bytes the file
// system gave: the store, the desktop entry and the icons name that folder,
// whatever the code page of the tool's texts, and opening an archive through
// the desktop entry extracts it.
TEST_F(ToolTest, AStartFolderNamedOutsideAsciiIsRegisteredAsTheFileSystemNamesIt) {
  struct Case {
    std::string folder;
    const char* codePage;
  };
  const Case cases[] = {
      {"Φάκελος με κενά", "1253"},
      {"Φάκελος", "1252"},
      {"Téléchargements", "1252"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder + " in code page " + c.codePage);
    const fs::path root = folder.path() / c.folder;
    const fs::path start = root / "bin";
    apptest::PlaceBesideTool(start);
    const fs::path data = root / "data";
    const apptest::Run run = RunToolIn(start, std::string(kFirstButton) + "click\nanswer ok\nanswer ok\n" +
                                                  kExitButton + "click\n",
                                       {"VORELPACK_CODEPAGE=" + std::string(c.codePage),
                                        "XDG_DATA_HOME=" + data.string(),
                                        "XDG_CONFIG_HOME=" + (root / "config").string(),
                                        "VORELPACK_REGISTRY=" + (root / "registry.reg").string()});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors.find("desktop"), std::string::npos) << run.errors;
    EXPECT_EQ(Logged(), kCreatedBoxes);
    EXPECT_EQ(ReadFile(root / "registry.reg"), apptest::BothAssociations(fs::canonical(start).string() + "\\"));
    for (const char* type : {"vrp", "vrjob"}) {
      const fs::path icon =
          data / "icons/hicolor/32x32/mimetypes" / ("application-x-vorelpack-" + std::string(type) + ".png");
      EXPECT_FALSE(apptest::PngPixels(icon).empty()) << icon;
    }

    // An archive in a folder of the same name, opened as the desktop opens it.
    const fs::path work = root / "work";
    WriteFile(work / "hello.txt", "hello from the archive\n");
    WriteFile(work / "job.vrjob", "ADDFILE(hello.txt,hello.txt)\nPACK(packed.vrp)\n");
    ASSERT_EQ(apptest::RunProgram({VORELPACK_BINARY, "job.vrjob"}, work, {}).status, 0);
    const fs::path archives = root / c.folder;
    fs::create_directories(archives);
    const fs::path archive = archives / (c.folder + ".vrp");
    fs::rename(work / "packed.vrp", archive);
    const std::vector<std::string> command = apptest::ExecArguments(
        apptest::EntryLine(ReadFile(data / "applications/vorelpack-vrp.desktop"), "Exec"), archive.string());
    ASSERT_FALSE(command.empty());
    const apptest::Run opened = apptest::RunProgram(command, folder.path(), {});
    EXPECT_EQ(opened.status, 0) << opened.output << opened.errors;
    EXPECT_EQ(testsupport::TreeOf(archives),
              (std::map<std::string, std::string>{{c.folder + ".vrp", ReadFile(archive)},
                                                  {"hello.txt", "hello from the archive\n"}}));
  }
}

TEST_F(ToolTest, TheUserEndsTheToolWithStatusZeroEveryWay) {
  struct Case {
    const char* how;
    std::string script;
    std::string log;
  };
  const Case cases[] = {
      {"Exit", std::string(kExitButton) + "click\n", ""},
      {"the window's exit picture", std::string(kWindowExit) + "click\n", ""},
      {"F12, No, then F12, Yes", "key F12\nanswer no\nkey F12\nanswer yes\n",
       kCloseQuestion + "NO\n" + kCloseQuestion + "YES\n"},
      {"closing the window", "close\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    const apptest::Run run = RunTool(c.script);
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(Logged(), c.log);
    EXPECT_FALSE(fs::exists(Store()));
  }
}

TEST_F(ToolTest, AScriptThatIsUsedUpEndsTheWaitingToolWithItsOwnStatus) {
  const apptest::Run run = RunTool(std::string(kAboutButton) + "click\nanswer ok\n");
  EXPECT_EQ(run.status, 3);
  EXPECT_NE(run.errors.find("is used up and the program still waits for input"), std::string::npos) << run.errors;
  EXPECT_EQ(Logged(), kAboutBox + "starved\n");
}

TEST_F(ToolTest, AScriptLineThatIsNoStepIsToldBeforeAnythingRuns) {
  const apptest::Run run = RunTool("move 1\n");
  EXPECT_EQ(run.status, 4);
  EXPECT_NE(run.errors.find("script.txt line 1: move takes 2 arguments"), std::string::npos) << run.errors;
}

TEST_F(ToolTest, WithoutADisplayTheToolEndsAsAFailureWithItsMessage) {
  const apptest::Run run = apptest::RunProgram(
      {TOOL_PROGRAM}, Start(), {"VORELPACK_BACKEND=sdl", "DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.errors.find("Could not register new window"), std::string::npos) << run.errors;
}

}  // namespace
