// The shipped resources: the committed files are what the generator makes
// and what the build puts beside the programs; every skin picture loads
// through the .vps reader with the sizes the widget drawing needs, and the
// frame pieces meet their neighbours without a seam; the cursors, the logo
// and the icons read back.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "ImageTest.h"

namespace {

namespace fs = std::filesystem;
using imagetest::ImageTest;

const fs::path kResources = RESOURCES_DIR;

const std::vector<std::string> kSkins = {"skin1", "dark"};

// The skin's pictures in load order; the frame pieces live in Window.
const std::vector<std::string> kTopPictures = {
    "guiuppercase", "guilowercase", "guicontrol", "wnddn", "wndup", "wndlt", "wndrt", "guishift", "guialt",
    "guiplus", "btns1", "btns2", "btns3", "chks1", "chks2", "chks3", "gr", "uk",
    "btnl1", "btnl2", "btnl3", "chkl1", "chkl2", "chkl3"};
const std::vector<std::string> kWindowPictures = {
    "downleft", "downmiddle", "downright", "middleleft", "middleright", "upleft", "upmiddle2", "upmiddle",
    "upright", "uptransection", "btnminimize", "btnmaximize", "btnexit", "up2middle", "middle2left",
    "up2transection", "down2left", "up2left"};

// The committed resources as the generator would write them: the Resources
// folder and the two icons.
std::map<std::string, std::string> CommittedTree(const fs::path& resources, const fs::path& icons) {
  std::map<std::string, std::string> tree;
  for (const auto& [name, bytes] : testsupport::TreeOf(resources)) tree["Resources/" + name] = bytes;
  for (const char* icon : {"vrp.ico", "vrjob.ico"}) tree[icon] = testsupport::ReadFile(icons / icon);
  return tree;
}

std::vector<std::string> Names(const std::map<std::string, std::string>& tree) {
  std::vector<std::string> names;
  for (const auto& entry : tree) names.push_back(entry.first);
  return names;
}

// The files whose bytes differ between two trees with the same names.
std::vector<std::string> Differing(const std::map<std::string, std::string>& a,
                                   const std::map<std::string, std::string>& b) {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : a)
    if (b.count(name) != 0 && b.at(name) != bytes) names.push_back(name);
  return names;
}

TEST(ResourcesTest, CommittedFilesAreWhatTheGeneratorMakes) {
  testsupport::TempDir folder;
  std::string command = std::string("\"") + SKINGEN_PROGRAM + "\" \"" + folder.path().string() + "\"";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::map<std::string, std::string> made = testsupport::TreeOf(folder.path());
  std::map<std::string, std::string> committed = CommittedTree(kResources / "Resources", kResources);
  EXPECT_EQ(Names(made), Names(committed));
  EXPECT_EQ(Differing(made, committed), std::vector<std::string>{});
}

TEST(ResourcesTest, TheBuildPutsThemBesideThePrograms) {
  std::map<std::string, std::string> committed = CommittedTree(kResources / "Resources", kResources);
  std::map<std::string, std::string> copied = CommittedTree(fs::path(BIN_DIR) / "Resources", BIN_DIR);
  EXPECT_EQ(Names(copied), Names(committed));
  EXPECT_EQ(Differing(copied, committed), std::vector<std::string>{});
}

// ---- Skins ----

class SkinTest : public ImageTest, public testing::WithParamInterface<std::string> {
 protected:
  void SetUp() override {
    ImageTest::SetUp();
    SetTransparentColor(MakeColor(123, 123, 0));
    LoadAll();
  }
  fs::path Folder() const { return kResources / "Resources" / GetParam(); }
  // Every picture into the store, each at its own place.
  void LoadAll() {
    int place = 0;
    for (const std::string& name : kTopPictures) LoadAt(Folder(), name, place++);
    for (const std::string& name : kWindowPictures) LoadAt(Folder() / "Window", name, place++);
  }
  static void LoadAt(const fs::path& folder, const std::string& name, int place) {
    fs::current_path(folder);
    SetLoadOrigin(place % 20 * 100, place / 20 * 100);
    LoadVps(name);
  }
  static int W(const std::string& p) { return ImageInfo(p, "SIZEX"); }
  static int H(const std::string& p) { return ImageInfo(p, "SIZEY"); }
  // A column (from the left, 0-based) or a row of a picture's colours.
  static std::vector<COLORREF> Column(const std::string& p, int i, int fromRow = 0) {
    const VPS_INFO& e = imageStore.Directory[LocateImage(p)];
    std::vector<COLORREF> colours;
    for (int y = e.Y1 + 1 + fromRow; y <= e.Y2; ++y) colours.push_back(StorePixel(e.X1 + 1 + i, y));
    return colours;
  }
  static std::vector<COLORREF> Row(const std::string& p, int j, int fromColumn = 0, int count = -1) {
    const VPS_INFO& e = imageStore.Directory[LocateImage(p)];
    std::vector<COLORREF> colours;
    int last = count < 0 ? e.X2 : e.X1 + fromColumn + count;
    for (int x = e.X1 + 1 + fromColumn; x <= last; ++x) colours.push_back(StorePixel(x, e.Y1 + 1 + j));
    return colours;
  }
  static std::vector<COLORREF> LastColumn(const std::string& p) { return Column(p, W(p)); }
  static std::vector<COLORREF> LastRow(const std::string& p) { return Row(p, H(p)); }
};

TEST_P(SkinTest, EveryPictureLoadsAndTheStylesMatchInSize) {
  EXPECT_EQ(Boxes(), std::vector<std::string>{});
  for (const auto& list : {kTopPictures, kWindowPictures})
    for (const std::string& name : list) EXPECT_NE(LocateImage(name), 0) << name;
  const std::vector<std::pair<std::string, std::string>> pairs = {
      {"upleft", "up2left"}, {"upmiddle", "up2middle"}, {"uptransection", "up2transection"},
      {"middleleft", "middle2left"}, {"downleft", "down2left"},
      {"downleft", "downright"}, {"btns1", "btns2"}, {"btns1", "btns3"}, {"btnl1", "btnl3"},
      {"chks1", "chks3"}, {"chkl1", "chkl3"}, {"btnminimize", "btnmaximize"}};
  for (const auto& [a, b] : pairs) {
    EXPECT_EQ(W(a), W(b)) << a << " " << b;
    EXPECT_EQ(H(a), H(b)) << a << " " << b;
  }
  for (const char* piece : {"upleft", "upmiddle", "uptransection", "upmiddle2", "upright"})
    EXPECT_EQ(H(piece), H("upright")) << piece;
  EXPECT_EQ(W("middleleft"), W("middleright"));
}

// The tile counts of the frame drawing leave no gap: the title and bottom
// runs end exactly where the next piece begins, the left edge reaches the
// bottom-left corner and stops above its rounding.
TEST_P(SkinTest, FrameTilesCoverTheFrameWithoutGaps) {
  EXPECT_EQ(W("upmiddle"), 1);
  EXPECT_EQ(W("downmiddle"), 1);
  EXPECT_EQ(H("middleright"), 1);
  EXPECT_GE(2 * H("middleleft") + 2, H("downleft"));
  EXPECT_LE(3 * H("middleleft"), H("downleft") + H("downright") - 4);
}

// The close layer that the window object puts over the exit picture covers
// it exactly: the button run behind the three pictures is as long as the
// pictures with their gaps.
TEST_P(SkinTest, ExitPictureLiesUnderTheCloseLayer) {
  int sum = W("btnminimize") + W("btnmaximize") + W("btnexit");
  int runs = sum / W("upmiddle2") + 3;
  EXPECT_EQ(runs * W("upmiddle2"), sum + 7);
}

// Neighbouring pieces are drawn one column or row over each other, so the
// column they share must hold the same colours in both.
TEST_P(SkinTest, FramePiecesMeetWithoutASeam) {
  for (const auto& style : {std::vector<std::string>{"upleft", "upmiddle", "uptransection", "upmiddle2", "upright"},
                            std::vector<std::string>{"up2left", "up2middle", "up2transection", "upmiddle2", "upright"}}) {
    for (std::size_t i = 0; i + 1 < style.size(); ++i)
      EXPECT_EQ(LastColumn(style[i]), Column(style[i + 1], 0)) << style[i] << " " << style[i + 1];
  }
  for (const char* tile : {"upmiddle", "up2middle", "upmiddle2", "downmiddle"})
    EXPECT_EQ(Column(tile, 0), LastColumn(tile)) << tile;
  for (const char* tile : {"middleleft", "middle2left", "middleright"}) EXPECT_EQ(Row(tile, 0), LastRow(tile)) << tile;
  int edge = W("middleleft") + 1;
  EXPECT_EQ(Row("upleft", H("upleft"), 0, edge), Row("middleleft", 0));
  EXPECT_EQ(Row("up2left", H("up2left"), 0, edge), Row("middle2left", 0));
  EXPECT_EQ(Row("upright", H("upright"), W("upright") - W("middleright"), edge), Row("middleright", 0));
  EXPECT_EQ(Row("downleft", 0, 0, edge), Row("middleleft", 0));
  EXPECT_EQ(Row("downright", 0, W("downright") - W("middleright"), edge), Row("middleright", 0));
  EXPECT_EQ(Column("downleft", W("downleft"), H("downleft") - H("downmiddle")), Column("downmiddle", 0));
  EXPECT_EQ(Column("downright", 0, H("downright") - H("downmiddle")), Column("downmiddle", 0));
}

// The keyboard indicator stands 40 × 20 from the screen's bottom-right
// corner; the held keys sit on a strip 17 pixels high.
TEST_P(SkinTest, IndicatorsFitTheirPlaces) {
  for (const char* p : {"uk", "gr"}) {
    EXPECT_LT(W(p), 40) << p;
    EXPECT_LT(H(p), 20) << p;
  }
  for (const char* p : {"guicontrol", "guishift", "guialt", "guiplus"}) EXPECT_LT(H(p), 17) << p;
}

// Every colour key the skin reader knows, with three numbers each, and the
// text box frame width.
TEST_P(SkinTest, ColoursAndMetricsGiveEveryKey) {
  std::ifstream colours(Folder() / "colours.dat");
  std::map<std::string, int> numbers;
  std::string line;
  while (std::getline(colours, line)) {
    int r = -1, g = -1, b = -1;
    std::size_t open = line.find('(');
    ASSERT_NE(open, std::string::npos) << line;
    ASSERT_EQ(std::sscanf(line.c_str() + open, "(%d,%d,%d)", &r, &g, &b), 3) << line;
    numbers[line.substr(0, open)] = r >= 0 && r < 256 && g >= 0 && g < 256 && b >= 0 && b < 256;
  }
  const std::vector<std::string> keys = {
      "Window_Background", "Window_Background_Inactive", "Window_Border", "Window_Title", "Menu_Active",
      "Textbox_Out", "Textbox_In", "Textbox_Text", "Textbox_Suggestion", "Comments", "Button", "Button_Text",
      "Button_Active_Text", "Button_Activated_Text", "ProgressBar", "Menu_Active_Text"};
  for (const std::string& key : keys) EXPECT_EQ(numbers[key], 1) << key;
  EXPECT_EQ(numbers.size(), keys.size());
  std::string metrics = testsupport::ReadFile(Folder() / "metrics.dat");
  EXPECT_EQ(metrics.rfind("Textbox_Size(", 0), 0u) << metrics;
}

INSTANTIATE_TEST_SUITE_P(BothSkins, SkinTest, testing::ValuesIn(kSkins));

// ---- Cursors, logo, icons ----

class ArtworkTest : public ImageTest {};

// Every cursor of the table reads as a cursor with its hot spot inside the
// picture, clear around the shape (the AND mask) and drawn inside it.
TEST_F(ArtworkTest, CursorsReadWithHotSpotAndMask) {
  for (const char* name : {"Arrow", "Wait", "Forward", "Right", "Left", "Down", "Up", "Select", "Type", "Magnify",
                           "Use", "Pick", "Ring"}) {
    fs::path file = kResources / "Resources" / "Pointers" / (std::string(name) + ".cur");
    HCURSOR cursor = LoadCursorFromFileA(file.string().c_str());
    ASSERT_NE(cursor, nullptr) << name;
    SetCursor(cursor);
    headless::CursorShape shape = headless::CurrentCursor();
    EXPECT_EQ(shape.width, 32) << name;
    EXPECT_EQ(shape.height, 32) << name;
    EXPECT_TRUE(shape.hotX >= 0 && shape.hotX < 32 && shape.hotY >= 0 && shape.hotY < 32) << name;
    int clear = 0, solid = 0;
    for (std::uint32_t p : shape.pixels) clear += (p >> 24) == 0, solid += (p >> 24) == 255;
    EXPECT_GT(clear, 200) << name;
    EXPECT_GT(solid, 60) << name;
    std::string bytes = testsupport::ReadFile(file);
    EXPECT_EQ(bytes.size(), 6u + 16 + 40 + 32 * 32 * 4 + 32 * 4) << name;  // colours and AND mask
    EXPECT_EQ(bytes.substr(0, 4), std::string("\0\0\2\0", 4)) << name;
  }
}

// The arrow and the hand point with the pixel under their hot spot.
TEST_F(ArtworkTest, PointingCursorsHaveTheirHotSpotOnTheShape) {
  for (const char* name : {"Arrow", "Select"}) {
    fs::path file = kResources / "Resources" / "Pointers" / (std::string(name) + ".cur");
    SetCursor(LoadCursorFromFileA(file.string().c_str()));
    headless::CursorShape shape = headless::CurrentCursor();
    std::uint32_t under = shape.pixels[static_cast<std::size_t>(shape.hotY * shape.width + shape.hotX)];
    EXPECT_GT(under >> 24, 128u) << name;
  }
}

// The screensaver places the logo anywhere on the screen, so it must fit
// the tool's 320 × 250 window.
TEST_F(ArtworkTest, LogoFitsTheToolsScreen) {
  fs::current_path(kResources / "Resources");
  SetLoadOrigin(0, 0);
  LoadVps("lumora");
  EXPECT_EQ(Boxes(), std::vector<std::string>{});
  ASSERT_NE(LocateImage("lumora"), 0);
  EXPECT_LT(ImageInfo("lumora", "SIZEX"), 320);
  EXPECT_LT(ImageInfo("lumora", "SIZEY"), 250);
}

// Both icons hold one image per common size; the first, which single-image
// readers take, reads back through the icon reader.
TEST_F(ArtworkTest, IconsHoldEverySizeAndRead) {
  for (const char* icon : {"vrp.ico", "vrjob.ico"}) {
    std::string bytes = testsupport::ReadFile(kResources / icon);
    ASSERT_GE(bytes.size(), 6u);
    std::vector<int> sizes;
    for (std::size_t i = 0; i < static_cast<unsigned char>(bytes[4]); ++i)
      sizes.push_back(static_cast<unsigned char>(bytes[6 + 16 * i]));
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<int>{16, 24, 32, 48, 64, 128})) << icon;
    ReadIconFile((kResources / icon).string());
    EXPECT_TRUE(iconWorkspace.IconOk) << icon;
    EXPECT_EQ(IconWidth(), 48) << icon;
    EXPECT_NE(IconPixel(24, 30), MakeColor(123, 123, 0)) << icon;
  }
}

}  // namespace
