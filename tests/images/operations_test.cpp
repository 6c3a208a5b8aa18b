// The operations on pictures: colour scaling and its rounding, flips, the
// negative, mean colours, shrinking and its messages, rotation and its gap
// filling, blending, copying.
#include <cmath>

#include "ImageTest.h"
#include "operations.h"

namespace {

using imagetest::ImageTest;

const COLORREF kRed = MakeColor(255, 0, 0);
const COLORREF kBlue = MakeColor(0, 0, 255);
const COLORREF kGrey = MakeColor(90, 90, 90);

class OperationsTest : public ImageTest {
 protected:
  // The row of a picture at store origin (ox, oy) as its pixels' red values.
  static std::vector<int> RedRow(int ox, int oy, int w, int row) {
    std::vector<int> reds;
    for (int i = 1; i <= w; ++i) reds.push_back(ColorRed(StorePixel(ox + i, oy + row)));
    return reds;
  }
  // The window as PrintCentered(text) alone leaves it on a fresh window.
  static std::vector<std::uint32_t> WindowWithOnly(const std::string& text) {
    FreshWindow();
    PrintCentered(text);
    return Window();
  }
};

TEST_F(OperationsTest, ScaleColorsRoundsHalvesToEvenAndClamps) {
  struct Case {
    const char* channel;
    double percent;
    COLORREF before, after;
  };
  const Case cases[] = {
      {"ALL", 50, MakeColor(255, 101, 0), MakeColor(128, 50, 0)},  // 127.5 -> 128, 50.5 -> 50
      {"green", 50, MakeColor(255, 101, 0), MakeColor(255, 50, 0)},
      {"Red", 50, MakeColor(3, 101, 5), MakeColor(2, 101, 5)},     // 1.5 -> 2
      {"BLUE", 50, MakeColor(3, 101, 5), MakeColor(3, 101, 2)},    // 2.5 -> 2
      {"ALL", 300, MakeColor(100, 50, 0), MakeColor(255, 150, 0)},
      {"RED", -20, MakeColor(100, 50, 7), MakeColor(0, 50, 7)},
      {"PURPLE", 50, MakeColor(100, 50, 7), MakeColor(100, 50, 7)},
      {"BLUE", std::nan(""), MakeColor(100, 50, 7), MakeColor(100, 50, 0)},  // no number: as 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.channel) + " " + std::to_string(c.percent));
    InitImageStore();
    MakeFlat("p", 10, 10, 2, 2, c.before);
    SetStorePixel(13, 11, kGrey);  // beside the picture
    ScaleColors("P", c.channel, c.percent);
    EXPECT_EQ(StorePicture(11, 11, 13, 12, c.after), "##.\n##.\n");
    EXPECT_EQ(StorePixel(13, 11), kGrey);
  }
}

TEST_F(OperationsTest, ReplaceColorChangesOnlyThatExactColour) {
  MakePicture("p", 0, 0, 3, 1, [](int i, int) { return i == 2 ? kRed : MakeColor(254, 0, 0); });
  SetStorePixel(4, 1, kRed);
  ReplaceColor("p", kRed, kBlue);
  EXPECT_EQ(StorePicture(1, 1, 4, 1, kBlue), ".#..\n");
  EXPECT_EQ(StorePixel(4, 1), kRed);
}

TEST_F(OperationsTest, FlipsMirrorColumnsAndRowsAroundTheMiddle) {
  struct Case {
    const char* mode;
    int w, h;
    std::vector<int> firstRow;  // red values of row 1 after the flip
    std::vector<int> lastRow;
  };
  // Pixel (i, j) has red 10 j + i.
  const Case cases[] = {
      {"HORIZONTALY", 4, 2, {14, 13, 12, 11}, {24, 23, 22, 21}},
      {"horizontaly", 5, 2, {15, 14, 13, 12, 11}, {25, 24, 23, 22, 21}},
      {"VERTICALY", 3, 3, {31, 32, 33}, {11, 12, 13}},
      {"VERTICALY", 2, 1, {11, 12}, {11, 12}},
      {"SIDEWAYS", 3, 2, {11, 12, 13}, {21, 22, 23}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.w) + "x" + std::to_string(c.h));
    InitImageStore();
    MakePicture("p", 20, 30, c.w, c.h, [](int i, int j) { return MakeColor(10 * j + i, 0, 0); });
    FlipImage("p", c.mode);
    EXPECT_EQ(RedRow(20, 30, c.w, 1), c.firstRow);
    EXPECT_EQ(RedRow(20, 30, c.w, c.h), c.lastRow);
    EXPECT_EQ(StorePixel(20, 31), 0u);
    EXPECT_EQ(StorePixel(21 + c.w, 31), 0u);
  }
}

TEST_F(OperationsTest, ColorTwiceGivesThePictureBack) {
  MakePicture("p", 0, 0, 4, 3, [](int i, int j) { return MakeColor(40 * i, 70 * j, 255 - i * j); });
  FlipImage("p", "COLOR");
  EXPECT_EQ(StorePixel(2, 3), MakeColor(255 - 80, 255 - 210, 255 - (255 - 6)));
  FlipImage("p", "color");
  for (int i = 1; i <= 4; ++i) {
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(StorePixel(i, j), MakeColor(40 * i, 70 * j, 255 - i * j));
  }
}

TEST_F(OperationsTest, AverageColorTruncatesAndAnswersBlackForNoPixels) {
  SetStorePixel(5, 5, MakeColor(0, 0, 0));
  SetStorePixel(6, 5, MakeColor(3, 3, 3));
  SetStorePixel(7, 5, MakeColor(200, 100, 50));
  EXPECT_EQ(AverageColor(7, 5, 7, 5), MakeColor(200, 100, 50));
  EXPECT_EQ(AverageColor(5, 5, 6, 5), MakeColor(1, 1, 1));
  EXPECT_EQ(AverageColor(5, 5, 7, 5), MakeColor(67, 34, 17));
  EXPECT_EQ(AverageColor(6, 5, 5, 5), 0u);  // x2 < x1
  EXPECT_EQ(AverageColor(5, 6, 7, 5), 0u);  // y2 < y1
}

TEST_F(OperationsTest, ResizeToNothingOrLargerOnlyPrintsItsLine) {
  struct Case {
    int w, h;
    const char* line;
  };
  const Case cases[] = {
      {0, 0, "Resize to 0 ?"},
      {10, 0, "Not ready for image to become larger "},  // SIZEX is 9
      {0, 10, "Not ready for image to become larger "},
      {-3, -3, "Resize to 0 ?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line + std::to_string(c.w));
    FreshWindow();
    InitImageStore();
    MakePicture("p", 0, 0, 10, 10, [](int i, int j) { return MakeColor(i, j, 0); });
    ResizeImage("p", c.w, c.h);
    std::vector<std::uint32_t> shown = Window();
    EXPECT_EQ(ImageInfo("p", "SIZEX"), 9);
    EXPECT_EQ(ImageInfo("p", "SIZEY"), 9);
    EXPECT_EQ(StorePixel(10, 10), MakeColor(10, 10, 0));
    EXPECT_EQ(shown, WindowWithOnly(c.line));
  }
}

TEST_F(OperationsTest, ResizeWithOneSideKeepsTheAspectAndAveragesBoxes) {
  // SIZEX 20, SIZEY 10: width 10 gives sx = sy = 2 and height 5. Pixel
  // (i, j) has red i and green j, so a box's mean is its middle.
  MakePicture("p", 100, 50, 21, 11, [](int i, int j) { return MakeColor(i, j, 7); });
  ResizeImage("P", 10, 0);
  EXPECT_EQ(ImageInfo("p", "SIZEX"), 9);
  EXPECT_EQ(ImageInfo("p", "SIZEY"), 4);
  for (int c = 0; c < 10; ++c) {
    for (int r = 0; r < 5; ++r) {
      // Columns 2c + 1 .. 2c + 3 and rows 2r + 1 .. 2r + 3 of the old picture.
      EXPECT_EQ(StorePixel(101 + c, 51 + r), MakeColor(2 * c + 2, 2 * r + 2, 7)) << c << "," << r;
    }
  }
  EXPECT_EQ(StorePixel(111, 51), 0u);  // right of the new width
  EXPECT_EQ(StorePixel(101, 56), 0u);  // below the new height
  EXPECT_EQ(StorePixel(121, 61), 0u);  // the old corner
}

TEST_F(OperationsTest, RotationQualityBoxes) {
  struct Case {
    int asked, kept;
    std::vector<std::string> boxes;
  };
  const Case cases[] = {
      {7, 3,
       {"VpsFiles|A so high Rotation Quality is not supported by this version of VPSFiles , Rotation Quality set to "
        "maximum possible!"}},
      {-1, -1, {"VpsFiles|Wrong Argument For Rotation Quality , Rotation Quality off!"}},
      {0, 0, {}},
      {3, 3, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    FreshWindow();
    SetRotationQuality(c.asked);
    EXPECT_EQ(imageStore.RotationQuality, c.kept);
    EXPECT_EQ(Boxes(), c.boxes);
    for (const headless::MessageBoxRecord& box : headless::MessageBoxes()) EXPECT_EQ(box.flags, MB_ICONINFORMATION);
  }
}

TEST_F(OperationsTest, RotationByZeroDrawsWhatDrawImageDraws) {
  MakePicture("p", 30, 40, 7, 5, [](int i, int j) { return MakeColor(30 * i, 40 * j, 100); });
  DrawImage("p", 12, 17);
  const std::vector<std::uint32_t> drawn = Window();
  for (int quality : {-1, 0, 1, 2, 3}) {
    SCOPED_TRACE(quality);
    FreshWindow();
    imageStore.RotationQuality = quality;
    DrawRotated("p", 12, 17, 0);
    EXPECT_EQ(Window(), drawn);
  }
}

TEST_F(OperationsTest, RotationByNinetyTurnsAboutTheCentreAndFillsGapsByQuality) {
  // 3 × 3, centre (1, 1): pixel (u, v) lands at (x + 2 − v, y + u). Going to
  // the next column the position jumps 2 across, so the quality adds a pixel
  // right of it: nothing, the pixel's colour, or its mean with its right
  // neighbour.
  auto colourOf = [](int u, int v) { return MakeColor(60 * u, 60 * v, 0); };
  struct Case {
    int quality;
    COLORREF gap;  // at (x + 2, y + 2), right of pixel (2, 1)
  };
  const COLORREF untouched = GetPixelColor(52, 72);
  const Case cases[] = {
      {0, untouched},
      {1, colourOf(2, 1)},
      {2, MakeColor(150, 60, 0)},  // (120 + 180) / 2
      {3, MakeColor(150, 60, 0)},
  };
  MakePicture("p", 0, 0, 3, 3, colourOf);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quality);
    imageStore.RotationQuality = c.quality;
    DrawImage("p", 200, 200);  // somewhere else, so that the window is not empty
    DrawRotated("p", 50, 70, 90);
    for (int u = 1; u <= 3; ++u) {
      for (int v = 1; v <= 3; ++v) EXPECT_EQ(WindowPixel(50 + 2 - v, 70 + u), colourOf(u, v)) << u << "," << v;
    }
    EXPECT_EQ(WindowPixel(52, 72), c.gap);
    FreshWindow();
  }
}

TEST_F(OperationsTest, BlendMixesByPercentWithTruncatedProducts) {
  MakeFlat("first", 0, 0, 2, 2, kRed);
  MakeFlat("second", 10, 0, 3, 3, kBlue);
  MakeFlat("target", 20, 0, 2, 2, kGrey);
  BlendImages("first", "second", "target", 30, 0);
  EXPECT_EQ(StorePicture(21, 1, 22, 2, MakeColor(178, 0, 76)), "##\n##\n");
  BlendImages("first", "second", "target", 0, 0);
  EXPECT_EQ(StorePixel(21, 1), kRed);
  BlendImages("first", "second", "target", 100, -5);  // a negative box is 0
  EXPECT_EQ(StorePixel(22, 2), kBlue);
}

TEST_F(OperationsTest, BlendBlursOverTheBoxAndStaysInsideTheTarget) {
  // First: red 0 in column 1, 200 in column 2; box 1 averages columns i and i + 1.
  MakePicture("first", 0, 0, 2, 1, [](int i, int) { return MakeColor(i == 1 ? 0 : 200, 0, 0); });
  MakeFlat("second", 10, 0, 2, 1, 0);
  MakeFlat("target", 20, 0, 1, 1, kGrey);  // smaller than the two inputs
  SetStorePixel(22, 1, kGrey);
  SetStorePixel(21, 2, kGrey);
  BlendImages("first", "second", "target", 0, 1);
  // Box (1, 1)..(2, 2): reds 0, 200 and the two black pixels below: 50.
  EXPECT_EQ(StorePixel(21, 1), MakeColor(50, 0, 0));
  EXPECT_EQ(StorePixel(22, 1), kGrey);
  EXPECT_EQ(StorePixel(21, 2), kGrey);
}

TEST_F(OperationsTest, CopyRegistersTheCopyAndRunsFromTheLeft) {
  MakePicture("abc", 10, 10, 3, 1, [](int i, int) { return MakeColor(i, 0, 0); });
  CopyImage("abc", "copy", 50, 60);
  EXPECT_EQ(ImageInfo("copy", "X"), 50);
  EXPECT_EQ(ImageInfo("copy", "SIZEX"), 2);
  EXPECT_EQ(RedRow(50, 60, 3, 1), (std::vector<int>{1, 2, 3}));
  // One column to the right over itself: each column reads the one just written.
  CopyImage("abc", "shifted", 11, 10);
  EXPECT_EQ(RedRow(10, 10, 4, 1), (std::vector<int>{1, 1, 1, 1}));
  CopyImage("missing", "none", 0, 0);
  EXPECT_EQ(LocateImage("none"), 0);
}

}  // namespace
