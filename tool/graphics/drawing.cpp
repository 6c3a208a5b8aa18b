// Drawing, colours and fonts: every operation draws at once into the window's
// device context with the pen width, colours and font of WindowState. No GDI
// object that a drawing call makes outlives the call.
#include <cstdio>
#include <cstring>

#include "graphics.h"
#include "words.h"

namespace {

// Short alias for the shared window state; every function here reads and writes the device
// context, colours, pen width and text cursor through it.
WindowState& ws = windowState;

// Makes a pen of the current width in the colour, draws with it selected,
// then puts the previous pen back and deletes the new one.
template <typename Draw>
void WithPen(COLORREF colour, Draw draw) {
  // The width is the third entry of lineSettings; the new pen and the one it replaced are both
  // kept in WindowState until the drawing is done.
  ws.currentPen = CreatePen(PS_SOLID, ws.lineSettings[2], colour);
  ws.previousPen = SelectObject(ws.drawingDC, ws.currentPen);
  draw();
  // The previous pen goes back in before the new one is deleted, because GDI does not delete a pen
  // while it is selected into a device context.
  SelectObject(ws.drawingDC, ws.previousPen);
  DeleteObject(ws.currentPen);
}

// Maps a charset word, in any case, to its GDI charset; any other word, the empty one included,
// gives DEFAULT_CHARSET.
BYTE CharsetOf(const std::string& word) {
  std::string upper = UpperWord(word);
  if (upper == "GREEK") return GREEK_CHARSET;
  if (upper == "ARABIC") return ARABIC_CHARSET;
  if (upper == "RUSSIAN") return RUSSIAN_CHARSET;
  if (upper == "ANSI") return ANSI_CHARSET;
  if (upper == "SYMBOL") return SYMBOL_CHARSET;
  return DEFAULT_CHARSET;
}

// Makes the logical font real and selects it, deleting the font it replaces.
void UseLogicalFont() {
  HFONT font = CreateFontIndirectA(&ws.logicalFont);
  HGDIOBJ previous = SelectObject(ws.drawingDC, font);
  DeleteObject(previous);
}

// Size in logical units of the text in the selected font; it stays 0 by 0 when the call fails.
SIZE ExtentOf(const std::string& text) {
  SIZE size{0, 0};
  GetTextExtentPoint32A(ws.drawingDC, AsCString(text), static_cast<int>(text.size()), &size);
  return size;
}

}  // namespace

// Components beyond 0..255 carry into the next one; the sum wraps in 32 bits
// for the huge components a damaged file may give.
COLORREF MakeColor(std::int32_t red, std::int32_t green, std::int32_t blue) {
  // For example, red 300 gives 0x12C, which reads back as red 44 and green 1.
  return static_cast<std::uint32_t>(red) + static_cast<std::uint32_t>(green) * 256u +
         static_cast<std::uint32_t>(blue) * 65536u;
}

// Each reader takes one byte of the COLORREF: red is bits 0 to 7, green bits 8 to 15 and blue bits
// 16 to 23; the top byte is ignored.
std::int32_t ColorRed(COLORREF colour) { return static_cast<std::int32_t>(colour & 0xFF); }
std::int32_t ColorGreen(COLORREF colour) { return static_cast<std::int32_t>((colour >> 8) & 0xFF); }
std::int32_t ColorBlue(COLORREF colour) { return static_cast<std::int32_t>((colour >> 16) & 0xFF); }

std::string ColorToHex(std::int32_t red, std::int32_t green, std::int32_t blue) {
  char text[8];
  // Each component is masked to its low byte, so the text always fits in seven characters plus the
  // zero: 300, 0, 0 gives #2C0000.
  std::snprintf(text, sizeof text, "#%02X%02X%02X", red & 0xFF, green & 0xFF, blue & 0xFF);
  return text;
}

void SetDrawColor(COLORREF colour) { ws.drawColor = colour; }
COLORREF DrawColor() { return ws.drawColor; }

// Returns the device context's previous text colour, while textColor keeps the new one for
// FontColor.
COLORREF SetFontColor(COLORREF colour) {
  COLORREF previous = SetTextColor(ws.drawingDC, colour);
  ws.textColor = colour;
  return previous;
}

COLORREF FontColor() { return ws.textColor; }

void SetBackColor(COLORREF colour) {
  SetBkColor(ws.drawingDC, colour);
  ws.backgroundColor = colour;
}

// Reads the colour back from the device context and stores it, so backgroundColor follows the
// context and not only the last SetBackColor.
COLORREF ReadBackColor() {
  ws.backgroundColor = GetBkColor(ws.drawingDC);
  return ws.backgroundColor;
}

// Any word other than OPAQUE or TRANSPARENT, in any case, leaves the mode as it is.
void SetTextBackground(const std::string& word) {
  std::string upper = UpperWord(word);
  if (upper == "OPAQUE") SetBkMode(ws.drawingDC, OPAQUE);
  if (upper == "TRANSPARENT") SetBkMode(ws.drawingDC, TRANSPARENT);
}

std::int32_t TextBackgroundMode() { return GetBkMode(ws.drawingDC); }

bool IsBeyondScreen(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  return x1 < 0 && y1 < 0 && x2 > ScreenWidth() && y2 > ScreenHeight();
}

void PutPixel(std::int32_t x, std::int32_t y, COLORREF colour) {
  if (IsBeyondScreen(x, y, x, y)) return;
  SetPixelV(ws.drawingDC, x, y, colour);
}

COLORREF GetPixelColor(std::int32_t x, std::int32_t y) { return GetPixel(ws.drawingDC, x, y); }

// Of the three values, WithPen, ClearScreen and FillScreen use only the third, as the pen width.
void SetLineWidth(std::int32_t first, std::int32_t second, std::int32_t width) {
  ws.lineSettings = {first, second, width};
}

void DrawLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, COLORREF colour) {
  if (IsBeyondScreen(x1, y1, x2, y2)) return;
  WithPen(colour, [&] {
    MoveToEx(ws.drawingDC, x1, y1, nullptr);
    LineTo(ws.drawingDC, x2, y2);
  });
}

void DrawLineCurrent(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  DrawLine(x1, y1, x2, y2, ws.drawColor);
}

void DrawRectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, COLORREF colour) {
  if (IsBeyondScreen(x1, y1, x2, y2)) return;
  DrawLine(x1, y1, x2, y1, colour);
  DrawLine(x2, y1, x2, y2, colour);
  DrawLine(x2, y2, x1, y2, colour);
  DrawLine(x1, y2, x1, y1, colour);
}

// Fills by drawing one vertical line for each column from x1 to x2 inclusive, using the current
// pen width, and then draws the frame; when x2 is less than x1, only the frame is drawn.
void FillBoxByLines(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, COLORREF frame,
                    COLORREF fill) {
  if (IsBeyondScreen(x1, y1, x2, y2)) return;
  for (std::int32_t x = x1; x <= x2; ++x) DrawLine(x, y1, x, y2, fill);
  DrawRectangle(x1, y1, x2, y2, frame);
}

void FillRectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, COLORREF frame,
                   COLORREF fill) {
  if (IsBeyondScreen(x1, y1, x2, y2)) return;
  HBRUSH brush = CreateSolidBrush(fill);
  HGDIOBJ previous = SelectObject(ws.drawingDC, brush);
  RECT area{x1, y1, x2, y2};
  // FillRect leaves out the right and bottom edges of the RECT; the frame drawn afterwards covers
  // them.
  FillRect(ws.drawingDC, &area, brush);
  SelectObject(ws.drawingDC, previous);
  DeleteObject(brush);
  DrawRectangle(x1, y1, x2, y2, frame);
}

void DrawCircle(std::int32_t x, std::int32_t y, std::int32_t radius, COLORREF colour) {
  if (IsBeyondScreen(x, y, x, y)) return;
  WithPen(colour, [&] {
    // The start and end points of the arc are the same, so GDI draws the whole ellipse of the
    // bounding square, which is a circle of the given radius around x, y.
    Arc(ws.drawingDC, x - radius, y - radius, x + radius, y + radius, x + radius, y + radius, x + radius,
        y + radius);
  });
}

void DrawCircleCurrent(std::int32_t x, std::int32_t y, std::int32_t radius) { DrawCircle(x, y, radius, ws.drawColor); }

// Paints the background with one horizontal line across the middle, using a pen twice the screen
// height wide so that it covers the whole window; it then restores the width and moves the text
// cursor back to the top left.
void ClearScreen() {
  RefreshWindow();
  std::int32_t width = ws.lineSettings[2];
  ws.lineSettings[2] = 2 * ScreenHeight();
  DrawLine(0, ScreenHeight() / 2, ScreenWidth(), ScreenHeight() / 2, ws.backgroundColor);
  ws.lineSettings[2] = width;
  ws.textCursorX = 0;
  ws.textCursorY = 0;
}

// A pen exactly one screen height wide on a line at mid-height reaches from the top to the bottom:
// on a screen 250 high, a line at 125 covers 0 to 250. The colour also becomes the background and
// drawing colour.
void FillScreen(COLORREF colour) {
  std::int32_t width = ws.lineSettings[2];
  ws.lineSettings[2] = ScreenHeight();
  ws.backgroundColor = colour;
  ws.drawColor = colour;
  DrawLine(0, ScreenHeight() / 2, ScreenWidth(), ScreenHeight() / 2, colour);
  ws.lineSettings[2] = width;
}

void ShowDesktop() { PaintDesktop(ws.drawingDC); }

void TextAt(std::int32_t x, std::int32_t y, const std::string& text) {
  if (IsBeyondScreen(x, y, x, y)) return;
  TextOutA(ws.drawingDC, x, y, AsCString(text), static_cast<int>(text.size()));
}

void SetTextCursor(std::int32_t x, std::int32_t y) {
  if (IsBeyondScreen(x, y, x, y)) return;
  ws.textCursorX = x;
  ws.textCursorY = y;
}

std::int32_t TextCursorX() { return ws.textCursorX; }
std::int32_t TextCursorY() { return ws.textCursorY; }

// Writes at the text cursor without the screen check that TextAt makes, then moves the cursor down
// by the text height plus one pixel, so successive calls stack their lines.
void PrintLine(const std::string& text) {
  TextOutA(ws.drawingDC, ws.textCursorX, ws.textCursorY, AsCString(text), static_cast<int>(text.size()));
  ws.textCursorY += TextHeight(text) + 1;
}

void PrintCentered(const std::string& text) {
  // Centres on the window width: a text 60 wide on a screen 320 wide starts at 130.
  std::int32_t x = ScreenWidth() / 2 - TextWidth(text) / 2;
  TextAt(x, ws.textCursorY, text);
  ws.textCursorY += TextHeight(text) + 1;
}

std::int32_t TextWidth(const std::string& text) { return ExtentOf(text).cx; }
std::int32_t TextHeight(const std::string& text) { return ExtentOf(text).cy; }

const char* AsCString(const std::string& text) { return text.c_str(); }

void SelectFont(const std::string& face, const std::string& charsetWord, std::int32_t height, std::int32_t weight,
                std::int32_t italic, std::int32_t angle) {
  // Arial in any case is stored as ARIAL, and other faces are kept as given; the field is zeroed
  // and the name is cut to LF_FACESIZE - 1 characters, so it always ends in a zero.
  std::string faceName = UpperWord(face) == "ARIAL" ? "ARIAL" : face;
  std::memset(ws.logicalFont.lfFaceName, 0, LF_FACESIZE);
  std::strncpy(ws.logicalFont.lfFaceName, faceName.c_str(), LF_FACESIZE - 1);
  ws.logicalFont.lfCharSet = CharsetOf(charsetWord);
  ws.logicalFont.lfHeight = height;
  ws.logicalFont.lfWeight = weight;
  // Only an italic value of exactly 1 turns italic on; escapement and orientation both take the
  // angle, which GDI reads in tenths of a degree.
  ws.logicalFont.lfItalic = italic == 1 ? 1 : 0;
  ws.logicalFont.lfEscapement = angle;
  ws.logicalFont.lfOrientation = angle;
  UseLogicalFont();
}

std::string ChooseFontDialog() {
  CHOOSEFONTA choice{};
  choice.lStructSize = 60;
  choice.hwndOwner = ws.windowHandle;
  choice.hDC = nullptr;
  choice.lpLogFont = &ws.logicalFont;
  choice.iPointSize = 0;
  choice.Flags = CF_SCREENFONTS;
  choice.rgbColors = 0;
  choice.nFontType = REGULAR_FONTTYPE;
  // The chosen font is read from logicalFont and made real whatever result the dialog returns.
  ChooseFontA(&choice);
  UseLogicalFont();
  // The buffer is one longer than LF_FACESIZE, so the face ends in a zero even when the stored
  // name fills the whole field.
  char face[LF_FACESIZE + 1] = {};
  std::memcpy(face, ws.logicalFont.lfFaceName, LF_FACESIZE);
  PrintCentered(face);
  return "";
}
