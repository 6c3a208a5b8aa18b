/*
 * Gives every test a fresh headless GUI and writes small skins in which each picture is a plain
 * rectangle of one colour. SetUp points the configuration folder at the scratch folder, resets the
 * headless layer, window, image store, picture workspaces and GUI state, then opens a 320 × 250
 * main window. TearDown releases the clipboard and resets the state again. The FixturePictures
 * table feeds both WriteFixtureSkin, which writes each entry as a .vps file through PlainVps, and
 * FixtureColour, which lets a test tell a picture on screen by its colour. LoadExtraPictures
 * switches the working folder to the skin while it loads the extra pictures, then switches it
 * back.
 */
#include "GuiTest.h"

#include <cstdlib>
#include <map>

#include "bmpico.h"
#include "vps.h"

namespace guitest {

namespace {

// One picture of the fixture skin: its file name without .vps, the two sizes passed on to PlainVps
// as length and width, its single colour, and which folder it is written to.
struct FixturePicture {
  const char* name;
  int length, width;
  COLORREF colour;
  bool window;  // in the Window folder
};

// Frame pieces of distinct sizes and colours, so that a misplaced tile shows.
const std::vector<FixturePicture>& FixturePictures() {
  // A function-local static, so the table is built on the first call and the same instance serves
  // both WriteFixtureSkin and FixtureColour.
  static const std::vector<FixturePicture> pictures{
      {"guiuppercase", 8, 8, RGB(10, 10, 10), false},  {"guilowercase", 8, 8, RGB(20, 20, 20), false},
      {"guicontrol", 8, 8, RGB(30, 30, 30), false},    {"wnddn", 8, 8, RGB(40, 40, 40), false},
      {"wndup", 8, 8, RGB(50, 50, 50), false},         {"wndlt", 8, 8, RGB(60, 60, 60), false},
      {"wndrt", 8, 8, RGB(70, 70, 70), false},         {"guishift", 8, 8, RGB(80, 80, 80), false},
      {"guialt", 8, 8, RGB(90, 90, 90), false},        {"guiplus", 8, 8, RGB(100, 100, 100), false},
      {"btns1", 16, 16, RGB(0, 120, 0), false},        {"btns2", 16, 16, RGB(0, 180, 0), false},
      {"btns3", 16, 16, RGB(0, 240, 0), false},        {"chks1", 12, 12, RGB(120, 0, 120), false},
      {"chks2", 12, 12, RGB(180, 0, 180), false},      {"chks3", 12, 12, RGB(240, 0, 240), false},
      {"downleft", 8, 6, RGB(200, 0, 0), true},        {"downmiddle", 4, 4, RGB(0, 0, 200), true},
      {"downright", 8, 6, RGB(200, 200, 0), true},     {"middleleft", 4, 6, RGB(0, 200, 200), true},
      {"middleright", 4, 6, RGB(200, 0, 200), true},   {"upleft", 8, 20, RGB(255, 128, 0), true},
      {"upmiddle2", 5, 20, RGB(0, 128, 255), true},    {"upmiddle", 4, 20, RGB(0, 64, 128), true},
      {"upright", 8, 20, RGB(128, 255, 0), true},      {"uptransection", 6, 20, RGB(128, 0, 255), true},
      {"btnminimize", 12, 12, RGB(250, 250, 250), true}, {"btnmaximize", 12, 12, RGB(240, 240, 240), true},
      {"btnexit", 12, 12, RGB(230, 0, 0), true},       {"up2middle", 4, 20, RGB(64, 64, 64), true},
      {"middle2left", 4, 6, RGB(96, 96, 96), true},    {"up2transection", 6, 20, RGB(32, 32, 32), true},
      {"down2left", 8, 6, RGB(160, 160, 160), true},   {"up2left", 8, 20, RGB(128, 128, 128), true},
      {"gr", 20, 12, RGB(0, 0, 255), false},           {"uk", 20, 12, RGB(255, 0, 0), false},
      {"btnl1", 24, 24, RGB(0, 100, 100), false},      {"btnl2", 24, 24, RGB(0, 150, 150), false},
      {"btnl3", 24, 24, RGB(0, 200, 200), false},      {"chkl1", 18, 18, RGB(100, 100, 0), false},
      {"chkl2", 18, 18, RGB(150, 150, 0), false},      {"chkl3", 18, 18, RGB(200, 200, 0), false},
      {"tw0", 14, 10, RGB(255, 200, 150), false},      {"tw1", 14, 10, RGB(150, 200, 255), false},
  };
  return pictures;
}

}  // namespace

// If the clipboard cannot be opened the function returns without emptying it, so a failure here
// never stops TearDown.
void ForgetClipboard() {
  if (!OpenClipboard(nullptr)) return;
  EmptyClipboard();
  CloseClipboard();
}

void GuiTest::SetUp() {
  // The user's own settings never reach a test.
  setenv("XDG_CONFIG_HOME", (folder.path() / "config").c_str(), 1);
  // Every store is reset before OpenMainWindow, so the new window starts with nothing left over
  // from an earlier test in the same process.
  headless::Reset();
  ResetWindowState();
  ResetImageStore();
  ResetPictureWorkspaces();
  ResetGuiState();
  // A fatal failure here stops the test before its body runs.
  ASSERT_TRUE(OpenMainWindow("VorelPackTool", 320, 250, 0));
}

void GuiTest::TearDown() {
  unsetenv("XDG_CONFIG_HOME");
  // Runs before ResetWindowState, while the window still exists.
  ForgetClipboard();
  ResetGuiState();
  ResetImageStore();
  headless::Reset();
  ResetWindowState();
}

std::vector<std::string> GuiTest::Boxes() {
  std::vector<std::string> shown;
  // Joining caption and text with "|" lets a test compare a whole box against one string literal.
  for (const headless::MessageBoxRecord& box : headless::MessageBoxes()) shown.push_back(box.caption + "|" + box.text);
  return shown;
}

void GuiTest::StartWithFixtureSkin() {
  // The skin is written under Resources/skin1 in the scratch folder, and InitGui("") must choose
  // it and return its name.
  WriteFixtureSkin(folder.path() / "Resources" / "skin1");
  ASSERT_EQ(InitGui(""), "skin1");
}

// For example, PlainVps(8, 6, RGB(200, 0, 0)) gives LENGTH(8), BK(200,0,0) and WIDTH(6): the
// colour is split into its red, green and blue bytes in decimal.
std::string PlainVps(int length, int width, COLORREF colour) {
  return "*id=vps*[LENGTH(" + std::to_string(length) + ")][BK(" + std::to_string(GetRValue(colour)) + "," +
         std::to_string(GetGValue(colour)) + "," + std::to_string(GetBValue(colour)) + ")][WIDTH(" +
         std::to_string(width) + ")]}";
}

// Searches the table linearly by exact name and returns CLR_INVALID for a name that is not in it.
COLORREF FixtureColour(const std::string& picture) {
  for (const FixturePicture& p : FixturePictures()) {
    if (picture == p.name) return p.colour;
  }
  return CLR_INVALID;
}

void WriteFixtureSkin(const std::filesystem::path& skinFolder, const std::string& colours,
                      const std::string& metrics) {
  // Creates the skin folder and its Window subfolder in one call, with no error if they already
  // exist.
  std::filesystem::create_directories(skinFolder / "Window");
  // With the default empty arguments both files are written empty.
  testsupport::WriteFile(skinFolder / "colours.dat", colours);
  testsupport::WriteFile(skinFolder / "metrics.dat", metrics);
  for (const FixturePicture& p : FixturePictures()) {
    // The window flag alone decides the folder, for example Window/upleft.vps but btns1.vps at the
    // top level.
    const std::filesystem::path place = p.window ? skinFolder / "Window" : skinFolder;
    testsupport::WriteFile(place / (std::string(p.name) + ".vps"), PlainVps(p.length, p.width, p.colour));
  }
}

void LoadExtraPictures(const std::filesystem::path& skinFolder) {
  // LoadVps is given bare names, so the working folder must be the skin folder while it runs; the
  // previous folder is restored afterwards.
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(skinFolder);
  SetLoadOrigin(1, 1300);
  for (const char* name : {"btnl1", "btnl2", "btnl3", "chkl1", "chkl2", "chkl3", "tw0", "tw1"}) {
    LoadVps(name);
    // The x of the load origin moves 30 further right after each picture while y stays 1300, so
    // the origins run 1, 31, 61 and so on.
    SetLoadOrigin(LoadOriginX() + 30, 1300);
  }
  std::filesystem::current_path(previous);
}

}  // namespace guitest
