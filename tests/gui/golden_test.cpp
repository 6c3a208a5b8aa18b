// Every widget in every value and both window frame styles, drawn with the
// shipped skins, against golden PNGs beside this test.
// VORELPACK_REGENERATE_GOLDEN=1 writes the golden images anew (on purpose only).
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "GuiTest.h"
#include "keys.h"
#include "vps.h"

namespace {

namespace fs = std::filesystem;
using guitest::GuiTest;

class GoldenTest : public GuiTest, public testing::WithParamInterface<const char*> {
 protected:
  // Links the shipped resources under the test's folder as "Resources" so the skin named by the
  // parameter is found there; InitGui must answer with that same skin name, and a mismatch stops
  // the test before anything is drawn.
  void SetUp() override {
    GuiTest::SetUp();
    fs::create_directory_symlink(SHIPPED_RESOURCES_DIR, folder.path() / "Resources");
    ASSERT_EQ(InitGui(GetParam()), GetParam());
    LoadExtraPictures();
    // A cleared background and the text cursor at 0,0 give every golden image the same starting
    // state.
    PaintBackground(0);
    SetTextCursor(0, 0);
  }

  // The large buttons and check boxes, and a two-picture button made of the
  // small check box's pictures.
  void LoadExtraPictures() {
    // The six large pictures go in one row at y 1200, 40 pixels apart from x 1 (btnl1 at 1 … chkl3
    // at 201); the two loaded from bytes follow at 241 and 281.
    const fs::path skin = folder.path() / "Resources" / GetParam();
    SetLoadOrigin(1, 1200);
    // LoadVps is given bare names, so the skin folder is made current for it and the test's own
    // folder is made current again on the way out.
    fs::current_path(skin);
    for (const char* name : {"btnl1", "btnl2", "btnl3", "chkl1", "chkl2", "chkl3"}) {
      LoadVps(name);
      SetLoadOrigin(LoadOriginX() + 40, 1200);
    }
    fs::current_path(folder.path());
    // Each pair gives a new picture name and the skin file whose bytes are loaded under it.
    const std::pair<const char*, const char*> twoPictures[] = {{"tick0", "chks1.vps"}, {"tick1", "chks3.vps"}};
    for (const auto& p : twoPictures) {
      const std::string bytes = testsupport::ReadFile(skin / p.second);
      LoadVpsBytes(p.first, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
      SetLoadOrigin(LoadOriginX() + 40, 1200);
    }
  }

  // Compares the window with "<skin>-<what>.png" in GUI_GOLDEN_DIR, for example
  // "dark-buttons.png", or, when VORELPACK_REGENERATE_GOLDEN is exactly "1", writes that file
  // instead and compares nothing.
  void ExpectGolden(const std::string& what) {
    const std::string name = std::string(GetParam()) + "-" + what + ".png";
    const std::string golden = std::string(GUI_GOLDEN_DIR) + "/" + name;
    const char* regenerate = std::getenv("VORELPACK_REGENERATE_GOLDEN");
    if (regenerate != nullptr && std::string(regenerate) == "1") {
      ASSERT_TRUE(headless::SaveWindowPng(golden));
      return;
    }
    std::vector<std::uint32_t> expected;
    int width = 0, height = 0;
    ASSERT_TRUE(headless::ReadPng(golden, &expected, &width, &height)) << golden;
    int actualWidth = 0, actualHeight = 0;
    const std::vector<std::uint32_t> actual = headless::WindowPixels(&actualWidth, &actualHeight);
    // The sizes must match before the loop, which indexes the golden pixels by the window's pixel
    // count.
    ASSERT_EQ(actualWidth, width);
    ASSERT_EQ(actualHeight, height);
    int different = 0;
    // Every differing pixel counts; there is no tolerance.
    for (std::size_t i = 0; i < actual.size(); ++i) different += actual[i] != expected[i];
    if (different != 0) {
      // This run's image is saved to the temp folder under the golden file's name so the two can
      // be compared, and the failure is non-fatal.
      const std::string saved = (fs::temp_directory_path() / name).string();
      headless::SaveWindowPng(saved);
      ADD_FAILURE() << different << " pixels differ from " << golden << "; this run's image: " << saved;
    }
  }
};

TEST_P(GoldenTest, WindowFramesActiveAndInactiveWithWholeAndShortenedTitles) {
  guiState.activeWindowName = "active";
  const char* longTitle = "Packing the selected folders into one archive";
  // Two windows under the active window's name and two under another name, each once with a short
  // and once with a long title, show both frame styles and whole and shortened titles.
  CreateObject("active", "WINDOW", "Archive", "", "", "", 2, 2, 317, 60);
  CreateObject("active", "WINDOW", longTitle, "", "", "", 2, 64, 317, 122);
  CreateObject("other", "WINDOW", "Settings", "", "", "", 2, 126, 317, 184);
  CreateObject("other", "WINDOW", longTitle, "", "", "", 2, 188, 317, 246);
  DrawAllObjects();
  // No message boxes may be raised, so every picture the frames use was found.
  EXPECT_TRUE(Boxes().empty());
  ExpectGolden("windows");
}

TEST_P(GoldenTest, ButtonsAndCheckBoxesInEveryValue) {
  guiState.activeWindowName = "main";
  CreateObject("main", "WINDOW", "Buttons", "", "", "", 0, 0, 319, 249);
  const char* values[] = {"1", "2", "3", "4"};
  for (int i = 0; i < 4; ++i) {
    CreateObject("c" + std::string(values[i]), "BUTTONC", "Value " + std::string(values[i]), "main", "", "",
                 14 + i * 74, 36, 0, 0);
    // The slot just created is guiState.objectCount, so the value is set on it after CreateObject
    // has set its own.
    guiState.objects[guiState.objectCount].texts[field::VALUE] = values[i];
  }
  for (int i = 0; i < 3; ++i) {
    const std::string v = values[i];
    CreateObject("b" + v, "BUTTON", v, "main", "", "", 14 + i * 30, 76, 0, 0);
    CreateObject("l" + v, "BUTTONL", v, "main", "", "", 110 + i * 42, 70, 0, 0);
    CreateObject("k" + v, "CHECKBOX", v, "main", "", "", 14 + i * 30, 126, 0, 0);
    CreateObject("m" + v, "CHECKBOXL", v, "main", "", "", 110 + i * 42, 120, 0, 0);
  }
  CreateObject("t1", "BUTTONVPS", "tick", "main", "", "", 250, 76, 0, 0);
  CreateObject("t3", "BUTTONVPS", "tick", "main", "", "", 280, 76, 0, 0);
  // Only t3 gets value 3; t1 keeps the value CreateObject gave it.
  guiState.objects[guiState.objectCount].texts[field::VALUE] = "3";
  CreateObject("wide", "BUTTONC", "A caption wider than its button", "main", "", "", 14, 170, 0, 0);
  // X2 is forced to 120 after the size was derived, so the caption is wider than its button.
  guiState.objects[guiState.objectCount].numbers[field::X2] = 120;
  SetKeyboardLayout("greek");
  DrawAllObjects();
  EXPECT_TRUE(Boxes().empty());
  ExpectGolden("buttons");
}

TEST_P(GoldenTest, FieldsLabelsProgressBarsAndIcons) {
  guiState.activeWindowName = "main";
  CreateObject("main", "WINDOW", "Fields", "", "", "", 0, 0, 319, 249);
  // Labels take the comments colour, so label and comment text are drawn alike.
  SetLabelColour(GuiColour(colour::COMMENTS), "LABEL");
  CreateObject("l", "LABEL", "Name:", "main", "", "", 12, 38, 0, 0);
  CreateObject("empty", "TEXTBOX", "", "main", "", "", 60, 34, 150, 0);
  CreateObject("fits", "TEXTBOX", "archive.vrp", "main", "", "", 160, 34, 300, 0);
  CreateObject("long", "TEXTBOX", "a text much longer than the box", "main", "", "", 60, 64, 150, 0);
  CreateObject("pass", "TEXTBOX-PASSWORD", "secret", "main", "", "", 160, 64, 300, 0);
  CreateObject("c", "COMMENT", "A comment in the label colour", "main", "", "", 12, 96, 0, 0);
  // In range, over 100, negative and non-numeric percentages; i%2 picks the column and i/2 the
  // row, so "-5" (i = 3) lies at x 162..300, y 148.
  const char* percents[] = {"0", "50", "150", "-5", "abc"};
  for (int i = 0; i < 5; ++i) {
    CreateObject("p" + std::to_string(i), "PROGRESSBAR", percents[i], "main", "", "", 12 + (i % 2) * 150,
                 120 + (i / 2) * 28, 150 + (i % 2) * 150, 0);
  }
  // The text before the brackets is the label and btnl2 is one of the large pictures loaded in
  // SetUp.
  CreateObject("icon", "ICON", "Archive(btnl2)", "main", "", "", 230, 175, 0, 0);
  SetKeyboardLayout("english");
  DrawAllObjects();
  guiState.focused = FindObject("fits");
  // Drawn after DrawAllObjects so the focus frame lies on top of "fits".
  DrawFocusFrame();
  EXPECT_TRUE(Boxes().empty());
  ExpectGolden("fields");
}

// Every test runs once per shipped skin.
INSTANTIATE_TEST_SUITE_P(ShippedSkins, GoldenTest, testing::Values("skin1", "dark"));

}  // namespace
