// GDI primitives, pixel by pixel, on memory device contexts.
#include <gtest/gtest.h>

#include "Canvas.h"
#include "testapi.h"
#include "windows.h"

using testsupport::Canvas;

namespace {

// Both differ from the Canvas default white background, so Picture can mark them '#' against '.'.
constexpr COLORREF kInk = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);

// Draws with a new pen of the width in kInk, then puts the DC's pen back.
template <typename Draw>
void WithPen(HDC dc, int width, Draw draw) {
  HPEN pen = CreatePen(PS_SOLID, width, kInk);
  HGDIOBJ previous = SelectObject(dc, pen);
  draw();
  // The old pen goes back first because DeleteObject refuses a selected object, which the EXPECT
  // would catch.
  SelectObject(dc, previous);
  EXPECT_TRUE(DeleteObject(pen));
}

// Each LineTo stops one pixel short: (1,1)→(6,1) fills columns 1 to 5, the diagonal (1,2)→(4,5)
// stops at (3,4), and the upward line (7,5)→(7,2) fills rows 5 down to 3.
TEST(Gdi, LinesLeaveOutTheirEndPoint) {
  Canvas canvas(8, 6);
  POINT previous{};
  WithPen(canvas.dc(), 1, [&] {
    MoveToEx(canvas.dc(), 1, 1, nullptr);
    LineTo(canvas.dc(), 6, 1);
    MoveToEx(canvas.dc(), 1, 2, &previous);
    LineTo(canvas.dc(), 4, 5);
    MoveToEx(canvas.dc(), 7, 5, nullptr);
    LineTo(canvas.dc(), 7, 2);
  });
  EXPECT_EQ(previous.x, 6);  // LineTo moved the current position to its end
  EXPECT_EQ(previous.y, 1);
  EXPECT_EQ(canvas.Picture(0, 0, 8, 6, kInk),
            "........\n"
            ".#####..\n"
            ".#......\n"
            "..#....#\n"
            "...#...#\n"
            ".......#\n");
}

// A zero width draws like width one, columns 0 to 3 of row 1; the stock NULL_PEN leaves row 2
// untouched.
TEST(Gdi, PenWidthZeroDrawsOnePixelAndNullPenNothing) {
  Canvas canvas(6, 3);
  WithPen(canvas.dc(), 0, [&] {
    MoveToEx(canvas.dc(), 0, 1, nullptr);
    LineTo(canvas.dc(), 4, 1);
  });
  SelectObject(canvas.dc(), GetStockObject(NULL_PEN));
  MoveToEx(canvas.dc(), 0, 2, nullptr);
  LineTo(canvas.dc(), 5, 2);
  EXPECT_EQ(canvas.Picture(0, 0, 6, 3, kInk), "......\n####..\n......\n");
}

// FillRect covers [left, right) × [top, bottom): box {1,1,4,3} fills columns 1 to 3 of rows 1 and
// 2, and the clipped one only columns 4 and 5 of rows 3 and 4.
TEST(Gdi, FillRectLeavesOutTheRightColumnAndBottomRow) {
  Canvas canvas(6, 5);
  HBRUSH red = CreateSolidBrush(kRed);
  RECT box{1, 1, 4, 3};
  FillRect(canvas.dc(), &box, red);
  RECT backwards{5, 4, 2, 2};  // right < left: nothing
  FillRect(canvas.dc(), &backwards, red);
  RECT beyond{4, 3, 100, 100};  // clipped to the bitmap
  FillRect(canvas.dc(), &beyond, red);
  DeleteObject(red);
  EXPECT_EQ(canvas.Picture(0, 0, 6, 5, kRed),
            "......\n"
            ".###..\n"
            ".###..\n"
            "....##\n"
            "....##\n");
}

// Unlike width one, wide pens reach past both end points: width 3 from x=2 to x=8 covers columns 1
// to 9.
TEST(Gdi, WidePensHaveRoundEndsThatIncludeTheEndPoint) {
  Canvas canvas(12, 14);
  WithPen(canvas.dc(), 3, [&] {
    MoveToEx(canvas.dc(), 2, 3, nullptr);
    LineTo(canvas.dc(), 8, 3);
  });
  WithPen(canvas.dc(), 2, [&] {
    MoveToEx(canvas.dc(), 2, 8, nullptr);
    LineTo(canvas.dc(), 8, 8);
  });
  WithPen(canvas.dc(), 5, [&] {  // a line of no length: a round dot
    MoveToEx(canvas.dc(), 5, 11, nullptr);
    LineTo(canvas.dc(), 5, 11);
  });
  EXPECT_EQ(canvas.Picture(0, 0, 12, 14, kInk),
            "............\n"
            "............\n"
            ".#########..\n"   // width 3: rows 2..4, one pixel of cap at each end
            ".#########..\n"
            ".#########..\n"
            "............\n"
            "............\n"
            ".########...\n"   // width 2: rows 7..8, half a pixel up and left
            ".########...\n"
            "....###.....\n"   // width 5: a round dot around (5, 11)
            "...#####....\n"
            "...#####....\n"
            "...#####....\n"
            "....###.....\n");
}

// The one-pixel ring reaches row and column 15, the right and bottom of the box itself, so the
// picture runs to 16; a total count of 28, the ring's own pixels, shows nothing was drawn
// elsewhere.
TEST(Gdi, ArcWithEqualEndPointsDrawsTheFullCircle) {
  Canvas canvas(21, 21);
  WithPen(canvas.dc(), 1, [&] { Arc(canvas.dc(), 5, 5, 15, 15, 15, 15, 15, 15); });
  EXPECT_EQ(canvas.Picture(5, 5, 16, 16, kInk),
            "...#####...\n"
            "..#.....#..\n"
            ".#.......#.\n"
            "#.........#\n"
            "#.........#\n"
            "#.........#\n"
            "#.........#\n"
            "#.........#\n"
            ".#.......#.\n"
            "..#.....#..\n"
            "...#####...\n");
  EXPECT_EQ(canvas.Count(kInk), 28);
}

TEST(Gdi, ArcOfAWidePenIsARingOfThatWidth) {
  Canvas canvas(31, 31);
  WithPen(canvas.dc(), 3, [&] { Arc(canvas.dc(), 5, 5, 25, 25, 25, 25, 25, 25); });
  // Along the axes the ring covers radius 9 to 11 around (15, 15).
  EXPECT_EQ(canvas.Picture(15, 15, 31, 16, kInk), ".........###....\n");
  // Column 15 from the top has ink at rows 4 to 6, that is 11 to 9 above the centre, matching the
  // row above.
  EXPECT_EQ(canvas.Picture(15, 0, 16, 16, kInk), ".\n.\n.\n.\n#\n#\n#\n.\n.\n.\n.\n.\n.\n.\n.\n.\n");
}

TEST(Gdi, ArcBetweenTwoDirectionsRunsCounterClockwise) {
  Canvas canvas(21, 21);
  // From the right (east) to the top (north): the upper right quarter only.
  WithPen(canvas.dc(), 1, [&] { Arc(canvas.dc(), 5, 5, 15, 15, 20, 10, 10, 0); });
  // Seen from the centre (10,10), the start (20,10) lies east and the end (10,0) north, so the
  // points checked east, north and up-right carry ink while west, south and down-left stay blank.
  EXPECT_EQ(GetPixel(canvas.dc(), 15, 10), kInk);
  EXPECT_EQ(GetPixel(canvas.dc(), 10, 5), kInk);
  EXPECT_EQ(GetPixel(canvas.dc(), 13, 6), kInk);
  EXPECT_NE(GetPixel(canvas.dc(), 5, 10), kInk);
  EXPECT_NE(GetPixel(canvas.dc(), 10, 15), kInk);
  EXPECT_NE(GetPixel(canvas.dc(), 7, 14), kInk);
}

TEST(Gdi, FarAwayShapesAreClippedNotStepped) {
  Canvas canvas(20, 20);
  WithPen(canvas.dc(), 1, [&] {
    MoveToEx(canvas.dc(), -2000000000, -1999999990, nullptr);  // the line y = x + 10
    LineTo(canvas.dc(), 2000000000, 2000000010);
    // A circle of radius 10^9 whose top touches (10, 10).
    Arc(canvas.dc(), 10 - 1000000000, 10, 10 + 1000000000, 2000000010, 0, 0, 0, 0);
  });
  // The end points lie billions of pixels away, yet inside the 20×20 canvas the line y = x + 10
  // passes (5,15), and near the top of the huge circle the ring runs flat along row 10, leaving
  // (15,5) above it blank.
  EXPECT_EQ(GetPixel(canvas.dc(), 5, 15), kInk);
  EXPECT_EQ(GetPixel(canvas.dc(), 0, 10), kInk);
  EXPECT_EQ(GetPixel(canvas.dc(), 15, 10), kInk);
  EXPECT_NE(GetPixel(canvas.dc(), 15, 5), kInk);
  WithPen(canvas.dc(), 7, [&] {
    MoveToEx(canvas.dc(), -2000000000, 3, nullptr);
    LineTo(canvas.dc(), 2000000000, 3);
    Arc(canvas.dc(), -2000000000, -2000000000, 2000000000, 2000000000, 0, 0, 0, 0);
  });
  // (19,0) lies within rows 0 to 6, which the width-7 line along row 3 covers.
  EXPECT_EQ(GetPixel(canvas.dc(), 19, 0), kInk);
}

// Sixteen distinct source colours let each destination pixel tell which source pixel, if any, was
// copied to it; untouched destination pixels keep the Canvas default white.
class BlitTest : public testing::Test {
 protected:
  static COLORREF SourceColour(int x, int y) { return RGB(10 + x * 10, 10 + y * 10, 100); }
  void SetUp() override {
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 4; ++x) SetPixel(source.dc(), x, y, SourceColour(x, y));
    }
  }
  COLORREF At(int x, int y) { return GetPixel(dest.dc(), x, y); }
  Canvas source{4, 4};
  Canvas dest{10, 10};
  const COLORREF white = RGB(255, 255, 255);
};

// With the destination at (-2,-1), dest (0,0) takes source (2,1) and dest (1,2) source (3,3); dest
// (2,0) would need source column 4, past the source, so it stays white.
TEST_F(BlitTest, ClipsAtTheDestinationsTopLeft) {
  EXPECT_TRUE(BitBlt(dest.dc(), -2, -1, 4, 4, source.dc(), 0, 0, SRCCOPY));
  EXPECT_EQ(At(0, 0), SourceColour(2, 1));
  EXPECT_EQ(At(1, 2), SourceColour(3, 3));
  EXPECT_EQ(At(2, 0), white);
  EXPECT_EQ(At(0, 3), white);
}

// Source origin (-1,-1) holds no pixel, so dest (5,5) and (6,5) stay white and (6,6) gets source
// (0,0); the 4-wide destination ends at column 8, leaving (9,9) white.
TEST_F(BlitTest, ClipsAtTheSourcesTopLeft) {
  BitBlt(dest.dc(), 5, 5, 4, 4, source.dc(), -1, -1, SRCCOPY);
  EXPECT_EQ(At(5, 5), white);
  EXPECT_EQ(At(6, 5), white);
  EXPECT_EQ(At(6, 6), SourceColour(0, 0));
  EXPECT_EQ(At(8, 8), SourceColour(2, 2));
  EXPECT_EQ(At(9, 9), white);
}

TEST_F(BlitTest, ClipsAtBothBottomRightEdges) {
  BitBlt(dest.dc(), 8, 8, 4, 4, source.dc(), 0, 0, SRCCOPY);
  EXPECT_EQ(At(8, 8), SourceColour(0, 0));
  EXPECT_EQ(At(9, 9), SourceColour(1, 1));
  // Starting at source (2,2) leaves only source columns and rows 2 and 3, so only dest columns 0–1
  // of rows 5–6 change.
  BitBlt(dest.dc(), 0, 5, 4, 4, source.dc(), 2, 2, SRCCOPY);
  EXPECT_EQ(At(0, 5), SourceColour(2, 2));
  EXPECT_EQ(At(1, 6), SourceColour(3, 3));
  EXPECT_EQ(At(2, 5), white);
  EXPECT_EQ(At(0, 7), white);
}

// Rows 0 to 2 move down to rows 1 to 3 within one bitmap; row 3 ending with old row 2 shows the
// source was read before being overwritten, where a top-down row-by-row copy would spread row 0
// everywhere.
TEST_F(BlitTest, CopiesWithinOneBitmapWhenTheAreasOverlap) {
  BitBlt(source.dc(), 0, 1, 4, 3, source.dc(), 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(source.dc(), 2, 0), SourceColour(2, 0));
  EXPECT_EQ(GetPixel(source.dc(), 2, 1), SourceColour(2, 0));
  EXPECT_EQ(GetPixel(source.dc(), 2, 3), SourceColour(2, 2));
}

// Reads and writes outside the 5×4 bitmap, or with no DC, answer CLR_INVALID or false; one red
// pixel in the count shows the refused writes drew nothing.
TEST(Gdi, PixelsOutsideTheBitmapAreInvalid) {
  Canvas canvas(5, 4);
  EXPECT_EQ(GetPixel(canvas.dc(), -1, 0), CLR_INVALID);
  EXPECT_EQ(GetPixel(canvas.dc(), 5, 0), CLR_INVALID);
  EXPECT_EQ(GetPixel(canvas.dc(), 0, 4), CLR_INVALID);
  EXPECT_EQ(GetPixel(nullptr, 0, 0), CLR_INVALID);
  EXPECT_EQ(SetPixel(canvas.dc(), -1, -1, kRed), CLR_INVALID);
  EXPECT_FALSE(SetPixelV(canvas.dc(), 5, 4, kRed));
  EXPECT_TRUE(SetPixelV(canvas.dc(), 4, 3, kRed));
  EXPECT_EQ(GetPixel(canvas.dc(), 4, 3), kRed);
  EXPECT_EQ(canvas.Count(kRed), 1);
}

TEST(Gdi, SelectObjectAnswersThePreviousObjectAndSelectedObjectsStay) {
  Canvas canvas(2, 2);
  HPEN first = CreatePen(PS_SOLID, 1, kRed);
  HPEN second = CreatePen(PS_SOLID, 2, kRed);
  // A fresh memory DC starts with the stock black pen selected.
  HGDIOBJ original = SelectObject(canvas.dc(), first);
  EXPECT_EQ(original, GetStockObject(BLACK_PEN));
  EXPECT_EQ(SelectObject(canvas.dc(), second), first);
  EXPECT_FALSE(DeleteObject(second)) << "a selected object is not deleted";
  EXPECT_EQ(SelectObject(canvas.dc(), original), second);
  EXPECT_TRUE(DeleteObject(second));
  EXPECT_FALSE(DeleteObject(second)) << "a deleted handle is dead";
  HPEN third = CreatePen(PS_SOLID, 1, kInk);
  EXPECT_NE(third, second) << "handles are never used twice";
  EXPECT_TRUE(DeleteObject(first));
  EXPECT_TRUE(DeleteObject(third));
  // Deleting a stock object reports success, but the handle still answers as a brush.
  EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_BRUSH)));  // stock objects stay
  EXPECT_EQ(GetObjectType(GetStockObject(BLACK_BRUSH)), static_cast<DWORD>(OBJ_BRUSH));
}

TEST(Gdi, Rop2CombinesThePenWithWhatIsThere) {
  Canvas canvas(6, 2, RGB(0x12, 0x34, 0x56));
  EXPECT_EQ(SetROP2(canvas.dc(), R2_XORPEN), R2_COPYPEN);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0xFF, 0x0F, 0x00));
  HGDIOBJ previous = SelectObject(canvas.dc(), pen);
  MoveToEx(canvas.dc(), 0, 0, nullptr);
  LineTo(canvas.dc(), 3, 0);
  // XOR of the background with the pen (0xFF,0x0F,0x00) gives (0xED,0x3B,0x56); drawing the same
  // line again XORs it back.
  EXPECT_EQ(GetPixel(canvas.dc(), 1, 0), RGB(0x12 ^ 0xFF, 0x34 ^ 0x0F, 0x56));
  MoveToEx(canvas.dc(), 0, 0, nullptr);
  LineTo(canvas.dc(), 3, 0);
  EXPECT_EQ(GetPixel(canvas.dc(), 1, 0), RGB(0x12, 0x34, 0x56));
  // R2_NOT ignores the pen colour and inverts each byte, 0xFF−0x12 = 0xED and so on; the line from
  // (0,1) to (1,1) paints only (0,1).
  SetROP2(canvas.dc(), R2_NOT);
  MoveToEx(canvas.dc(), 0, 1, nullptr);
  LineTo(canvas.dc(), 1, 1);
  EXPECT_EQ(GetPixel(canvas.dc(), 0, 1), RGB(0xED, 0xCB, 0xA9));
  SelectObject(canvas.dc(), previous);
  DeleteObject(pen);
}

TEST(Gdi, CompatibleBitmapsCanHaveTheDisplaysSize) {
  // The display size is set on a reset backend and reset again at the end so later tests see the
  // default; a new compatible bitmap reads black, and column 1280 is already outside.
  headless::Reset();
  headless::SetDisplaySize(1280, 800);
  Canvas canvas(1, 1);
  int width = GetDeviceCaps(canvas.dc(), HORZRES);
  int height = GetDeviceCaps(canvas.dc(), VERTRES);
  EXPECT_EQ(width, 1280);
  EXPECT_EQ(height, 800);
  HBITMAP screen = CreateCompatibleBitmap(canvas.dc(), width, height);
  BITMAP info{};
  ASSERT_EQ(GetObjectA(screen, sizeof info, &info), static_cast<int>(sizeof info));
  EXPECT_EQ(info.bmWidth, 1280);
  EXPECT_EQ(info.bmHeight, 800);
  HDC memory = CreateCompatibleDC(canvas.dc());
  HGDIOBJ previous = SelectObject(memory, screen);
  EXPECT_EQ(GetPixel(memory, 1279, 799), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(memory, 1280, 799), CLR_INVALID);
  SelectObject(memory, previous);
  DeleteDC(memory);
  EXPECT_TRUE(DeleteObject(screen));
  headless::Reset();
}

// The pixel a memory DC with the bitmap selected reads at (x, y).
COLORREF PixelOfBitmap(HBITMAP bitmap, int x, int y) {
  Canvas canvas(1, 1);
  HDC memory = CreateCompatibleDC(canvas.dc());
  HGDIOBJ previous = SelectObject(memory, bitmap);
  COLORREF colour = GetPixel(memory, x, y);
  SelectObject(memory, previous);
  DeleteDC(memory);
  return colour;
}

TEST(Gdi, ThirtyTwoBitBitmapsAreMadeFromBlueGreenRedBytesRowsFromTheTop) {
  // Each pixel is four bytes, blue, green, red, then one ignored, and row 0 comes first: bytes 30
  // 20 10 FF read as RGB(0x10,0x20,0x30).
  const unsigned char bits[] = {0x30, 0x20, 0x10, 0xFF, 0x03, 0x02, 0x01, 0x00,   // row 0
                                0x00, 0x00, 0xFF, 0x7F, 0xFF, 0x00, 0x00, 0x00};  // row 1
  HBITMAP bitmap = CreateBitmap(2, 2, 1, 32, bits);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(PixelOfBitmap(bitmap, 0, 0), RGB(0x10, 0x20, 0x30));  // the fourth byte is not colour
  EXPECT_EQ(PixelOfBitmap(bitmap, 1, 0), RGB(1, 2, 3));
  EXPECT_EQ(PixelOfBitmap(bitmap, 0, 1), RGB(255, 0, 0));
  EXPECT_EQ(PixelOfBitmap(bitmap, 1, 1), RGB(0, 0, 255));
  EXPECT_TRUE(DeleteObject(bitmap));
  // Only 32 bits per pixel are accepted, no negative width, and not 16384×16384 pixels, which at
  // four bytes each is 1 GiB.
  EXPECT_EQ(CreateBitmap(2, 2, 1, 24, bits), nullptr);
  EXPECT_EQ(CreateBitmap(-1, 2, 1, 32, nullptr), nullptr);
  EXPECT_EQ(CreateBitmap(1 << 14, 1 << 14, 1, 32, nullptr), nullptr);  // beyond what any bitmap may hold

  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = 3;
  // A negative height makes the two rows run from the top.
  info.bmiHeader.biHeight = -2;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* memory = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &memory, nullptr, 0);
  ASSERT_NE(dib, nullptr);
  ASSERT_NE(memory, nullptr);
  // Rows are 3×4 = 12 bytes, so row 1, column 2 starts at byte 4×(3+2) = 20, and +2 is its third
  // byte, red.
  static_cast<unsigned char*>(memory)[4 * (3 + 2) + 2] = 200;  // row 1, column 2, red
  EXPECT_EQ(PixelOfBitmap(dib, 2, 1), RGB(200, 0, 0));
  BITMAP size{};
  ASSERT_EQ(GetObjectA(dib, sizeof size, &size), static_cast<int>(sizeof size));
  EXPECT_EQ(size.bmWidth, 3);
  EXPECT_EQ(size.bmHeight, 2);
  EXPECT_TRUE(DeleteObject(dib));
  info.bmiHeader.biHeight = 2;  // rows from the bottom are not made
  EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &memory, nullptr, 0), nullptr);
  // A refused section also sets the pointer out-parameter to null.
  EXPECT_EQ(memory, nullptr);
}

}  // namespace
