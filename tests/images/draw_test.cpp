// Drawing pictures onto the headless window: positions, the colour key, the
// buffered forms, tiling, FillImageArea, and pictures that reach past the
// canvas.
#include "ImageTest.h"

namespace {

using imagetest::ImageTest;

// Draws stored pictures onto the headless window and checks, pixel by pixel, where each drawing
// form puts them. The numbered helpers give every pixel of a small picture its own colour, so a
// shift by one column or row fails the check. The cases cover the colour key, the shared buffer
// that BeginBufferedDrawing opens and EndBufferedDrawing closes, tiling steps, FillImageArea,
// unknown names, store rectangles that leave the canvas, and window points past the 32-bit range.
const COLORREF kKey = MakeColor(123, 123, 0);
const COLORREF kRed = MakeColor(255, 0, 0);
const COLORREF kBlue = MakeColor(0, 0, 255);
const COLORREF kBlack = MakeColor(0, 0, 0);

class DrawTest : public ImageTest {
 protected:
  // A picture whose pixel (i, j) has the colour i + 16 j.
  static void MakeNumbered(const std::string& name, int ox, int oy, int w, int h) {
    // The colour stays unique while i is below 16, which every caller keeps: in a 5 × 3 picture
    // the corner (5, 3) is 5 + 48 = 53.
    MakePicture(name, ox, oy, w, h, [](int i, int j) { return static_cast<COLORREF>(i + 16 * j); });
  }
  // True when window pixel (x0 + i, y0 + j) holds the numbered colour for
  // every pixel of a w × h picture.
  static bool ShowsNumbered(int x0, int y0, int w, int h) {
    // Indices start at 1, so a picture drawn at (x0, y0) begins at window pixel (x0 + 1, y0 + 1)
    // and never covers column x0 or row y0.
    for (int i = 1; i <= w; ++i) {
      for (int j = 1; j <= h; ++j) {
        if (WindowPixel(x0 + i, y0 + j) != static_cast<COLORREF>(i + 16 * j)) return false;
      }
    }
    return true;
  }
};

TEST_F(DrawTest, DrawImageCoversColumnsOneToWidthAtZeroZero) {
  SetLoadOrigin(100, 200);
  LoadVpsText("ten", "*id=vps*[LENGTH(10)][BK(255,0,0)][WIDTH(6)]");
  DrawImage("TEN", 0, 0);
  // WindowPicture bounds are inclusive: columns 0..11 and rows 0..7 give 12 characters by 8 lines,
  // and the 10 × 6 picture fills columns 1..10 and rows 1..6 whatever its load origin.
  EXPECT_EQ(WindowPicture(0, 0, 11, 7, kRed),
            "............\n"
            ".##########.\n"
            ".##########.\n"
            ".##########.\n"
            ".##########.\n"
            ".##########.\n"
            ".##########.\n"
            "............\n");
}

TEST_F(DrawTest, EveryPixelLandsWhereItsFormSays) {
  MakeNumbered("N", 30, 40, 5, 3);
  ImageInfo("N", "X");
  // The centred forms are expected at the picture's own CENTERX and CENTERY plus the origin (30,
  // 40) it was made at.
  const int centerX = ImageInfo("N", "CENTERX") + 30;
  const int centerY = ImageInfo("N", "CENTERY") + 40;
  struct Case {
    const char* form;
    void (*draw)();
    int x0, y0;
  };
  // Each case pairs a form with the point whose (x0 + 1, y0 + 1) should hold pixel (1, 1); the
  // lambdas capture nothing, so they convert to the plain function pointer.
  const Case cases[] = {
      {"DrawImage", [] { DrawImage("n", 7, 9); }, 7, 9},
      {"DrawImageBuffered", [] { DrawImageBuffered("n", 7, 9); }, 7, 9},
      {"DrawImageInPlace", [] { DrawImageInPlace("n"); }, 30, 40},
      {"DrawImageCentered", [] { DrawImageCentered("n"); }, centerX, centerY},
      {"DrawImageCenteredBuffered", [] { DrawImageCenteredBuffered("n"); }, centerX, centerY},
      {"DrawImageToBuffer",
       [] {
         BeginBufferedDrawing();
         DrawImageToBuffer("n", 7, 9);
         EndBufferedDrawing();
       },
       7, 9},
  };
  for (const Case& c : cases) {
    // Blackening first stops an earlier case's drawing from satisfying this one.
    FillScreen(kBlack);
    c.draw();
    EXPECT_TRUE(ShowsNumbered(c.x0, c.y0, 5, 3)) << c.form;
    // These three pixels lie just outside the 5 × 3 picture: the corner before it, column x0 + 6
    // after it and row y0 + 4 below it.
    EXPECT_EQ(WindowPixel(c.x0, c.y0), kBlack) << c.form;
    EXPECT_EQ(WindowPixel(c.x0 + 6, c.y0 + 1), kBlack) << c.form;
    EXPECT_EQ(WindowPixel(c.x0 + 1, c.y0 + 4), kBlack) << c.form;
  }
}

TEST_F(DrawTest, TheColourKeyLeavesTheWindowAsItWas) {
  SetTransparentColor(kKey);
  LoadVpsText("keyed", "*id=vps1*[LENGTH(3)][BK(123,123,0)][WIDTH(2)]&c255,0,0p2,1p3,2}");
  // The unary plus turns each lambda into a function pointer, giving the braced list a single
  // element type.
  for (void (*draw)() : {+[] { DrawImage("keyed", 0, 0); }, +[] { DrawImageBuffered("keyed", 0, 0); },
                         +[] {
                           BeginBufferedDrawing();
                           DrawImageToBuffer("keyed", 0, 0);
                           EndBufferedDrawing();
                         }}) {
    FillScreen(kBlue);
    draw();
    // Key-coloured pixels keep the blue beneath, and only the red pixels at window (2, 1) and (3,
    // 2) are drawn.
    EXPECT_EQ(WindowPicture(1, 1, 3, 2, kBlue), "#.#\n##.\n");
    EXPECT_EQ(WindowPicture(1, 1, 3, 2, kRed), ".#.\n..#\n");
  }
  TransparencyOff();
  DrawImage("keyed", 0, 0);
  EXPECT_EQ(WindowPixel(1, 1), kKey);
}

TEST_F(DrawTest, AnUnknownNameDrawsNothingEvenAfterAnotherPicture) {
  MakeNumbered("SHOWN", 0, 0, 4, 4);
  // A found picture is drawn first, so the unknown names are tried after whatever state a
  // successful draw leaves.
  DrawImage("SHOWN", 0, 0);
  FillScreen(kBlack);
  std::vector<std::uint32_t> before = Window();
  DrawImage("MISSING", 0, 0);
  DrawImageBuffered("MISSING", 0, 0);
  DrawImageInPlace("MISSING");
  DrawImageCentered("MISSING");
  DrawImageCenteredBuffered("MISSING");
  TileImage("MISSING");
  TileImageBuffered("MISSING");
  FillImageArea("MISSING", 0, 0, kRed);
  // Every form, tiling and FillImageArea included, must leave the window identical to the
  // snapshot.
  EXPECT_EQ(Window(), before);
}

TEST_F(DrawTest, ThePictureDoesNotShowUntilTheSharedBufferEnds) {
  MakeNumbered("N", 0, 0, 3, 3);
  FillScreen(kBlack);
  BeginBufferedDrawing();
  DrawImageToBuffer("N", 10, 10);
  // Until EndBufferedDrawing the picture exists only in the buffer, whose DC is non-null just
  // between the two calls.
  EXPECT_EQ(WindowPixel(11, 11), kBlack);
  EXPECT_NE(BufferDC(), nullptr);
  EndBufferedDrawing();
  EXPECT_TRUE(ShowsNumbered(10, 10, 3, 3));
  EXPECT_EQ(BufferDC(), nullptr);
}

TEST_F(DrawTest, TilesOverlapByOneColumnAndOneRow) {
  // 3 × 2: red first column, blue elsewhere; a tile steps by 2 across and 1 down.
  LoadVpsText("tile", "*id=vps*[LENGTH(3)][BK(0,0,255)][WIDTH(2)][C(255,0,0)][P(1,1)][P(1,2)]");
  TileImage("TILE");
  // No red falls in rows 0..1 or columns 0..1; red shows only in even columns from 2 and from row
  // 2 down.
  EXPECT_EQ(WindowPicture(0, 0, 8, 3, kRed),
            ".........\n"
            ".........\n"
            "..#.#.#.#\n"
            "..#.#.#.#\n");
  EXPECT_EQ(WindowPixel(0, 0), kBlack);
  EXPECT_EQ(WindowPixel(319, 249), kBlue);
}

TEST_F(DrawTest, TheBufferedTilingIgnoresTheColourKey) {
  SetTransparentColor(kKey);
  LoadVpsText("tile", "*id=vps*[LENGTH(2)][BK(123,123,0)][WIDTH(2)]");
  TileImage("tile");
  // Plain tiling skips key-coloured pixels and leaves the black beneath, while the buffered form
  // copies them and then releases its buffer.
  EXPECT_EQ(WindowPixel(5, 5), kBlack);
  TileImageBuffered("tile");
  EXPECT_EQ(WindowPixel(5, 5), kKey);
  EXPECT_EQ(BufferDC(), nullptr);
}

TEST_F(DrawTest, APictureWhoseTileStepIsZeroIsDrawnOnce) {
  LoadVpsText("dot", "*id=vps*[LENGTH(1)][BK(255,0,0)][WIDTH(1)]");
  TileImage("dot");
  // A 1 × 1 picture steps by zero both ways and is drawn once, at (2, 2), instead of looping or
  // filling the window.
  EXPECT_EQ(WindowPicture(0, 0, 3, 3, kRed), "....\n....\n..#.\n....\n");
  EXPECT_NE(WindowPixel(318, 248), kRed);
  LoadVpsText("column", "*id=vps*[LENGTH(1)][BK(0,0,255)][WIDTH(3)]");
  TileImageBuffered("column");
  // A 1 × 3 column, with a zero step across, is likewise drawn once, over rows 2..4 of column 2.
  EXPECT_EQ(WindowPicture(0, 0, 3, 5, kBlue), "....\n....\n..#.\n..#.\n..#.\n....\n");
  LoadVpsText("none", "*id=vps*[LENGTH(0)][WIDTH(0)]");
  // An empty picture only has to return; nothing is checked.
  TileImage("none");
}

TEST_F(DrawTest, FillImageAreaDrawsOneLinePerColumn) {
  AddImageEntry("AREA", 0, 0, 4, 3);  // SIZEX 3, SIZEY 2
  // With SIZEX 3 and SIZEY 2 at (10, 20), four vertical lines fill columns 11..14, and each covers
  // rows 20 and 21 only.
  FillImageArea("area", 10, 20, kRed);
  EXPECT_EQ(WindowPicture(10, 19, 15, 23, kRed),
            "......\n"
            ".####.\n"
            ".####.\n"
            "......\n"
            "......\n");
}

TEST_F(DrawTest, OnlyCanvasPixelsAreRead) {
  // A rectangle that reaches four columns and two rows past the canvas.
  for (int x = 2345; x <= 2348; ++x) {
    for (int y = 1423; y <= 1424; ++y) SetStorePixel(x, y, kRed);
  }
  // The entry spans store columns 2345..2352 and rows 1423..1426, but only 2345..2348 and
  // 1423..1424 lie on the canvas, so just a 4 × 2 block is drawn.
  AddImageEntry("EDGE", 2344, 1422, 2352, 1426);
  FillScreen(kBlue);
  DrawImage("EDGE", 0, 0);
  EXPECT_EQ(WindowPicture(1, 1, 9, 5, kRed),
            "####.....\n"
            "####.....\n"
            ".........\n"
            ".........\n"
            ".........\n");
  EXPECT_EQ(WindowPicture(1, 1, 9, 5, kBlue),
            "....#####\n"
            "....#####\n"
            "#########\n"
            "#########\n"
            "#########\n");
  // Window column i reads store column i − 3, so store (1, 1) appears at window (4, 4) and points
  // before the canvas are not drawn.
  AddImageEntry("BEFORE", -3, -3, 2, 2);
  SetStorePixel(1, 1, kRed);
  FillScreen(kBlue);
  DrawImage("BEFORE", 0, 0);
  EXPECT_EQ(WindowPicture(1, 1, 6, 6, kRed),
            "......\n"
            "......\n"
            "......\n"
            "...#..\n"
            "......\n"
            "......\n");
}

TEST_F(DrawTest, WindowPointsBeyondThirtyTwoBitsAreLeftOut) {
  MakeNumbered("N", 0, 0, 3, 3);
  FillScreen(kBlack);
  std::vector<std::uint32_t> before = Window();
  // At INT32_MAX − 1, x0 + i passes 32 bits from i = 2; at INT32_MIN every point lies left of and
  // above the window, so neither call changes it.
  DrawImage("N", INT32_MAX - 1, INT32_MAX - 1);
  DrawImage("N", INT32_MIN, INT32_MIN);
  EXPECT_EQ(Window(), before);
}

}  // namespace
