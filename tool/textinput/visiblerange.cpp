// The advanced editor's window onto its text: which characters are shown,
// how they are measured and drawn, and how the range follows the caret.
// Positions are 1-based, as the caret counts the characters before it.
#include <algorithm>
#include <cstdint>
#include <string>

#include "graphics.h"
#include "gui.h"
#include "textinput.h"

namespace {

// Every function below reads and writes the one shared field state through this reference, so the
// text, box, password flag and visible width must be set there before any of them runs.
TextFieldState& ts = textFieldState;

// The size is capped at INT32_MAX so that 1-based character positions and their sums fit the
// field's 32-bit numbers.
std::int32_t Length(const std::string& text) { return static_cast<std::int32_t>(std::min<std::size_t>(text.size(), INT32_MAX)); }

// The character at a 1-based position as the field shows it.
std::string ShownCharacter(const std::string& text, std::int32_t position) {
  // In password mode each character shows as an asterisk, so every width below is measured on what
  // is drawn rather than on the text; position must lie within 1..length for substr.
  return ts.password ? std::string("*") : text.substr(static_cast<std::size_t>(position - 1), 1);
}

std::int32_t CharacterWidth(const std::string& text, std::int32_t position) {
  return TextWidth(ShownCharacter(text, position));
}

bool IsBlankAt(std::int32_t position) {
  return position >= 1 && position <= Length(ts.text) && ts.text[static_cast<std::size_t>(position - 1)] == ' ';
}

COLORREF Background() { return GuiColour(colour::TEXTBOX_IN); }

}  // namespace

// Positions are clamped to 1..length, and a range with last below first sums to 0; for "abc" with
// first 0 and last 9 the widths of characters 1 to 3 are added.
std::int32_t TextWidthRange(const std::string& text, std::int32_t first, std::int32_t last) {
  const std::int32_t from = std::max(1, first);
  const std::int32_t to = std::min(last, Length(text));
  std::int64_t sum = 0;
  for (std::int32_t i = from; i <= to; ++i) sum += CharacterWidth(text, i);
  return Clamp32(sum);
}

void DrawTextRange(const std::string& text, std::int32_t x, std::int32_t y, std::int32_t first, std::int32_t last) {
  const std::int32_t from = std::max(1, first);
  const std::int32_t to = std::min(last, Length(text));
  std::int64_t at = x;
  // Drawing stops once the pen passes the screen's right edge; a character that starts at or
  // before it is still drawn.
  for (std::int32_t i = from; i <= to && at <= ScreenWidth(); ++i) {
    TextAt(Clamp32(at), y, ShownCharacter(text, i));
    at += CharacterWidth(text, i);
  }
}

// The field shows no more of the range than ends inside its box.
void RedrawField() {
  // The whole box is cleared first, so characters left over from an earlier range do not stay on
  // screen.
  FillRectangle(ts.boxX1, ts.boxY1, ts.boxX2, ts.boxY2, Background(), Background());
  const std::int32_t first = std::max(1, ts.firstVisible);
  std::int32_t last = first - 1;
  std::int64_t right = ts.boxX1;
  // Characters are added from first while their right edge stays inside the box: with the box from
  // 0 to 20 and characters 8 wide, edges 8 and 16 fit and 24 does not, so two characters are
  // shown.
  while (last < std::min(ts.lastVisible, Length(ts.text))) {
    right += CharacterWidth(ts.text, last + 1);
    if (right > ts.boxX2) break;
    ++last;
  }
  DrawTextRange(ts.text, ts.boxX1, ts.boxY1, first, last);
}

void InitVisibleRange(const std::string& text, std::int32_t width) {
  const std::int32_t length = Length(text);
  ts.firstVisible = 0;
  // Text that fits puts the caret and the range's end at its length; longer text is counted until
  // the widths reach the box width, e.g. characters 10 wide and width 25 stop at 3, with the caret
  // at 2. firstVisible 0 stands for position 1.
  if (TextWidth(text) > width) {
    std::int64_t sum = 0;
    std::int32_t i = 1;
    for (; i < length; ++i) {
      sum += CharacterWidth(text, i);
      if (sum >= width) break;
    }
    ts.lastVisible = i;
    ts.caret = i - 1;
  } else {
    ts.caret = ts.lastVisible = length;
  }
}

// Walks left from lastVisible while the next character keeps the sum strictly under limit: widths
// 10, limit 35 and last 6 give sums 10, 20, 30, so first becomes 4.
void FirstVisibleFromLast(std::int32_t limit) {
  ts.lastVisible = std::min(ts.lastVisible, Length(ts.text));
  if (ts.lastVisible < 1) {
    ts.firstVisible = 0;
    return;
  }
  std::int32_t i = ts.lastVisible;
  std::int64_t sum = CharacterWidth(ts.text, i);
  while (i > 1 && sum + CharacterWidth(ts.text, i - 1) < limit) sum += CharacterWidth(ts.text, --i);
  ts.firstVisible = i;
}

// The mirror of FirstVisibleFromLast; an empty text leaves lastVisible as it was.
void LastVisibleFromFirst(std::int32_t limit) {
  if (ts.lastVisible < 1) {
    ts.firstVisible = 0;
    return;
  }
  const std::int32_t length = Length(ts.text);
  std::int32_t i = std::clamp(ts.firstVisible, 1, std::max(1, length));
  if (length == 0) return;
  std::int64_t sum = CharacterWidth(ts.text, i);
  while (i < length && sum + CharacterWidth(ts.text, i + 1) < limit) sum += CharacterWidth(ts.text, ++i);
  ts.lastVisible = i;
}

void ScrollRight() {
  // The end moves on by half the shown span, capped at the length: first 4 and last 10 give last
  // 13, and the start is then fitted to the width.
  ts.lastVisible = std::min(ts.lastVisible + (ts.lastVisible - ts.firstVisible) / 2, Length(ts.text));
  FirstVisibleFromLast(ts.visibleWidth);
}

void ScrollLeft() {
  // The start moves back by half the span, not below 0, and the end is then fitted to the width.
  ts.firstVisible = std::max(0, ts.firstVisible - (ts.lastVisible - ts.firstVisible) / 2);
  LastVisibleFromFirst(ts.visibleWidth);
}

void KeepCaretVisible() {
  const std::int32_t length = Length(ts.text);
  ts.caret = std::clamp(ts.caret, 0, length);
  if (length == 0) {
    // An empty text collapses the caret and the range to 0 and blanks the box.
    ts.caret = ts.firstVisible = ts.lastVisible = 0;
    FillRectangle(ts.boxX1, ts.boxY1, ts.boxX2, ts.boxY2, Background(), Background());
    return;
  }
  // Each call scrolls at most once, by half a span, and only when there is text beyond the range
  // on the caret's side.
  if (ts.lastVisible < ts.caret && ts.lastVisible < length) {
    ScrollRight();
    RedrawField();
  } else if (ts.caret < ts.firstVisible && ts.firstVisible >= 1) {
    ScrollLeft();
    RedrawField();
  }
}

void WordLeft() {
  ts.caret = std::min(ts.caret, Length(ts.text));
  // The caret always moves at least one place, then stops where the character before it is a
  // blank: in "ab cd" with the caret at 5 it stops at 3, just after the space.
  do {
    --ts.caret;
  } while (ts.caret >= 1 && !IsBlankAt(ts.caret));
  ts.caret = std::max(0, ts.caret);
}

void WordRight() {
  const std::int32_t length = Length(ts.text);
  ts.caret = std::max(0, ts.caret);
  // Moves at least one place, then stops just after a blank or one past the text's end: "ab cd"
  // from 0 stops at 3.
  do {
    ++ts.caret;
  } while (ts.caret <= length && !IsBlankAt(ts.caret));
}
