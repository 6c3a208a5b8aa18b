// The effects and animation: frame order until a key, scan-line rows,
// smoothing, random darkening with a pinned seed, the erase strips, moving
// with the colour key, and melting down to the saved background.
#include "ImageTest.h"
#include "effects.h"

namespace {

using imagetest::ImageTest;

const COLORREF kBlack = MakeColor(0, 0, 0);
const COLORREF kRed = MakeColor(255, 0, 0);
const COLORREF kKey = MakeColor(123, 123, 0);

class EffectsTest : public ImageTest {
 protected:
  void TearDown() override {
    UnpinRandomSeed();
    ImageTest::TearDown();
  }
  // A soft gradient over the whole window, so that what is restored shows.
  static void PaintBackdrop() {
    for (int x = 0; x < ScreenWidth(); ++x) {
      for (int y = 0; y < ScreenHeight(); ++y) PutPixel(x, y, MakeColor(x % 256, y % 256, 90));
    }
  }
};

TEST_F(EffectsTest, AnimationShowsFramesInTurnUntilAKey) {
  // One input event is taken per key poll: after `moves` pointer moves the
  // key ends the loop, so exactly `moves` frames were shown, the last on top.
  const COLORREF frames[] = {MakeColor(10, 0, 0), MakeColor(20, 0, 0), MakeColor(30, 0, 0)};
  for (int n = 1; n <= 3; ++n) MakeFlat("wave_" + std::to_string(n), 10 * n, 0, 2, 2, frames[n - 1]);
  for (int moves = 1; moves <= 7; ++moves) {
    SCOPED_TRACE(moves);
    FreshWindow();
    for (int i = 0; i < moves; ++i) headless::MovePointer(5 + i, 5);
    headless::PressKey('Q');
    AnimateImage("Wave", 40, 50, 0, 3);
    EXPECT_EQ(WindowPixel(41, 51), frames[(moves - 1) % 3]);
  }
}

TEST_F(EffectsTest, AnimationStepCyclesThroughAllButTheLastFrame) {
  for (int n = 1; n <= 3; ++n) MakeFlat("wave_" + std::to_string(n), 10 * n, 0, 1, 1, MakeColor(n, 0, 0));
  EXPECT_EQ(AnimateImageStep("wave", 0, 0, 0, 1, 3), 2);
  EXPECT_EQ(WindowPixel(1, 1), MakeColor(1, 0, 0));
  EXPECT_EQ(AnimateImageStep("wave", 0, 0, 0, 2, 3), 1);
  EXPECT_EQ(WindowPixel(1, 1), MakeColor(2, 0, 0));
  EXPECT_EQ(AnimateImageStep("wave", 0, 0, 0, 9, 3), 1);  // a missing frame draws nothing
  EXPECT_EQ(WindowPixel(1, 1), MakeColor(2, 0, 0));
}

TEST_F(EffectsTest, ScanLinesRepeatEveryStepPlusOneRows) {
  struct Case {
    int step;
    std::string rows;  // rows 1..10 of the picture, '#' black
  };
  const Case cases[] = {
      {2, "#..#..#..#"},
      {3, "#...#...#."},
      {0, "##########"},
      {-4, "##########"},  // below 0 as 0, instead of walking back up for ever
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    InitImageStore();
    MakeFlat("lines", 50, 60, 3, 10, kRed);
    SetStorePixel(54, 61, kRed);
    DrawScanLines("LINES", c.step);
    std::string rows;
    for (int j = 1; j <= 10; ++j) rows += StorePixel(52, 60 + j) == kBlack ? '#' : '.';
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(StorePixel(54, 61), kRed);  // beside the picture, untouched
    EXPECT_EQ(windowState.lineSettings[2], 1);
  }
}

TEST_F(EffectsTest, ScanLinesOnTheScreenAreLinesOfTheStepsWidth) {
  FillScreen(kRed);
  DrawScanLines("screen", 2);
  // Width 2 covers the row and the one above; rows 1, 4, 7, ... are drawn.
  EXPECT_EQ(WindowPicture(100, 0, 100, 8, kBlack), "#\n#\n.\n#\n#\n.\n#\n#\n.\n");
}

TEST_F(EffectsTest, SmoothingUsesTheRightLowerAndDiagonalNeighbours) {
  // A uniform area is left as it is, on the screen and in the store.
  FillScreen(MakeColor(40, 80, 120));
  const std::vector<std::uint32_t> before = Window();
  SmoothImage("SCREEN");
  EXPECT_EQ(Window(), before);
  EXPECT_EQ(BufferDC(), nullptr);
  MakeFlat("flat", 0, 0, 6, 5, MakeColor(40, 80, 121));
  SmoothImage("flat");
  EXPECT_EQ(StorePicture(1, 1, 6, 5, MakeColor(40, 80, 121)), "######\n######\n######\n######\n######\n");
  // 3 × 3 with one bright pixel: only (1, 1) is visited; each half-sum is 45.
  MakePicture("dot", 20, 0, 3, 3, [](int i, int j) { return i == 1 && j == 1 ? MakeColor(90, 0, 30) : kBlack; });
  SmoothImage("dot");
  EXPECT_EQ(StorePixel(21, 1), MakeColor(45, 0, 15));
  EXPECT_EQ(StorePicture(21, 1, 23, 3, kBlack), ".##\n###\n###\n");
}

TEST_F(EffectsTest, SmoothingTheScreenSoftensAnEdgeFromTheRight) {
  FillScreen(kBlack);
  for (int y = 0; y < ScreenHeight(); ++y) PutPixel(200, y, MakeColor(240, 0, 0));
  SmoothImage("screen");
  EXPECT_EQ(WindowPixel(199, 50), MakeColor(80, 0, 0));   // (120 + 0 + 120) / 3
  EXPECT_EQ(WindowPixel(200, 50), MakeColor(160, 0, 0));  // (120 + 240 + 120) / 3
  EXPECT_EQ(WindowPixel(201, 50), kBlack);
}

TEST_F(EffectsTest, DissolveFollowsTheSeedAndThePercentage) {
  auto blackCount = [](double percent) {
    InitImageStore();
    MakeFlat("p", 0, 0, 20, 20, kRed);
    DissolveToBlack("p", percent);
    int count = 0;
    for (int i = 1; i <= 20; ++i) {
      for (int j = 1; j <= 20; ++j) count += StorePixel(i, j) == kBlack ? 1 : 0;
    }
    return count;
  };
  PinRandomSeed(1234);
  EXPECT_EQ(blackCount(0), 0);
  EXPECT_EQ(blackCount(100), 400);
  const int half = blackCount(50);
  EXPECT_GT(half, 150);
  EXPECT_LT(half, 250);
  const std::string first = StorePicture(1, 1, 20, 20, kBlack);
  blackCount(50);
  EXPECT_EQ(StorePicture(1, 1, 20, 20, kBlack), first);  // pixel for pixel again
  PinRandomSeed(99);
  blackCount(50);
  EXPECT_NE(StorePicture(1, 1, 20, 20, kBlack), first);

  FillScreen(kRed);
  DissolveToBlack("Screen", 100);
  EXPECT_EQ(WindowPixel(1, 1), kBlack);
  EXPECT_EQ(WindowPixel(0, 5), kRed);  // the area starts at (1, 1)
  EXPECT_EQ(WindowPixel(5, 0), kRed);
  EXPECT_EQ(BufferDC(), nullptr);
}

TEST_F(EffectsTest, EraseStripsFollowTheDirection) {
  // SIZEX 3, SIZEY 2 at window (10, 10); lines leave their end point out.
  AddImageEntry("box", 0, 0, 4, 3);
  struct Case {
    int dx, dy;
    std::string picture;  // window columns 8..16, rows 8..15
  };
  const Case cases[] = {
      {3, 0,
       ".........\n"
       ".........\n"
       "..####...\n"
       "..####...\n"
       ".........\n"
       ".........\n"
       ".........\n"
       ".........\n"},
      {-2, 0,
       ".........\n"
       ".........\n"
       "...###...\n"
       "...###...\n"
       ".........\n"
       ".........\n"
       ".........\n"
       ".........\n"},
      {0, 2,
       ".........\n"
       ".........\n"
       "..####...\n"
       "..####...\n"
       "..####...\n"
       ".........\n"
       ".........\n"
       ".........\n"},
      {0, -1,
       ".........\n"
       ".........\n"
       ".........\n"
       ".........\n"
       ".........\n"
       ".........\n"
       ".........\n"
       ".........\n"},
      {0, -3,
       ".........\n"
       ".........\n"
       ".........\n"
       "..####...\n"
       "..####...\n"
       ".........\n"
       ".........\n"
       ".........\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
    FillScreen(kRed);
    EraseImageTrail("box", 10, 10, c.dx, c.dy);
    EXPECT_EQ(WindowPicture(8, 8, 16, 15, kBlack), c.picture);
  }
}

TEST_F(EffectsTest, MoveKeepsTheColourKeyAtTheNewPlace) {
  SetTransparentColor(kKey);
  MakePicture("ship", 0, 0, 3, 3, [](int i, int j) { return i == 2 && j == 2 ? kKey : MakeColor(0, 0, 200); });
  FillScreen(kRed);
  DrawImage("ship", 20, 20);
  MoveImage("ship", 20, 20, 30, 20);
  EXPECT_EQ(WindowPixel(32, 22), kRed);  // the keyed pixel shows what was there
  EXPECT_EQ(WindowPixel(31, 21), MakeColor(0, 0, 200));
  EXPECT_EQ(WindowPixel(33, 23), MakeColor(0, 0, 200));
  EXPECT_EQ(WindowPixel(25, 21), kBlack);  // the strip left behind
}

TEST_F(EffectsTest, MeltingLeavesTheSavedBackgroundBehind) {
  PaintBackdrop();
  const std::vector<std::uint32_t> backdrop = Window();
  // Taller than the window and than the old tables' 400 rows.
  MakePicture("tall", 0, 0, 12, 500, [](int i, int j) { return MakeColor(255, i * 20, j % 256); });
  PinRandomSeed(7);
  MeltImage("tall", 100, 10, 6);
  EXPECT_EQ(Window(), backdrop);
  EXPECT_EQ(TextBackgroundMode(), TRANSPARENT);
}

TEST_F(EffectsTest, MeltingWithoutSpeedLeavesThePictureWhereItWasDrawn) {
  PaintBackdrop();
  MakePicture("p", 0, 0, 5, 4, [](int i, int j) { return MakeColor(200, i * 30, j * 40); });
  DrawImage("p", 60, 70);
  const std::vector<std::uint32_t> drawn = Window();
  MeltImage("p", 60, 70, 0);
  EXPECT_EQ(Window(), drawn);
  MeltImage("p", 60, 70, -5);
  EXPECT_EQ(Window(), drawn);
}

}  // namespace
