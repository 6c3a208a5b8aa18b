// Underlined and struck-out text: the lines' rows, pixel for pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Canvas.h"
#include "windows.h"

using testsupport::Canvas;

namespace {

constexpr COLORREF kBackground = RGB(0, 0, 96);
constexpr COLORREF kText = RGB(255, 255, 0);
constexpr int kWidth = 120;
constexpr int kHeight = 60;
constexpr int kX = 7;
constexpr int kY = 4;

// Draws the text at (kX, kY) in a font of the cell height with the lines.
void Draw(Canvas& canvas, const char* text, LONG height, bool underline, bool strikeOut) {
  LOGFONTA lf{};
  lf.lfHeight = height;
  lf.lfWeight = FW_NORMAL;
  lf.lfUnderline = underline ? 1 : 0;
  lf.lfStrikeOut = strikeOut ? 1 : 0;
  std::strncpy(lf.lfFaceName, "ARIAL", LF_FACESIZE - 1);
  HFONT font = CreateFontIndirectA(&lf);
  HGDIOBJ previous = SelectObject(canvas.dc(), font);
  SetBkMode(canvas.dc(), TRANSPARENT);
  SetTextColor(canvas.dc(), kText);
  TextOutA(canvas.dc(), kX, kY, text, static_cast<int>(std::strlen(text)));
  SelectObject(canvas.dc(), previous);
  DeleteObject(font);
}

int TextWidth(const char* text, LONG height) {
  Canvas canvas(1, 1);
  LOGFONTA lf{};
  lf.lfHeight = height;
  std::strncpy(lf.lfFaceName, "ARIAL", LF_FACESIZE - 1);
  HFONT font = CreateFontIndirectA(&lf);
  HGDIOBJ previous = SelectObject(canvas.dc(), font);
  SIZE size{};
  GetTextExtentPoint32A(canvas.dc(), text, static_cast<int>(std::strlen(text)), &size);
  SelectObject(canvas.dc(), previous);
  DeleteObject(font);
  return size.cx;
}

struct LineCase {
  const char* name;
  LONG height;
  bool underline;
  bool strikeOut;
  std::vector<int> rows;  // the lines' rows, counted from the top of the cell
};

TEST(TextLines, UnderlineAndStrikeOutFillTheirRowsAcrossTheText) {
  // Liberation Sans in a cell of 15 pixels: 13 pixels to the em, the
  // baseline 12 rows below the top, lines 1 pixel thick; in a cell of 40:
  // 36 to the em, the baseline at 33, lines 2 pixels thick. The underline
  // lies just below the baseline, the strike-out a third of the ascent above it.
  const LineCase cases[] = {
      {"underline, cell 15", 15, true, false, {13}},
      {"strike-out, cell 15", 15, false, true, {8}},
      {"both, cell 15", 15, true, true, {8, 13}},
      {"underline, cell 40", 40, true, false, {34, 35}},
      {"strike-out, cell 40", 40, false, true, {22, 23}},
      {"both, cell 40", 40, true, true, {22, 23, 34, 35}},
  };
  const char* const text = "Hug";  // a descender the underline runs through
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas plain(kWidth, kHeight, kBackground);
    Canvas lined(kWidth, kHeight, kBackground);
    Draw(plain, text, c.height, false, false);
    Draw(lined, text, c.height, c.underline, c.strikeOut);
    int width = TextWidth(text, c.height);
    ASSERT_GT(width, 10);
    // Per pixel: '=' as the plain text has it, '#' the text colour where
    // the plain text has something else, '?' anything else.
    std::string expected, actual;
    for (int y = 0; y < kHeight; ++y) {
      bool lineRow = std::find(c.rows.begin(), c.rows.end(), y - kY) != c.rows.end();
      for (int x = 0; x < kWidth; ++x) {
        COLORREF was = GetPixel(plain.dc(), x, y);
        COLORREF is = GetPixel(lined.dc(), x, y);
        bool onLine = lineRow && x >= kX && x < kX + width;
        expected += onLine && was != kText ? '#' : '=';
        actual += is == was ? '=' : is == kText ? '#' : '?';
      }
      expected += '\n';
      actual += '\n';
    }
    EXPECT_EQ(actual, expected);
  }
}

}  // namespace
