// Drawing objects by their type, the whole table or a window's members, the
// keyboard focus, the keyboard indicator and the screen's border and
// background.
#include <algorithm>

#include "graphics.h"
#include "gui.h"
#include "keys.h"
#include "services.h"
#include "store.h"
#include "tiles.h"
#include "words.h"

namespace {

// gs is the shared guiState. Every function here reads or changes it: the object table,
// objectCount, the focused slot and the active window's name.
GuiState& gs = guiState;

// Slots are numbered from 1, so slot 0 and anything above MAX_OBJECTS fail this check. It tests
// against the table's size, not objectCount, so a slot past the last used one still passes.
bool InTable(std::int32_t slot) { return slot >= 1 && slot <= MAX_OBJECTS; }
// Slot does no range check of its own. Callers pass only slots already tested with InTable or
// taken from a loop over 1..objectCount.
const GuiObject& Slot(std::int32_t slot) { return gs.objects[static_cast<std::size_t>(slot)]; }

// Objects that never take the keyboard focus: those that are not for input,
// and whatever is drawn as nothing (the blank slot of a deleted object, a
// word that names no type) so that Tab never stops where nothing shows.
bool TakesFocus(const GuiObject& o) {
  if (o.numbers[field::TYPECODE] == typecode::OTHER) return false;
  // The type word is upper-cased first, so "Label" and "label" are both kept out of the focus
  // order.
  const std::string type = UpperWord(o.texts[field::TYPE]);
  return type != "LABEL" && type != "COMMENT" && type != "WINDOW" && type != "LAYER" && type != "PROGRESSBAR" &&
         type != "DATA";
}

// The window counts as active when its NAME matches activeWindowName, with both sides upper-cased
// before comparing.
bool IsActiveWindow(const GuiObject& o) { return UpperWord(gs.activeWindowName) == UpperWord(o.texts[field::NAME]); }

// The dotted focus frame: every other pixel of each edge.
void DotsAcross(std::int64_t from, std::int64_t to, std::int32_t first, std::int32_t second, bool vertical) {
  // The run is cut off one pixel past the screen's far edge, and the loop below starts no earlier
  // than -2. This keeps a huge or negative object from looping over millions of pixels that cannot
  // show.
  const std::int64_t end = std::min<std::int64_t>(to, (vertical ? ScreenHeight() : ScreenWidth()) + 1);
  const COLORREF dot = RGB(255, 255, 50);
  for (std::int64_t i = std::max<std::int64_t>(from, -2); i <= end; ++i) {
    const auto at = static_cast<std::int32_t>(i);
    // Odd positions put their dot on the first edge and even positions on the second. Each of the
    // two parallel edges therefore gets every other pixel, and the two patterns are staggered by
    // one.
    const bool odd = (i & 1) != 0;
    const std::int32_t across = odd ? first : second;
    if (vertical) PutPixel(across, at, dot);
    else PutPixel(at, across, dot);
  }
}

}  // namespace

void DrawObject(std::int32_t slot) {
  if (!InTable(slot)) return;
  const GuiObject& o = Slot(slot);
  const std::string& value = o.texts[field::VALUE];
  const auto& n = o.numbers;
  const std::int32_t x1 = n[field::X1], y1 = n[field::Y1], x2 = n[field::X2], y2 = n[field::Y2];
  switch (n[field::TYPECODE]) {
    case typecode::WINDOW:
      // The width and height are subtracted in 64 bits, so a far-apart x1 and x2 cannot overflow
      // before Clamp32 receives the difference.
      DrawWindowFrame(value, IsActiveWindow(o), x1, y1, Clamp32(std::int64_t{x2} - x1), Clamp32(std::int64_t{y2} - y1));
      break;
    case typecode::TEXTBOX: DrawTextBox(value, x1, y1, x2, y2); break;
    case typecode::COMMENT:
    // COMMENT and LABEL objects look the same: both are drawn as plain text in the label colour.
    case typecode::LABEL: DrawLabelText(value, x1, y1); break;
    case typecode::PROGRESSBAR: DrawProgressBar(value, x1, y1, x2, y2); break;
    case typecode::CHECKBOXL: DrawCheckBox("large", value, x1, y1); break;
    case typecode::CHECKBOX: DrawCheckBox("small", value, x1, y1); break;
    case typecode::BUTTON: DrawPictureButton("small", value, x1, y1); break;
    // A command button takes its caption from EXTRA1. Its VALUE holds the button state.
    case typecode::BUTTONC: DrawCommandButton(value, o.texts[field::EXTRA1], x1, y1, x2, y2); break;
    case typecode::BUTTONL: DrawPictureButton("large", value, x1, y1); break;
    // An icon takes its picture name from EXTRA1 and its caption from the LABEL text.
    case typecode::ICON: DrawIcon(o.texts[field::EXTRA1], o.texts[field::LABEL], x1, y1); break;
    case typecode::TEXTBOX_PASSWORD: DrawPasswordBox(value, x1, y1, x2, y2); break;
    // EXTRA1 holds the base name, and the value picks which of its two pictures is drawn.
    case typecode::BUTTONVPS: DrawTwoPictureButton(value, o.texts[field::EXTRA1], x1, y1); break;
    default: break;  // layers and other words are never drawn
  }
}

// The indicator is drawn first and the objects after it, in slot order. Where objects overlap, a
// later slot paints over an earlier one.
void DrawAllObjects() {
  DrawKeyboardIndicator(KeyboardLayout());
  for (std::int32_t slot = 1; slot <= gs.objectCount; ++slot) DrawObject(slot);
}

void DrawObjectByName(const std::string& name) {
  for (std::int32_t slot = 1; slot <= gs.objectCount; ++slot) {
    // Only the first object whose name matches is drawn. The loop stops there, so later objects
    // with the same name are left alone.
    if (TextEquals(Slot(slot).texts[field::NAME], name)) {
      DrawObject(slot);
      return;
    }
  }
  // This is reached only when no slot up to objectCount has the name.
  PrintCentered("REACHES END+1 PROBLEM!!");
}

void DrawWindowMembers(const std::string& windowName) {
  for (std::int32_t slot = 1; slot <= gs.objectCount; ++slot) {
    // Every object whose OWNINGWINDOW matches is drawn, in slot order. The window object itself is
    // drawn only if its own OWNINGWINDOW also matches.
    if (TextEquals(Slot(slot).texts[field::OWNINGWINDOW], windowName)) DrawObject(slot);
  }
}

void DrawKeyboardIndicator(const std::string& layout) {
  const std::string upper = UpperWord(layout);
  // The flag sits 40 pixels left of and 20 pixels above the bottom-right corner. Layout names
  // other than ENGLISH and GREEK draw nothing.
  const std::int32_t x = ScreenWidth() - 40, y = ScreenHeight() - 20;
  if (upper == "ENGLISH") DrawImage("uk", x, y);
  if (upper == "GREEK") DrawImage("gr", x, y);
}

void SwitchKeyboardLayout() {
  // ENGLISH switches to GREEK. Any other layout name, not only GREEK, switches to ENGLISH.
  SetKeyboardLayout(UpperWord(KeyboardLayout()) == "ENGLISH" ? "GREEK" : "ENGLISH");
  DrawKeyboardIndicator(KeyboardLayout());
}

void DrawFocusFrame() {
  // Nothing is drawn while the focus lies outside the table, for example 0 before anything has
  // taken the focus.
  if (!InTable(gs.focused)) return;
  const auto& n = Slot(gs.focused).numbers;
  const std::int64_t x1 = n[field::X1], y1 = n[field::Y1], x2 = n[field::X2], y2 = n[field::Y2];
  // Horizontal edges run from x1 to x2, with dots alternating between rows y1 and y2 - 1. OnScreen
  // pins each row so it stays within the drawing layer's range.
  DotsAcross(x1, x2, OnScreen(y1), OnScreen(y2 - 1), false);
  DotsAcross(y1, y2, OnScreen(x1), OnScreen(x2 - 1), true);
}

std::int32_t FocusNext() {
  const std::int32_t old = gs.focused;
  std::int32_t candidate = old;
  for (std::int32_t step = 0; step < gs.objectCount; ++step) {
    // Slots are visited after the current one and wrap to slot 1 at the end. With 5 objects and
    // focus on 3, the order is 4, 5, 1, 2, 3. If no slot takes focus, gs.focused keeps its old
    // value. A focus outside the table restarts at 1.
    candidate = candidate >= gs.objectCount || candidate < 1 ? 1 : candidate + 1;
    if (TakesFocus(Slot(candidate))) {
      gs.focused = candidate;
      break;
    }
  }
  // The previously focused object is redrawn before the new frame goes on. An old focus outside
  // the table is ignored by DrawObject.
  DrawObject(old);
  DrawFocusFrame();
  return gs.focused;
}

// Returns an empty name while no valid slot holds the focus.
std::string FocusedName() { return InTable(gs.focused) ? Slot(gs.focused).texts[field::NAME] : ""; }

void DrawScreenBorder() {
  const std::int32_t w = ScreenWidth(), h = ScreenHeight();
  const COLORREF blue = RGB(0, 0, 255);
  // The line width stays set for later drawing, so it is put back to 1 once the four 5-pixel lines
  // are drawn. The right and bottom lines are placed 4 pixels in from the edges.
  SetLineWidth(5, 5, 5);
  DrawLine(1, 1, w, 1, blue);
  DrawLine(w - 4, 1, w - 4, h, blue);
  DrawLine(w, h - 4, 1, h - 4, blue);
  DrawLine(1, h, 1, 1, blue);
  SetLineWidth(1, 1, 1);
}

void PaintBackground(std::int32_t kind) {
  // Kind 0 clears the screen and kind 1 shows the desktop. Both then return at the next test. Kind
  // 3 draws bands, and any other kind does nothing.
  if (kind == 0) ClearScreen();
  if (kind == 1) ShowDesktop();
  if (kind != 3) return;
  const std::int32_t h = ScreenHeight(), w = ScreenWidth();
  // Band height a is h / 256 + 10. For h = 768 that gives a = 13, which makes bands k = 1..60 (59
  // × 13 = 767 < 768). Band k is drawn with MakeColor(0, 0, k), and each line runs a pixels past
  // both sides.
  const std::int32_t a = h / 256 + 10;
  SetLineWidth(a, a, a);
  for (std::int32_t k = 1; (k - 1) * a < h; ++k) DrawLine(-a, (k - 1) * a, w + a, (k - 1) * a, MakeColor(0, 0, k));
  SetLineWidth(1, 1, 1);
}
