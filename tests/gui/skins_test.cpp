// Skins: the colour and metrics files, the packing of the pictures into the
// image store, the frame metrics and the label colour.
#include "GuiTest.h"
#include "vps.h"

namespace {

namespace fs = std::filesystem;
using guitest::GuiTest;

// Nothing is added to GuiTest; each test sets up the files it reads.
class SkinTest : public GuiTest {};

TEST_F(SkinTest, ColoursFileReplacesDefaultsLineByLine) {
  const COLORREF defaults[GUI_COLOURS] = {
      0,                   RGB(208, 219, 241), RGB(208, 219, 241), RGB(116, 127, 155), RGB(255, 255, 255),
      RGB(0, 0, 255),      RGB(44, 0, 255),    RGB(0, 0, 0),       RGB(255, 255, 255), RGB(255, 0, 0),
      RGB(255, 255, 255),  RGB(192, 192, 192), RGB(0, 0, 0),       RGB(255, 230, 23),  RGB(255, 0, 0),
      RGB(255, 0, 0),      RGB(0, 0, 0)};
  const struct {
    const char* file;  // nullptr: no file
    std::vector<std::pair<int, COLORREF>> changed;
  } cases[] = {
      {nullptr, {}},
      {"Button_Text(10,20,30)", {{12, RGB(10, 20, 30)}}},
      {"Window_Title(255,255)", {{4, RGB(255, 255, 0)}}},
      {"nonsense(1,2,3)\r\nmenu_active_TEXT(7,8,9)\r\n", {{16, RGB(7, 8, 9)}}},
      {"Textbox_In(1,1,1)\nTextbox_In(2,2,2)\n\nComments(x,5,$10)", {{7, RGB(2, 2, 2)}, {10, RGB(0, 5, 16)}}},
      {"Window_Background(1,2,3)\rWindow_Background_Inactive(4,5,6)\rWindow_Border(7,8,9)\rMenu_Active(1,0,0)\r"
       "Textbox_Out(2,0,0)\rTextbox_Text(3,0,0)\rTextbox_Suggestion(4,0,0)\rButton(5,0,0)\r"
       "Button_Active_Text(6,0,0)\rButton_Activated_Text(7,0,0)\rProgressBar(8,0,0)",
       {{1, RGB(1, 2, 3)}, {2, RGB(4, 5, 6)}, {3, RGB(7, 8, 9)}, {5, RGB(1, 0, 0)}, {6, RGB(2, 0, 0)},
        {8, RGB(3, 0, 0)}, {9, RGB(4, 0, 0)}, {11, RGB(5, 0, 0)}, {13, RGB(6, 0, 0)}, {14, RGB(7, 0, 0)},
        {15, RGB(8, 0, 0)}}},
  };
  for (const auto& c : cases) {
    fs::remove("colours.dat");
    if (c.file != nullptr) testsupport::WriteFile("colours.dat", c.file);
    // Filling with 99,99,99 shows that every entry but 0 is reset to its default, even with no
    // file.
    guiState.colours.fill(RGB(99, 99, 99));
    guiState.colours[colour::LABEL] = RGB(5, 5, 5);
    ReadSkinColours();
    COLORREF expected[GUI_COLOURS];
    std::copy(std::begin(defaults), std::end(defaults), expected);
    expected[0] = RGB(5, 5, 5);
    for (const auto& change : c.changed) expected[change.first] = change.second;
    for (int i = 0; i < GUI_COLOURS; ++i) {
      EXPECT_EQ(GuiColour(i), expected[i]) << (c.file ? c.file : "no file") << " entry " << i;
    }
  }
  // Indices outside 0..16 give 0.
  EXPECT_EQ(GuiColour(-1), 0u);
  EXPECT_EQ(GuiColour(17), 0u);
}

TEST_F(SkinTest, ColoursBeforeStartUpAreTheProgramStartOnes) {
  EXPECT_EQ(GuiColour(1), RGB(0, 0, 255));
  EXPECT_EQ(GuiColour(3), RGB(0, 0, 155));
  EXPECT_EQ(GuiColour(5), RGB(0, 0, 155));
  for (int i : {0, 2, 4, 6, 7, 8, 16}) EXPECT_EQ(GuiColour(i), 0u) << i;
  // Before any skin is read, the text box pen is 2.
  EXPECT_EQ(guiState.textboxSize, 2);
}

TEST_F(SkinTest, MetricsFileSetsTheTextBoxPen) {
  const std::pair<const char*, std::int32_t> cases[] = {
      {nullptr, 2}, {"Textbox_Size(5)", 5}, {"Textbox_Size(x)", 0},
      {"other(9)\r\nTEXTBOX_SIZE(3)\r\n", 3}, {"Textbox_Size(4)\r\nTextbox_Size(6)", 6},
  };
  for (const auto& c : cases) {
    fs::remove("metrics.dat");
    if (c.first != nullptr) testsupport::WriteFile("metrics.dat", c.first);
    guiState.textboxSize = 77;
    ReadSkinMetrics();
    EXPECT_EQ(guiState.textboxSize, c.second) << (c.first ? c.first : "no file");
  }
}

TEST_F(SkinTest, HostileSkinFilesStayInsideTheTable) {
  std::string many;
  for (int i = 0; i < 2000; ++i) many += "Button_Text(" + std::string(300, '9') + ",$FFFFFFFF,-2147483648,,,,,,,,,,,,,,,)\r\n";
  many += std::string(100000, '(') + "\n" + std::string(5000, 'x') + std::string("\0\xff\r\n", 4);
  // The last line still takes effect after the junk.
  testsupport::WriteFile("colours.dat", many + "Window_Title(-1,256,2147483647)");
  ReadSkinColours();
  // Components beyond a byte wrap into the next ones; a number too long
  // for 32 bits counts as 0.
  EXPECT_EQ(GuiColour(colour::BUTTON_TEXT), 0xFFFFFF00u);
  EXPECT_EQ(GuiColour(colour::WINDOW_TITLE), 0xFFFFFFFFu);
  testsupport::WriteFile("metrics.dat", many + "Textbox_Size(-2147483648)");
  ReadSkinMetrics();
  EXPECT_EQ(guiState.textboxSize, INT32_MIN);
}

TEST_F(SkinTest, PicturesArePackedInRows) {
  // 1000 × 20 pictures (SIZEX 999, SIZEY 19): two to a row.
  const fs::path skin = folder.path() / "Resources" / "wide";
  guitest::WriteFixtureSkin(skin);
  for (const auto& entry : fs::recursive_directory_iterator(skin)) {
    if (entry.path().extension() == ".vps") {
      testsupport::WriteFile(entry.path(), guitest::PlainVps(1000, 20, RGB(1, 2, 3)));
    }
  }
  guiState.resourcesFolder = folder.path().string() + "/Resources\\";
  guiState.startFolder = CurrentFolder();
  fs::current_path(skin);
  LoadSkinPictures("wide");
  // 36 pictures and no message box: every picture of the skin was found.
  EXPECT_EQ(ImageCount(), 36);
  EXPECT_TRUE(Boxes().empty());
  const struct {
    const char* picture;
    std::int32_t x, y;
  } places[] = {
      {"guiuppercase", 2, 2}, {"guilowercase", 1003, 2}, {"guicontrol", 2, 23}, {"wnddn", 1003, 23},
      {"downleft", 2, 1 + 8 * 21 + 1},  // picture 17 starts row 9
      {"uk", 1003, 1 + 17 * 21 + 1},
  };
  for (const auto& p : places) {
    EXPECT_EQ(ImageInfo(p.picture, "X"), p.x) << p.picture;
    EXPECT_EQ(ImageInfo(p.picture, "Y"), p.y) << p.picture;
    EXPECT_EQ(ImageInfo(p.picture, "SIZEX"), 999) << p.picture;
    EXPECT_EQ(ImageInfo(p.picture, "SIZEY"), 19) << p.picture;
  }
  EXPECT_EQ(LoadOriginX(), 1);
  EXPECT_EQ(LoadOriginY(), 21);
  // The current folder is made the start folder again after loading.
  EXPECT_EQ(CurrentFolder(), guiState.startFolder);
}

TEST_F(SkinTest, RowHeightIsNotResetForANewRow) {
  const fs::path skin = folder.path() / "Resources" / "tall";
  guitest::WriteFixtureSkin(skin);
  // A tall first picture, then wide ones: the second row starts below the
  // tallest picture so far, and so does every later row.
  testsupport::WriteFile(skin / "guiuppercase.vps", guitest::PlainVps(10, 50, RGB(1, 1, 1)));
  for (const char* name : {"guilowercase", "guicontrol", "wnddn", "wndup"}) {
    testsupport::WriteFile(skin / (std::string(name) + ".vps"), guitest::PlainVps(1000, 5, RGB(1, 1, 1)));
  }
  guiState.resourcesFolder = folder.path().string() + "/Resources\\";
  guiState.startFolder = CurrentFolder();
  fs::current_path(skin);
  LoadSkinPictures("tall");
  const struct {
    const char* picture;
    std::int32_t x, y;
  } places[] = {{"guilowercase", 13, 2}, {"guicontrol", 1014, 2}, {"wnddn", 2, 53}, {"wndup", 1003, 53},
                {"wndlt", 2, 104}};
  for (const auto& p : places) {
    EXPECT_EQ(ImageInfo(p.picture, "X"), p.x) << p.picture;
    EXPECT_EQ(ImageInfo(p.picture, "Y"), p.y) << p.picture;
  }
}

TEST_F(SkinTest, FrameMetricsAreTheSharedPiecesSizes) {
  StartWithFixtureSkin();
  const FrameMetrics& f = guiState.frame;
  EXPECT_EQ(std::vector<std::int32_t>({f.minimizeWidth, f.minimizeHeight, f.maximizeWidth, f.maximizeHeight,
                                       f.exitWidth, f.exitHeight, f.titleFillWidth, f.topRightWidth,
                                       f.topRightHeight, f.bottomRightHeight, f.rightEdgeWidth, f.rightEdgeHeight,
                                       f.bottomFillWidth, f.bottomFillHeight}),
            std::vector<std::int32_t>({11, 11, 11, 11, 11, 11, 4, 7, 19, 5, 3, 5, 3, 3}));
}

TEST_F(SkinTest, MissingPicturesAreReportedAndDrawingGoesOn) {
  const fs::path skin = folder.path() / "Resources" / "skin1";
  guitest::WriteFixtureSkin(skin);
  fs::remove(skin / "Window" / "btnexit.vps");
  // The missing picture leaves 35 of 36 in the store and raises one error box naming the file.
  ASSERT_EQ(InitGui(""), "skin1");
  EXPECT_EQ(ImageCount(), 35);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Error|Could not open file btnexit.vps"}));
  // Drawing a frame still runs without the exit picture.
  DrawWindowFrame("t", true, 10, 10, 200, 100);
}

TEST_F(SkinTest, LabelColourChangesOnlyForLabelsAndComments) {
  const struct {
    const char* word;
    bool changes;
  } cases[] = {{"label", true}, {"COMMENT", true}, {"Label", true}, {"BUTTON", false}, {"", false}, {"labels", false}};
  for (const auto& c : cases) {
    guiState.colours[colour::LABEL] = RGB(1, 1, 1);
    SetLabelColour(RGB(9, 8, 7), c.word);
    EXPECT_EQ(GuiColour(colour::LABEL), c.changes ? RGB(9, 8, 7) : RGB(1, 1, 1)) << c.word;
  }
}

}  // namespace
