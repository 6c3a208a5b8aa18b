// Fonts and text: GDI's cell sizes, background modes, monochrome glyphs that
// give the same pixels however often they are drawn, and charset code pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "Canvas.h"
#include "gdi/gdi.h"
#include "windows.h"

using testsupport::Canvas;

namespace {

// Escapement and orientation are set to the same value. The copy stops one byte short of
// LF_FACESIZE, and lf{} has zeroed that last byte, so even a long face name stays terminated. The
// caller owns the returned font and deletes it.
HFONT MakeFont(const char* face, LONG height, LONG weight = FW_NORMAL, BYTE italic = 0,
               BYTE charset = ANSI_CHARSET, LONG escapement = 0) {
  LOGFONTA lf{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfItalic = italic;
  lf.lfCharSet = charset;
  lf.lfEscapement = escapement;
  lf.lfOrientation = escapement;
  std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirectA(&lf);
}

SIZE Extent(HDC dc, const char* text) {
  // Starts at -1 so that a failed call shows up in the results; the failure is recorded but the
  // size is still returned.
  SIZE size{-1, -1};
  EXPECT_TRUE(GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size));
  return size;
}

// The box around every pixel that is not the background.
RECT InkBox(HDC dc, int width, int height, COLORREF background) {
  // Starts inverted (left = width, right = -1), so a canvas without ink gives left > right. right
  // and bottom are one past the last ink pixel.
  RECT box{width, height, -1, -1};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (GetPixel(dc, x, y) == background) continue;
      box.left = std::min<LONG>(box.left, x);
      box.top = std::min<LONG>(box.top, y);
      box.right = std::max<LONG>(box.right, x + 1);
      box.bottom = std::max<LONG>(box.bottom, y + 1);
    }
  }
  return box;
}

// Each test gets a 120 × 40 canvas filled green with a 15-pixel font selected. TearDown selects
// the previous object back before deleting the font, so the font is never deleted while selected.
class TextTest : public testing::Test {
 protected:
  void SetUp() override {
    font = MakeFont("ARIAL", 15);
    previous = SelectObject(canvas.dc(), font);
  }
  void TearDown() override {
    SelectObject(canvas.dc(), previous);
    DeleteObject(font);
  }
  const COLORREF green = RGB(0, 128, 0);
  Canvas canvas{120, 40, RGB(0, 128, 0)};
  HFONT font = nullptr;
  HGDIOBJ previous = nullptr;
};

TEST_F(TextTest, LiberationSansAtCellHeight15HasGdiExtents) {
  EXPECT_EQ(Extent(canvas.dc(), "").cx, 0);
  EXPECT_EQ(Extent(canvas.dc(), "").cy, 15) << "the cell height, whatever the text";
  // 13 × 1139 / 2048 ≈ 7.2, which rounds to 7 per digit, so ten digits take 70.
  EXPECT_EQ(Extent(canvas.dc(), "0123456789").cx, 70);  // digits are 1139/2048 em at 13 pixels
  EXPECT_EQ(Extent(canvas.dc(), "0123456789").cy, 15);
  EXPECT_EQ(Extent(canvas.dc(), "VorelPackTool").cx, 85);
  SIZE i = Extent(canvas.dc(), "i"), m = Extent(canvas.dc(), "m"), im = Extent(canvas.dc(), "im");
  EXPECT_LT(i.cx, m.cx);
  EXPECT_EQ(im.cx, i.cx + m.cx) << "no kerning, as TextOut";
  // A negative height is the character (em) height: a larger cell.
  HFONT em = MakeFont("Arial", -15);
  HGDIOBJ mine = SelectObject(canvas.dc(), em);
  // At em height 15 the cell grows to 17, and a digit is 15 × 1139 / 2048 ≈ 8.3, giving 8.
  EXPECT_EQ(Extent(canvas.dc(), "0").cy, 17);
  EXPECT_EQ(Extent(canvas.dc(), "0").cx, 8);
  SelectObject(canvas.dc(), mine);
  DeleteObject(em);
}

TEST_F(TextTest, OpaqueModeFillsExactlyTheTextCell) {
  SetBkMode(canvas.dc(), OPAQUE);
  SetBkColor(canvas.dc(), RGB(0, 0, 255));
  SetTextColor(canvas.dc(), RGB(255, 255, 255));
  ASSERT_TRUE(TextOutA(canvas.dc(), 10, 5, "Hi!", 3));
  SIZE cell = Extent(canvas.dc(), "Hi!");
  RECT ink = InkBox(canvas.dc(), 120, 40, green);
  // In opaque mode the ink box is exactly the cell that starts at (10, 5), so the back colour
  // fills it edge to edge.
  EXPECT_EQ(ink.left, 10);
  EXPECT_EQ(ink.top, 5);
  EXPECT_EQ(ink.right, 10 + cell.cx);
  EXPECT_EQ(ink.bottom, 5 + cell.cy);
  EXPECT_EQ(GetPixel(canvas.dc(), 10, 5), RGB(0, 0, 255));
  int white = 0;
  // Fifteen rows, one cell height; every pixel is text or back colour, never a blend of the two.
  for (int y = 5; y < 20; ++y) {
    for (int x = 10; x < 10 + cell.cx; ++x) {
      COLORREF p = GetPixel(canvas.dc(), x, y);
      white += p == RGB(255, 255, 255);
      EXPECT_TRUE(p == RGB(255, 255, 255) || p == RGB(0, 0, 255)) << x << "," << y << ": glyphs are not smoothed";
    }
  }
  EXPECT_GT(white, 10);
}

// The widgets redraw captions in place without erasing: a second drawing of
// the same text must change nothing.
TEST(TextDrawing, DrawingTheSameTextTwiceGivesThePixelsOfDrawingItOnce) {
  struct Case {
    const char* name;
    LONG height;
    LONG weight;
    BYTE italic;
    BYTE charset;
    LONG escapement;
    int mode;
    const char* text;
  };
  const Case cases[] = {
      {"regular", 15, FW_NORMAL, 0, ANSI_CHARSET, 0, TRANSPARENT, "Wavy text, 0123"},
      {"opaque", 15, FW_NORMAL, 0, ANSI_CHARSET, 0, OPAQUE, "Wavy text, 0123"},
      {"bold italic", 18, FW_BOLD, 1, ANSI_CHARSET, 0, TRANSPARENT, "Bold italic"},
      {"greek", 15, FW_NORMAL, 0, GREEK_CHARSET, 0, TRANSPARENT, "\xCA\xE1\xEB\xE7\xEC\xDD\xF1\xE1"},
      {"large", 40, FW_NORMAL, 0, ANSI_CHARSET, 0, TRANSPARENT, "Sg@"},
      {"turned", 15, FW_NORMAL, 0, ANSI_CHARSET, 450, TRANSPARENT, "Slanted"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One canvas gets the text once and the other twice, on identical backgrounds and with
    // identical colours. Any pixel the second pass moves shows up as a difference.
    Canvas once(160, 80, RGB(40, 90, 160)), twice(160, 80, RGB(40, 90, 160));
    HFONT font = MakeFont("ARIAL", c.height, c.weight, c.italic, c.charset, c.escapement);
    int length = static_cast<int>(std::strlen(c.text));
    for (Canvas* canvas : {&once, &twice}) {
      SelectObject(canvas->dc(), font);
      SetBkMode(canvas->dc(), c.mode);
      SetBkColor(canvas->dc(), RGB(200, 0, 0));
      SetTextColor(canvas->dc(), RGB(255, 255, 160));
    }
    TextOutA(once.dc(), 4, 40, c.text, length);
    TextOutA(twice.dc(), 4, 40, c.text, length);
    TextOutA(twice.dc(), 4, 40, c.text, length);
    // Guards against passing trivially: more than 20 text-coloured pixels must be there.
    EXPECT_GT(once.Count(RGB(255, 255, 160)), 20) << "some text was drawn";
    int different = 0;
    for (int y = 0; y < 80; ++y) {
      for (int x = 0; x < 160; ++x) different += GetPixel(once.dc(), x, y) != GetPixel(twice.dc(), x, y);
    }
    EXPECT_EQ(different, 0);
    // The stock font is selected back so the test font is not selected when it is deleted.
    for (Canvas* canvas : {&once, &twice}) SelectObject(canvas->dc(), GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
  }
}

TEST_F(TextTest, TransparentModeBlendsGlyphsOntoWhatIsThere) {
  SetBkMode(canvas.dc(), TRANSPARENT);
  EXPECT_EQ(GetBkMode(canvas.dc()), TRANSPARENT);
  SetBkColor(canvas.dc(), RGB(0, 0, 255));
  SetTextColor(canvas.dc(), RGB(255, 255, 255));
  TextOutA(canvas.dc(), 10, 5, "Hi!", 3);
  SIZE cell = Extent(canvas.dc(), "Hi!");
  // In transparent mode the back colour is ignored, so the cell's corner keeps the canvas green.
  EXPECT_EQ(GetPixel(canvas.dc(), 10, 5), green) << "the cell is not filled";
  RECT ink = InkBox(canvas.dc(), 120, 40, green);
  EXPECT_GE(ink.left, 10);
  // Ink starts below the top of the cell, because the ascent above the capitals holds no glyph
  // pixels.
  EXPECT_GT(ink.top, 5) << "ascent above the capitals stays clear";
  EXPECT_LE(ink.right, 10 + cell.cx);
  EXPECT_LE(ink.bottom, 5 + cell.cy);
  for (int y = ink.top; y < ink.bottom; ++y) {
    for (int x = ink.left; x < ink.right; ++x) {
      COLORREF p = GetPixel(canvas.dc(), x, y);
      // Between green (0, 128, 0) and white on every channel: never the background colour.
      EXPECT_EQ(GetRValue(p), GetBValue(p));
      EXPECT_GE(GetGValue(p), 128);
    }
  }
}

TEST_F(TextTest, BoldItalicAndEscapementChangeTheGlyphs) {
  int regular = Extent(canvas.dc(), "Window").cx;
  HFONT bold = MakeFont("Arial", 15, FW_BOLD);
  SelectObject(canvas.dc(), bold);
  // Bold "Window" is wider than regular.
  EXPECT_GT(Extent(canvas.dc(), "Window").cx, regular);
  HFONT italic = MakeFont("Arial", 15, FW_NORMAL, 1);
  SelectObject(canvas.dc(), italic);
  SetTextColor(canvas.dc(), RGB(255, 255, 255));
  SetBkMode(canvas.dc(), TRANSPARENT);
  TextOutA(canvas.dc(), 0, 0, "l", 1);
  // An italic l leans: its top is further right than its foot.
  auto inkColumn = [&](int y) {
    for (int x = 0; x < 20; ++x) {
      if (GetPixel(canvas.dc(), x, y) != green) return x;
    }
    return -1;
  };
  // Row 3 lies near the top of the l and row 10 near its foot.
  EXPECT_GT(inkColumn(3), inkColumn(10));
  Canvas tall(40, 120, RGB(0, 128, 0));
  // Escapement 900 is in tenths of a degree, so the text turns a quarter turn and runs upwards
  // from the start point (5, 110).
  HFONT up = MakeFont("Arial", 15, FW_NORMAL, 0, ANSI_CHARSET, 900);
  HGDIOBJ old = SelectObject(tall.dc(), up);
  SetTextColor(tall.dc(), RGB(255, 255, 255));
  SetBkMode(tall.dc(), TRANSPARENT);
  TextOutA(tall.dc(), 5, 110, "Upwards", 7);
  RECT ink = InkBox(tall.dc(), 40, 120, green);
  EXPECT_GT(ink.bottom - ink.top, 2 * (ink.right - ink.left)) << "the text runs up the screen";
  // The ink stays at or above the start row, one past 110.
  EXPECT_LE(ink.bottom, 111);
  SelectObject(tall.dc(), old);
  // The previous object is selected before the bold and italic fonts are deleted, and the test's
  // own font is selected again afterwards, so TearDown deselects and deletes it as usual.
  SelectObject(canvas.dc(), previous);
  DeleteObject(up);
  DeleteObject(bold);
  DeleteObject(italic);
  SelectObject(canvas.dc(), font);
}

TEST(Charsets, BytesAreDecodedByTheFontsCodePage) {
  using win32::gdi::DecodeByte;
  EXPECT_EQ(DecodeByte(GREEK_CHARSET, 0xE1), U'\u03B1');    // α
  EXPECT_EQ(DecodeByte(GREEK_CHARSET, 0xD3), U'\u03A3');    // Σ
  EXPECT_EQ(DecodeByte(GREEK_CHARSET, 0xA2), U'\u0386');    // Ά
  EXPECT_EQ(DecodeByte(ANSI_CHARSET, 0xE1), U'\u00E1');     // á
  EXPECT_EQ(DecodeByte(DEFAULT_CHARSET, 0x80), U'\u20AC');  // €
  EXPECT_EQ(DecodeByte(RUSSIAN_CHARSET, 0xE0), U'\u0430');  // а
  EXPECT_EQ(DecodeByte(ARABIC_CHARSET, 0xC7), U'\u0627');   // ا
  // ASCII bytes decode to themselves under any charset.
  EXPECT_EQ(DecodeByte(GREEK_CHARSET, 'A'), U'A');
}

TEST(Charsets, GreekTextIsDrawnWithGreekGlyphs) {
  Canvas greek(60, 20), latin(60, 20);
  HFONT g = MakeFont("ARIAL", 15, FW_NORMAL, 0, GREEK_CHARSET);
  HFONT a = MakeFont("ARIAL", 15, FW_NORMAL, 0, ANSI_CHARSET);
  SelectObject(greek.dc(), g);
  SelectObject(latin.dc(), a);
  // Byte 0xE4 is δ in code page 1253 and ä in 1252: different glyphs.
  TextOutA(greek.dc(), 0, 0, "\xE4", 1);
  TextOutA(latin.dc(), 0, 0, "\xE4", 1);
  // The same byte under the two charsets must give different pictures of the glyph cell.
  EXPECT_NE(greek.Picture(0, 0, 20, 20, RGB(0, 0, 0)), latin.Picture(0, 0, 20, 20, RGB(0, 0, 0)));
  // More than ten of the 60 × 20 = 1200 pixels are not white, so a glyph was drawn.
  EXPECT_GT(60 * 20 - greek.Count(RGB(255, 255, 255)), 10);
  SelectObject(greek.dc(), GetStockObject(SYSTEM_FONT));
  SelectObject(latin.dc(), GetStockObject(SYSTEM_FONT));
  DeleteObject(g);
  DeleteObject(a);
}

// The faces opened without asking fontconfig must be the very files, and the
// weight and slant, that fontconfig chooses for them, or the text would change
// with the route taken. Every face, weight, slant and charset the direct
// route answers is checked against fontconfig's own answer.
TEST(FontFiles, FacesOpenedDirectlyAreTheFilesFontconfigChooses) {
  using win32::gdi::FontFile;
  int direct = 0;
  // 6 faces × 9 weights × 2 slants × 4 charsets = 432 requests, including the empty face and
  // weight 550, which lies between the named weights. Requests the direct route does not know are
  // skipped; each one it knows must match fontconfig's file, face index, weight and slant.
  for (const char* face : {"ARIAL", "Times New Roman", "courier new", "System", "", "DejaVu Sans"}) {
    for (LONG weight : {FW_DONTCARE, FW_THIN, FW_LIGHT, FW_NORMAL, FW_MEDIUM, 550, FW_SEMIBOLD, FW_BOLD, FW_HEAVY}) {
      for (BYTE italic : {0, 1}) {
        for (BYTE charset : {ANSI_CHARSET, GREEK_CHARSET, RUSSIAN_CHARSET, HEBREW_CHARSET}) {
          LOGFONTA lf{};
          lf.lfHeight = 15;
          lf.lfWeight = weight;
          lf.lfItalic = italic;
          lf.lfCharSet = charset;
          std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
          FontFile known, chosen;
          if (!win32::gdi::KnownFontFile(lf, &known)) continue;
          ++direct;
          SCOPED_TRACE(std::string(face) + " weight " + std::to_string(weight) + " italic " +
                       std::to_string(italic) + " charset " + std::to_string(charset));
          ASSERT_TRUE(win32::gdi::FontFileByFontconfig(lf, &chosen));
          EXPECT_EQ(known.file, chosen.file);
          EXPECT_EQ(known.index, chosen.index);
          EXPECT_EQ(known.weight, chosen.weight);
          EXPECT_EQ(known.slant, chosen.slant);
        }
      }
    }
  }
  // The fonts the build installs are found directly: the start does not
  // quietly fall back to fontconfig for every text.
  EXPECT_GT(direct, 0);
}

TEST(Charsets, ChooseFontHasNoDialogAndAnswersAsCancel) {
  LOGFONTA lf{};
  CHOOSEFONTA choice{};
  choice.lStructSize = sizeof choice;
  choice.lpLogFont = &lf;
  // A false result with extended error 0 is how the common dialogs report a cancel.
  EXPECT_FALSE(ChooseFontA(&choice));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
}

}  // namespace
