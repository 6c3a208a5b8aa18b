// Our own message box: a text area with the icon, a band of buttons at the
// foot, the focused button framed. Its own look is a white text area, a grey
// band and blue focus; a window that gives its colours (background, text,
// buttons) has the box drawn in them, every other shade mixed from those
// three, and in its font. Drawn with our GDI into a memory device context;
// every GDI object made here is deleted before return.
#include "boxwindow.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "../gdi/gdi.h"
#include "../kernel/codepage.h"

namespace win32::user {

namespace {

// Layout sizes in pixels that LayOutBox adds up. For example, an icon with 100-pixel-wide text
// gives 14 + 32 + 12 + 100 + 14 = 172, and kMinWidth then raises the width to 220.
constexpr int kMargin = 14;
constexpr int kIconSide = 32;
constexpr int kIconGap = 12;
constexpr int kMaxTextWidth = 440;
constexpr int kMaxLines = 40;  // a longer text is cut: the box stays on the screen
constexpr int kMinWidth = 220;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 24;
constexpr int kButtonGap = 8;
constexpr int kBandPadding = 10;

// The box's own look, used when BoxLook is not coloured. kFocus also fills the question and
// information disks in every look.
constexpr COLORREF kTextArea = RGB(255, 255, 255);
constexpr COLORREF kBand = RGB(240, 240, 240);
constexpr COLORREF kBandEdge = RGB(223, 223, 223);
constexpr COLORREF kText = RGB(0, 0, 0);
constexpr COLORREF kButtonFace = RGB(225, 225, 225);
constexpr COLORREF kButtonEdge = RGB(173, 173, 173);
constexpr COLORREF kFocus = RGB(0, 120, 215);
constexpr COLORREF kPressedFace = RGB(204, 228, 247);
constexpr COLORREF kPressedEdge = RGB(0, 84, 153);

// The box's texts are ANSI code page text, whatever the face: the charset
// is the code page's.
HFONT MakeFont(LONG height, LONG weight, const std::string& face = "ARIAL") {
  // The struct is zeroed and at most LF_FACESIZE - 1 bytes of face are copied, so the face name
  // stays zero-terminated even when face is longer.
  LOGFONTA lf{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfCharSet = gdi::CharsetOfCodePage(AnsiCodePage());
  std::strncpy(lf.lfFaceName, face.c_str(), LF_FACESIZE - 1);
  return CreateFontIndirectA(&lf);
}

// A look with no face or a zero height falls back to normal-weight ARIAL at height -12, so a face
// without a height is ignored.
HFONT TextFont(const backend::BoxLook& look) {
  if (look.fontFace.empty() || look.fontHeight == 0) return MakeFont(-12, FW_NORMAL);
  return MakeFont(look.fontHeight, look.fontWeight, look.fontFace);
}

// The box's colours.
struct Palette {
  COLORREF textArea, band, bandEdge, text, buttonFace, buttonEdge, focus, pressedFace, pressedEdge;
};

// a, moved percent of the way towards b.
COLORREF Mix(COLORREF a, COLORREF b, int percent) {
  // Each 8-bit channel moves by (to - from) * percent / 100, truncated toward zero. For example,
  // Mix(white, black, 6) gives 255 + (-1530 / 100) = 240 in each channel, which matches kBand. The
  // byte above blue is dropped.
  auto channel = [&](int shift) {
    int from = static_cast<int>((a >> shift) & 0xFFu), to = static_cast<int>((b >> shift) & 0xFFu);
    return static_cast<COLORREF>(from + (to - from) * percent / 100) << shift;
  };
  return channel(0) | channel(8) | channel(16);
}

// A coloured look mixes the band 6% and its edge 18% from the background toward the text. The
// button edge is 45% and the pressed face 20% from the face toward the text. Focus and pressed
// edge are the text colour itself.
Palette PaletteOf(const backend::BoxLook& look) {
  if (!look.coloured) {
    return {kTextArea, kBand, kBandEdge, kText, kButtonFace, kButtonEdge, kFocus, kPressedFace, kPressedEdge};
  }
  const COLORREF area = look.background, text = look.text, face = look.buttonFace;
  return {area, Mix(area, text, 6), Mix(area, text, 18), text, face, Mix(face, text, 45), text, Mix(face, text, 20),
          text};
}

// A memory device context over a bitmap of its own, with the box's font.
class Canvas {
 public:
  // Members initialise in declaration order, which this needs: the bitmap is made compatible with
  // dc_, then the bitmap and font are selected and the objects they replace are kept for the
  // destructor.
  Canvas(int width, int height, const backend::BoxLook& look)
      : dc_(CreateCompatibleDC(nullptr)),
        bitmap_(CreateCompatibleBitmap(dc_, width, height)),
        font_(TextFont(look)),
        oldBitmap_(SelectObject(dc_, bitmap_)),
        oldFont_(SelectObject(dc_, font_)) {
    // Transparent mode stops TextOutA from filling behind glyphs, so text lies over the fills
    // already drawn.
    SetBkMode(dc_, TRANSPARENT);
  }
  // The original objects are reselected first, so the font and bitmap are not selected into dc_
  // when deleted. The DC goes last.
  ~Canvas() {
    SelectObject(dc_, oldFont_);
    SelectObject(dc_, oldBitmap_);
    DeleteObject(font_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  HDC dc() const { return dc_; }
  // Copies width × height values from the bitmap's pixel store. It is empty when the handle is not
  // a Bitmap.
  std::vector<std::uint32_t> Pixels() const {
    const auto* bitmap = gdi::As<gdi::Bitmap>(bitmap_, gdi::Kind::Bitmap);
    if (bitmap == nullptr) return {};
    return {bitmap->pixels, bitmap->pixels + static_cast<std::size_t>(bitmap->width) * bitmap->height};
  }

 private:
  HDC dc_;
  HBITMAP bitmap_;
  HFONT font_;
  HGDIOBJ oldBitmap_;
  HGDIOBJ oldFont_;
};

// Measures in the font selected into dc. It stays 0×0 if the call fails.
SIZE Extent(HDC dc, const std::string& text) {
  SIZE size{0, 0};
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
  return size;
}

// Moves whole lines off the front of a line wider than the limit: a word
// that is wider than a line by itself is broken where it must be.
void BreakLongLine(HDC dc, std::string* line, std::vector<std::string>* lines) {
  // Each pass grows a prefix one byte at a time, while it fits kMaxTextWidth, and pushes it out as
  // a line. It stops when the rest fits or one byte remains. Pieces are split by bytes, not at
  // spaces.
  while (line->size() > 1 && Extent(dc, *line).cx > kMaxTextWidth) {
    // Starting at 1 guarantees progress even when a single character is wider than the limit.
    std::size_t fit = 1;
    while (fit + 1 < line->size() && Extent(dc, line->substr(0, fit + 1)).cx <= kMaxTextWidth) ++fit;
    lines->push_back(line->substr(0, fit));
    line->erase(0, fit);
  }
}

// Breaks one paragraph into lines no wider than the limit, at spaces.
void WrapParagraph(HDC dc, const std::string& paragraph, std::vector<std::string>* lines) {
  // Greedy wrapping: each word joins line after one space, or starts a new line when the joined
  // text would be too wide. The first word is always taken. Repeated spaces give empty words, so
  // "a  b" keeps both spaces.
  std::string line;
  for (std::size_t start = 0;;) {
    // find gives npos when no space is left, and min turns that into the paragraph's end, so the
    // last word is taken.
    std::size_t end = std::min(paragraph.find(' ', start), paragraph.size());
    std::string word = paragraph.substr(start, end - start);
    std::string joined = start == 0 ? word : line + " " + word;
    if (start != 0 && Extent(dc, joined).cx > kMaxTextWidth) {
      lines->push_back(line);
      joined = word;
    }
    line = joined;
    // Only a single overlong word can make line too wide here. Breaking it leaves its last,
    // fitting piece in line to be joined further.
    BreakLongLine(dc, &line, lines);
    if (end >= paragraph.size()) break;
    start = end + 1;
  }
  // The last line is always pushed, so an empty paragraph still yields one empty line and a blank
  // line in the text keeps its height.
  lines->push_back(line);
}

std::vector<std::string> Wrap(HDC dc, const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // The <= lets text ending in '\n' (or empty text) give a final empty paragraph. For example,
  // "a\n" yields the lines "a" and "".
  while (start <= text.size()) {
    std::size_t end = std::min(text.find('\n', start), text.size());
    std::string paragraph = text.substr(start, end - start);
    // Dropping '\r' lets CRLF text split on '\n' alone.
    paragraph.erase(std::remove(paragraph.begin(), paragraph.end(), '\r'), paragraph.end());
    WrapParagraph(dc, paragraph, &lines);
    start = end + 1;
  }
  // The cut counts wrapped lines, not paragraphs.
  if (lines.size() > static_cast<std::size_t>(kMaxLines)) lines.resize(kMaxLines);
  return lines;
}

void Fill(HDC dc, RECT area, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &area, brush);
  DeleteObject(brush);
}

// Four one-pixel bands inside r. The right and bottom ones sit at right - 1 and bottom - 1,
// treating r's right and bottom as exclusive.
void Frame(HDC dc, RECT r, COLORREF colour) {
  Fill(dc, {r.left, r.top, r.right, r.top + 1}, colour);
  Fill(dc, {r.left, r.bottom - 1, r.right, r.bottom}, colour);
  Fill(dc, {r.left, r.top, r.left + 1, r.bottom}, colour);
  Fill(dc, {r.right - 1, r.top, r.right, r.bottom}, colour);
}

// Text centred on a point, in a font of its own.
void CentredText(HDC dc, const char* text, int x, int y, LONG height, COLORREF colour) {
  // Measuring happens after the bold font is selected, so the centring uses its glyph size. The
  // previous font is restored before the bold one is deleted.
  HFONT font = MakeFont(height, FW_BOLD);
  HGDIOBJ previous = SelectObject(dc, font);
  SIZE size = Extent(dc, text);
  SetTextColor(dc, colour);
  TextOutA(dc, x - size.cx / 2, y - size.cy / 2, text, static_cast<int>(std::strlen(text)));
  SelectObject(dc, previous);
  DeleteObject(font);
}

// A filled shape, row by row: each row's half width at its height.
template <typename HalfWidth>
void FillShape(HDC dc, const RECT& box, COLORREF colour, HalfWidth halfWidth) {
  // Each row from 0 to kIconSide - 1 gets a one-pixel span from centre - half to centre + half,
  // rounded, relative to box's corner. Rows whose half width is not positive are skipped.
  double centre = kIconSide / 2.0;
  for (int row = 0; row < kIconSide; ++row) {
    double half = halfWidth(row);
    if (half <= 0) continue;
    int left = static_cast<int>(std::lround(centre - half)), right = static_cast<int>(std::lround(centre + half));
    Fill(dc, {box.left + left, box.top + row, box.left + right, box.top + row + 1}, colour);
  }
}

void Disk(HDC dc, const RECT& box, COLORREF colour) {
  FillShape(dc, box, colour, [](int row) {
    // The half width comes from the circle at the row's middle. For row 0, dy = -15.5 and half =
    // sqrt(256 - 240.25) ≈ 3.97, which rounds to the span 12 to 20.
    double radius = kIconSide / 2.0, dy = row + 0.5 - radius;
    return std::sqrt(std::max(0.0, radius * radius - dy * dy));
  });
}

void Triangle(HDC dc, const RECT& box, COLORREF colour) {
  // The apex is at the top: rows 0 and 1 are empty, then the half width grows by 16/30 per row and
  // reaches 30 × 16 / 30 = 16, the full side, at row 31.
  FillShape(dc, box, colour, [](int row) { return row < 2 ? 0.0 : (row - 1) * (kIconSide / 2.0) / (kIconSide - 2); });
}

void Cross(HDC dc, const RECT& box, COLORREF colour) {
  // Draws two 3-pixel diagonals between (11,11) and (21,21) inside the 32-pixel box. The pen is
  // deselected before deletion.
  HPEN pen = CreatePen(PS_SOLID, 3, colour);
  HGDIOBJ previous = SelectObject(dc, pen);
  MoveToEx(dc, box.left + 11, box.top + 11, nullptr);
  LineTo(dc, box.left + 21, box.top + 21);
  MoveToEx(dc, box.left + 21, box.top + 11, nullptr);
  LineTo(dc, box.left + 11, box.top + 21);
  SelectObject(dc, previous);
  DeleteObject(pen);
}

// An icon value of 0, or any unknown one, draws nothing. x and y are the box's centre.
void DrawIcon(HDC dc, UINT icon, const RECT& box) {
  int x = box.left + kIconSide / 2, y = box.top + kIconSide / 2;
  switch (icon) {
    case MB_ICONHAND:
      Disk(dc, box, RGB(232, 17, 35));
      Cross(dc, box, RGB(255, 255, 255));
      break;
    case MB_ICONEXCLAMATION:
      Triangle(dc, box, RGB(255, 185, 0));
      CentredText(dc, "!", x, y + 5, -20, RGB(0, 0, 0));  // on the yellow triangle
      break;
    case MB_ICONQUESTION:
      Disk(dc, box, kFocus);
      CentredText(dc, "?", x, y, -22, RGB(255, 255, 255));
      break;
    case MB_ICONASTERISK:
      Disk(dc, box, kFocus);
      CentredText(dc, "i", x, y, -22, RGB(255, 255, 255));
      break;
    default: break;
  }
}

// A pressed button takes the pressed edge colour, but a focused one still gets an inner second
// frame, so focus shows as a border two pixels wide. The label is centred in the canvas font.
void DrawButton(HDC dc, const RECT& r, const char* label, bool focused, bool pressed, const Palette& palette) {
  Fill(dc, r, pressed ? palette.pressedFace : palette.buttonFace);
  Frame(dc, r, pressed ? palette.pressedEdge : focused ? palette.focus : palette.buttonEdge);
  if (focused) Frame(dc, {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, palette.focus);
  SIZE size = Extent(dc, label);
  SetTextColor(dc, palette.text);
  TextOutA(dc, r.left + (r.right - r.left - size.cx) / 2, r.top + (r.bottom - r.top - size.cy) / 2, label,
           static_cast<int>(std::strlen(label)));
}

// Only the four icon values in the 0xF0 bits of type are kept. Any other value there means no
// icon.
UINT IconOf(UINT type) {
  UINT icon = type & 0xF0u;
  return icon == MB_ICONHAND || icon == MB_ICONQUESTION || icon == MB_ICONEXCLAMATION || icon == MB_ICONASTERISK
             ? icon
             : 0;
}

// The test is half-open, matching the exclusive right and bottom used by Frame. It returns -1 when
// no button is under the point.
int ButtonAt(const BoxView& view, int x, int y) {
  for (int i = 0; i < view.buttons.count; ++i) {
    const RECT& r = view.buttonRects[i];
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return i;
  }
  return -1;
}

}  // namespace

BoxView LayOutBox(const char* text, const char* caption, UINT type, const backend::BoxLook& look) {
  BoxView view;
  view.caption = caption != nullptr ? caption : "";
  view.look = look;
  view.icon = IconOf(type);
  view.buttons = ButtonsOf(type);
  view.focused = view.buttons.defaultIndex;
  // A 1×1 canvas with the same look gives the font PaintBox will use, so measured widths match
  // what is drawn.
  Canvas measure(1, 1, look);
  view.lines = Wrap(measure.dc(), text != nullptr ? text : "");
  view.lineHeight = Extent(measure.dc(), "").cy;
  int textWidth = 0;
  for (const std::string& line : view.lines) textWidth = std::max<int>(textWidth, Extent(measure.dc(), line).cx);
  int textHeight = view.lineHeight * static_cast<int>(view.lines.size());

  int iconSpace = view.icon != 0 ? kIconSide + kIconGap : 0;
  // The taller of icon and text sets the content height. The shorter is centred against it below.
  int contentHeight = std::max(view.icon != 0 ? kIconSide : 0, textHeight);
  int buttonsWidth = view.buttons.count * kButtonWidth + (view.buttons.count - 1) * kButtonGap;
  view.width = std::max({kMargin + iconSpace + textWidth + kMargin, buttonsWidth + 2 * kMargin, kMinWidth});
  view.stripTop = kMargin + contentHeight + kMargin;
  // For example, with an icon and two 16-pixel lines, contentHeight = 32, stripTop = 14 + 32 + 14
  // = 60, and height = 60 + 10 + 24 + 10 = 104.
  view.height = view.stripTop + kBandPadding + kButtonHeight + kBandPadding;
  int iconTop = kMargin + (contentHeight - kIconSide) / 2;
  view.iconRect = {kMargin, iconTop, kMargin + kIconSide, iconTop + kIconSide};
  view.textAt = {kMargin + iconSpace, kMargin + (contentHeight - textHeight) / 2};
  // Buttons are right-aligned. The first starts buttonsWidth + kMargin from the right edge, and
  // each next one is 88 pixels further.
  int left = view.width - kMargin - buttonsWidth, top = view.stripTop + kBandPadding;
  for (int i = 0; i < view.buttons.count; ++i) {
    int x = left + i * (kButtonWidth + kButtonGap);
    view.buttonRects[i] = {x, top, x + kButtonWidth, top + kButtonHeight};
  }
  return view;
}

// Fill order matters: text area and band first, then the one-pixel edge over the band's top row,
// then the icon, text and buttons on top. The canvas frees its objects when it leaves scope, after
// the pixels are copied.
std::vector<std::uint32_t> PaintBox(const BoxView& view) {
  Canvas canvas(view.width, view.height, view.look);
  HDC dc = canvas.dc();
  const Palette palette = PaletteOf(view.look);
  Fill(dc, {0, 0, view.width, view.stripTop}, palette.textArea);
  Fill(dc, {0, view.stripTop, view.width, view.height}, palette.band);
  Fill(dc, {0, view.stripTop, view.width, view.stripTop + 1}, palette.bandEdge);
  DrawIcon(dc, view.icon, view.iconRect);
  SetTextColor(dc, palette.text);
  // Lines are stacked lineHeight apart from textAt, left-aligned.
  for (std::size_t i = 0; i < view.lines.size(); ++i) {
    const std::string& line = view.lines[i];
    TextOutA(dc, view.textAt.x, view.textAt.y + static_cast<int>(i) * view.lineHeight, line.c_str(),
             static_cast<int>(line.size()));
  }
  for (int i = 0; i < view.buttons.count; ++i) {
    DrawButton(dc, view.buttonRects[i], view.buttons.buttons[i].label, i == view.focused, i == view.pressed, palette);
  }
  return canvas.Pixels();
}

// Return and Space answer the focused button's id, and Escape answers the escape answer.
// Navigation keys only move focus, wrapping around. Adding count - 1 steps back without going
// negative: with 3 buttons and focus 0, (0 + 2) % 3 = 2.
int BoxKey(BoxView& view, int virtualKey, bool shift) {
  int count = view.buttons.count;
  switch (virtualKey) {
    case VK_RETURN:
    case VK_SPACE: return view.buttons.buttons[view.focused].id;
    case VK_ESCAPE: return view.buttons.escapeAnswer;
    case VK_TAB: view.focused = (view.focused + (shift ? count - 1 : 1)) % count; return 0;
    case VK_RIGHT:
    case VK_DOWN: view.focused = (view.focused + 1) % count; return 0;
    case VK_LEFT:
    case VK_UP: view.focused = (view.focused + count - 1) % count; return 0;
    default: return 0;
  }
}

// A press on a button focuses it. A release answers only when it lands on the same button the
// press went down on, so moving off before releasing cancels. Every release clears pressed.
int BoxPointer(BoxView& view, bool down, int x, int y) {
  int at = ButtonAt(view, x, y);
  if (down) {
    view.pressed = at;
    if (at >= 0) view.focused = at;
    return 0;
  }
  int answer = at >= 0 && at == view.pressed ? view.buttons.buttons[at].id : 0;
  view.pressed = -1;
  return answer;
}

// Closing the window gives the same answer as Escape.
int BoxClose(const BoxView& view) { return view.buttons.escapeAnswer; }

}  // namespace win32::user
