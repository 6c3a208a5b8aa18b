// A modal list drawn over a saved copy of the screen, picked with the
// pointer or the keys, and the text actions menu built on it.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics.h"
#include "gui.h"
#include "keptkeys.h"
#include "keys.h"
#include "services.h"
#include "textinput.h"
#include "words.h"

namespace {

struct ListBox {
  std::int32_t x = 0, y = 0, w = 0, h = 1, count = 0;
};

COLORREF Black() { return RGB(0, 0, 0); }

const std::string& ItemText(const std::vector<std::string>& items, std::int32_t row) {
  static const std::string kNone;
  return row >= 1 && static_cast<std::size_t>(row) <= items.size() ? items[static_cast<std::size_t>(row - 1)] : kNone;
}

// Keeps the list on the screen: too far right or down it moves in, at a
// negative place it starts at 10.
void Place(ListBox& box) {
  // The height is worked out in 64 bits so that many rows cannot overflow. Off the right edge the
  // list moves to 14 pixels short of it. For example, with a screen 800 wide, x 790 and w 50,
  // 790+50+4 exceeds 800, so x becomes 800-50-14 = 736.
  const std::int64_t height = std::int64_t{box.h} * box.count;
  if (box.x < 0) {
    box.x = 10;
  } else if (std::int64_t{box.x} + box.w + 4 > ScreenWidth()) {
    box.x = Clamp32(std::int64_t{ScreenWidth()} - box.w - 14);
  }
  if (box.y < 0) {
    box.y = 10;
  } else if (box.y + height > ScreenHeight()) {
    box.y = Clamp32(ScreenHeight() - height - 14);
  }
}

// Rows outside 1..count are ignored. This lets the loop pass an unset (-1) or cancelled (0)
// selection without drawing anything.
void DrawRow(const ListBox& box, const std::vector<std::string>& items, std::int32_t row, bool highlighted) {
  if (row < 1 || row > box.count) return;
  const std::int64_t top = std::int64_t{box.y} + std::int64_t{row - 1} * box.h;
  const COLORREF fill = GuiColour(highlighted ? colour::MENU_ACTIVE : colour::WINDOW_BACKGROUND);
  FillRectangle(box.x + 1, Clamp32(top + 1), box.x + box.w + 3, Clamp32(top + box.h - 1), fill, fill);
  SetFontColor(highlighted ? GuiColour(colour::MENU_ACTIVE_TEXT) : Black());
  TextAt(box.x + 2, Clamp32(top), ItemText(items, row));
}

void DrawList(const ListBox& box, const std::vector<std::string>& items) {
  const std::int64_t bottom = std::int64_t{box.y} + std::int64_t{box.h} * box.count;
  FillRectangle(box.x, box.y, box.x + box.w + 4, Clamp32(bottom), GuiColour(colour::WINDOW_BORDER),
                GuiColour(colour::WINDOW_BACKGROUND));
  SetFontColor(Black());
  for (std::int32_t row = 1; row <= box.count; ++row) {
    TextAt(box.x + 2, Clamp32(std::int64_t{box.y} + std::int64_t{row - 1} * box.h), ItemText(items, row));
  }
}

// The test takes the same rectangle DrawList fills, including its 4-pixel margin on the right.
bool InsideList(const ListBox& box) {
  const std::int64_t x = MouseX(), y = MouseY();
  return x >= box.x && x <= std::int64_t{box.x} + box.w + 4 && y >= box.y &&
         y <= std::int64_t{box.y} + std::int64_t{box.h} * box.count;
}

// The result is -1 above the box. Below the box it gives a row past count, which DrawRow skips.
// For example, with h 12 and the pointer 25 pixels under the top, 25/12+1 = row 3.
std::int32_t RowUnderPointer(const ListBox& box) {
  const std::int32_t y = MouseY();
  if (y < box.y) return -1;
  return Clamp32((std::int64_t{y} - box.y) / box.h + 1);
}

std::string Reversed(const std::string& text) { return std::string(text.rbegin(), text.rend()); }

// The 8-bit codes 193..217 are taken as capitals, except 210.
bool IsGreekCapital(unsigned char c) { return (c >= 193 && c <= 209) || (c >= 211 && c <= 217); }
bool IsLetter(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == 162 || (c >= 184 && c <= 191 && c != 187 && c != 189) ||
         (c >= 193 && c <= 254 && c != 210);
}

// Capitals with tonos and their small letters, code page 1253.
char LowerAccented(unsigned char c) {
  switch (c) {
    case 162: return '\xDC';
    case 184: return '\xDD';
    case 185: return '\xDE';
    case 186: return '\xDF';
    case 188: return '\xFC';
    case 190: return '\xFD';
    case 191: return '\xFE';
    default: return static_cast<char>(c);
  }
}

}  // namespace

// ASCII capitals drop by 32 through 'a'. Code 211 depends on what follows it: at the end of the
// text, or before a non-letter, it becomes 0xF2, otherwise 0xF3. Other capitals in
// IsGreekCapital's ranges add 32, and the rest go through LowerAccented.
std::string LowerCaseText(const std::string& text) {
  std::string result = text;
  for (std::size_t i = 0; i < result.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(result[i]);
    if (c >= 'A' && c <= 'Z') {
      result[i] = static_cast<char>(c - 'A' + 'a');
    } else if (c == 211) {
      const bool wordEnds = i + 1 == result.size() || !IsLetter(static_cast<unsigned char>(result[i + 1]));
      result[i] = wordEnds ? '\xF2' : '\xF3';
    } else if (IsGreekCapital(c)) {
      result[i] = static_cast<char>(c + 32);
    } else {
      result[i] = LowerAccented(c);
    }
  }
  return result;
}

// Returns 0 for Escape or a click outside the list. Otherwise it returns the row selected when
// Enter, space or a click inside ended the loop. The screen, font colour and cursor are restored
// before returning.
std::int32_t PopupList(std::int32_t x, std::int32_t y, std::int32_t count, const std::vector<std::string>& items) {
  ListBox box;
  box.count = std::max(0, count);
  std::int32_t widest = 0;
  for (std::int32_t row = 1; row <= box.count; ++row) widest = std::max(widest, TextWidth(ItemText(items, row)));
  // Kept at least 1 because RowUnderPointer divides by it.
  box.h = std::max(1, TextHeight("A"));
  box.w = widest + 4;
  box.x = x;
  box.y = y;
  UseCursorFile(CursorFile("ARROW"));
  SaveScreen();
  const COLORREF previousColour = FontColor();
  Place(box);
  DrawList(box, items);
  std::int32_t selected = -1, shown = -1;
  std::int32_t lastX = 0, lastY = 0;
  bool first = true;
  for (bool done = false; !done;) {
    // The pointer only overrides the selection when it has moved, so an arrow-key choice stays
    // while the mouse is still.
    if (first || MouseX() != lastX || MouseY() != lastY) selected = RowUnderPointer(box);
    first = false;
    lastX = MouseX();
    lastY = MouseY();
    Sleep(static_cast<DWORD>(std::max(0, GuiSetting(1))));
    const std::string key = UpperWord(NextKey());
    if (key == "UP ARROW") {
      // Wraps round at both ends. Up from row 1, or from -1 with the pointer above the list, goes
      // to the last row.
      if (--selected < 1) selected = box.count;
      Sleep(70);
    } else if (key == "DOWN ARROW") {
      if (++selected > box.count) selected = 1;
      Sleep(70);
    } else if (key == "ESCAPE") {
      selected = 0;
      done = true;
    } else if (key == "ENTER" || key == " ") {
      done = true;
    }
    // Only a change of selection is redrawn: the old row goes back to plain and the new one is
    // highlighted.
    if (selected != shown) {
      DrawRow(box, items, shown, false);
      DrawRow(box, items, selected, true);
    }
    // ButtonWentDown also keeps any key the poll took from the queue, so a key typed while
    // clicking is still read by the caller.
    if (!done && ButtonWentDown(1)) {
      if (!InsideList(box)) selected = 0;
      done = true;
    }
    shown = selected;
  }
  RestoreScreen();
  // One more poll after closing keeps any key pumped by it, before the button state is reset.
  ButtonWentDown(1);
  ResetMouseButtons();
  SetFontColor(previousColour);
  UseCursorFile(CursorFile("ARROW"));
  return selected;
}

// Rows 1 to 7 act on the text. "multiple", "LUMORA", Escape and a click outside leave it as it
// was. Cut and copy fill both the field's paste buffer and the clipboard, and paste reads only the
// paste buffer.
void TextActionsMenu(std::int32_t x, std::int32_t y, std::string& text) {
  static const std::vector<std::string> kItems = {"cut",       "copy", "paste",    "delete", "upcase",
                                                  "lowercase", "flip", "multiple", "LUMORA"};
  switch (PopupList(x, y, static_cast<std::int32_t>(kItems.size()), kItems)) {
    case 1:
      textFieldState.pasteBuffer = text;
      CopyToClipboard(text);
      text.clear();
      break;
    case 2:
      textFieldState.pasteBuffer = text;
      CopyToClipboard(text);
      break;
    case 3: text = textFieldState.pasteBuffer; break;
    case 4: text.clear(); break;
    case 5: text = GreekUpperCase(text); break;
    case 6: text = LowerCaseText(text); break;
    case 7: text = Reversed(text); break;
    default: break;
  }
  // The TYPE cursor is put back because the menu is opened from a text field.
  UseCursorFile(CursorFile("TYPE"));
}
