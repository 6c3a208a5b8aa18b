// The two text field editors. Both read key names, keep Shift, Alt and
// Control sticky until the next typed key, and type Greek through the
// layer's layout; the basic one only grows and shrinks the text at its end
// and offers completions, the advanced one has a movable caret and scrolls.
#include <algorithm>
#include <cstdint>

#include "graphics.h"
#include "gui.h"
#include "keptkeys.h"
#include "keys.h"
#include "services.h"
#include "store.h"
#include "textinput.h"
#include "words.h"

TextFieldState textFieldState;

void ResetTextFieldState() { textFieldState = TextFieldState{}; }

namespace {

TextFieldState& ts = textFieldState;

// What one edit keeps besides the shared state.
struct Edit {
  std::string original;
  std::int32_t width = 0;
  bool password = false;
  bool shift = false, alt = false, control = false;
  bool modifierPending = false;  // a modifier was pressed since the last typed key
  bool accentPending = false;    // the Greek dead key was pressed
  bool accept = false;           // the key is text whatever its name
  std::uint32_t rounds = 0;      // idle rounds of the last wait
  COLORREF previousColour = 0;
};

enum class Outcome { Stay, Leave };

COLORREF Background() { return GuiColour(colour::TEXTBOX_IN); }
COLORREF Foreground() { return GuiColour(colour::TEXTBOX_TEXT); }

void Pause() { Sleep(static_cast<DWORD>(std::max(0, ts.pause))); }

// What a field shows for a text: the text, or one star per character.
std::string Shown(const std::string& text, bool password) {
  return password ? std::string(text.size(), '*') : text;
}

void StartEdit(Edit& e, const std::string& text, std::int32_t width, bool password) {
  e.original = text;
  e.width = width;
  e.password = password;
  ts.blinkPeriod = GuiSetting(3);
  ts.modifierTimeout = GuiSetting(2);
  ts.pause = GuiSetting(1);
  e.previousColour = FontColor();
  SetFontColor(Foreground());
  // Nudging the pointer makes the system show the cursor the box asked for.
  SetMousePosition(MouseX() + 1, MouseY());
  ForgetKeptKeys();
  ResetMouseButtons();
  ButtonWentDown(1);
}

std::string EndEdit(const Edit& e, const std::string& key, const std::string& text) {
  const std::string upper = UpperWord(key);
  const std::string result = upper == "ESCAPE" ? e.original : text;
  if (upper == "TAB") FocusNext();
  SetFontColor(e.previousColour);
  return result;
}

bool IsLeavingKey(const std::string& upper) { return upper == "TAB" || upper == "ENTER" || upper == "ESCAPE"; }

// The caret is shown for half the blink period and hidden for the other
// half; the counter's low byte is what counts.
void BlinkCaret(std::uint32_t rounds, std::int32_t x, std::int32_t top, std::int32_t bottom) {
  const std::int32_t period = std::max(1, ts.blinkPeriod);
  const std::int32_t r = static_cast<std::int32_t>(rounds & 0xFF);
  if (r % period == 0) {
    DrawLine(x, top, x, bottom, Foreground());
  } else if (r % period == period / 2) {
    DrawLine(x, top, x, bottom, Background());
  }
}

void ClearModifiers(Edit& e) {
  e.shift = e.alt = e.control = false;
  e.modifierPending = false;
}

// A modifier left pending through a long wait no longer applies.
void ApplyModifierTimeout(Edit& e) {
  if (!e.modifierPending || e.rounds < static_cast<std::uint32_t>(std::max(0, ts.modifierTimeout))) return;
  ShowKeyCombination(-1, e.shift, e.control, e.alt, "");
  ClearModifiers(e);
}

// True when the key was Shift, Alt or Control.
bool TakeModifier(Edit& e, const std::string& upper) {
  bool* flag = upper == "SHIFT" ? &e.shift : upper == "ALT" ? &e.alt : upper == "CONTROL" ? &e.control : nullptr;
  if (flag == nullptr) return false;
  if (!*flag) {
    ShowKeyCombination(-1, e.shift, e.control, e.alt, "");
    *flag = true;
    e.modifierPending = true;
    ShowKeyCombination(1, e.shift, e.control, e.alt, upper);
  }
  return true;
}

enum class Shortcut { None, Cut, Copy, Paste };

// Control with X, C or V, whichever layout named the key: the Greek
// letters on those keys are Χ, Ψ and Ω.
Shortcut TakeControlShortcut(Edit& e, std::string& key) {
  if (!e.control || e.password) return Shortcut::None;
  const std::string name = GreekUpperCase(key);
  if (name == "X" || name == "\xD7") {
    e.control = false;
    ts.pasteBuffer = ts.text;
    key.clear();
    return Shortcut::Cut;
  }
  if (name == "C" || name == "\xD8") {
    e.control = false;
    ts.pasteBuffer = ts.text;
    key.clear();
    return Shortcut::Copy;
  }
  if (name == "V" || name == "\xD9") {
    e.control = false;
    key = ts.pasteBuffer;
    e.accept = true;
    return Shortcut::Paste;
  }
  return Shortcut::None;
}

bool IsGreekLayout() { return UpperWord(KeyboardLayout()) == "GREEK"; }

// The function keys F1 … F9 have names as short as characters, but they
// are no text.
bool IsFunctionKey(const std::string& upper) {
  return upper.size() == 2 && upper[0] == 'F' && upper[1] >= '1' && upper[1] <= '9';
}

bool IsTypable(const Edit& e, const std::string& key) {
  if (e.accept) return true;
  return key.size() < 3 && !IsFunctionKey(UpperWord(key));
}

// The key as it is typed: shown at the corner, shifted, accented.
std::string PrepareTypedKey(const Edit& e, const std::string& key) {
  ShowKeyCombination(1, e.shift, e.control, e.alt, key);
  std::string typed = key;
  if (e.shift) typed = ShiftKey(typed);
  if (e.accentPending) typed = GreekAccent(typed);
  return typed;
}

void AfterTypedKey(Edit& e) {
  ClearModifiers(e);
  e.accentPending = false;
}

bool Inside(std::int32_t x, std::int32_t y, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  return x >= x1 && x <= x2 && y >= y1 && y <= y2;
}

enum class PointerEvent { None, LeftOutside, MiddleInside };

// A left click outside the field ends the edit as ENTER does; a middle
// click inside opens the actions menu.
PointerEvent CheckPointer(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  if (Inside(MouseX(), MouseY(), x1, y1, x2, y2)) {
    return ButtonWentDown(3) ? PointerEvent::MiddleInside : PointerEvent::None;
  }
  return ButtonWentDown(1) ? PointerEvent::LeftOutside : PointerEvent::None;
}

// ---- The basic editor ----

struct BasicField {
  std::int32_t x0 = 0, y0 = 0, bottom = 0;
  std::int32_t caretX = 0;
};

// Shows the suggestion and waits for the answer: ENTER takes it, long key
// names are dropped, anything else goes on as the key.
std::string OfferSuggestion(Edit& e, const BasicField& f, const std::string& suggestion) {
  const COLORREF textColour = FontColor();
  SetFontColor(GuiColour(colour::TEXTBOX_SUGGESTION));
  TextAt(f.caretX, f.y0, suggestion);
  SetFontColor(textColour);
  std::string key = NextKeyWaiting();
  if (UpperWord(key) == "ENTER") {
    key = suggestion;
    e.accept = true;
  } else if (key.size() > 3) {
    SkipRepeats(key);
    key.clear();
  }
  FillRectangle(f.caretX, f.y0, f.caretX + TextWidth(suggestion), f.bottom, Background(), Background());
  return key;
}

void ApplyMenuBasic(Edit& e, BasicField& f) {
  const std::string before = Shown(ts.text, e.password);
  TextActionsMenu(MouseX(), MouseY(), ts.text);
  const std::string after = Shown(ts.text, e.password);
  const std::int32_t left = f.caretX - TextWidth(before);
  FillRectangle(left, f.y0, f.caretX + 2, f.bottom, Background(), Background());
  TextAt(left, f.y0, after);
  f.caretX += TextWidth(after) - TextWidth(before);
}

std::string WaitBasic(Edit& e, BasicField& f) {
  e.rounds = 0;
  for (;;) {
    std::string key = NextKey();
    if (!key.empty()) return key;
    ++e.rounds;
    BlinkCaret(e.rounds, f.caretX + 2, f.y0, f.bottom);
    const PointerEvent pointer = CheckPointer(f.x0, f.y0, f.x0 + e.width, f.bottom);
    if (pointer == PointerEvent::LeftOutside) return "ENTER";
    if (pointer == PointerEvent::MiddleInside) ApplyMenuBasic(e, f);
    Pause();
  }
}

void EraseLastCharacter(const Edit& e, BasicField& f) {
  const std::string last = e.password ? "*" : ts.text.substr(ts.text.size() - 1);
  const std::int32_t w = TextWidth(last);
  const std::int32_t h = TextHeight(last);
  for (std::int32_t x = f.caretX - w; x <= f.caretX; ++x) DrawLine(x, f.y0, x, f.y0 + h, Background());
  f.caretX -= w;
  ts.text.pop_back();
}

void TypeBasic(const Edit& e, BasicField& f, const std::string& key) {
  const std::string shown = Shown(key, e.password);
  const std::int64_t right = std::int64_t{f.caretX} + TextWidth(shown) - f.x0;
  if (right >= std::int64_t{e.width} - 2) return;
  TextAt(f.caretX, f.y0, shown);
  f.caretX += TextWidth(shown);
  ts.text += key;
}

enum class KeyRole { Leave, Done, Cut, Menu, Edit };

// What every editor does with a key the same way: the modifier timeout,
// the Control shortcuts, leaving, the modifiers themselves, the layout
// switch and the Greek dead key. Edit leaves the key to the editor.
KeyRole TakeCommonKey(Edit& e, std::string& key) {
  ApplyModifierTimeout(e);
  switch (TakeControlShortcut(e, key)) {
    case Shortcut::Cut: return KeyRole::Cut;
    case Shortcut::Copy: return KeyRole::Done;
    case Shortcut::Paste: return KeyRole::Edit;
    case Shortcut::None: break;
  }
  const std::string upper = UpperWord(key);
  if (IsLeavingKey(upper)) return KeyRole::Leave;
  if (TakeModifier(e, upper)) return KeyRole::Done;
  if (upper == "F1") {
    SwitchKeyboardLayout();
    return KeyRole::Done;
  }
  if (upper == "MENU") return KeyRole::Menu;
  if (upper == ";" && IsGreekLayout()) {
    e.accentPending = true;
    return KeyRole::Done;
  }
  return KeyRole::Edit;
}

// One key of the basic editor; Leave when it ends the edit.
Outcome HandleBasicKey(Edit& e, BasicField& f, std::string key) {
  switch (TakeCommonKey(e, key)) {
    case KeyRole::Leave: return Outcome::Leave;
    case KeyRole::Done: return Outcome::Stay;
    case KeyRole::Cut:
      FillRectangle(f.x0, f.y0, f.caretX, f.bottom, Background(), Background());
      f.caretX = f.x0;
      ts.text.clear();
      return Outcome::Stay;
    case KeyRole::Menu: ApplyMenuBasic(e, f); return Outcome::Stay;
    case KeyRole::Edit: break;
  }
  const std::string upper = e.accept ? "" : UpperWord(key);
  if (upper == "BACKSPACE") {
    if (!ts.text.empty()) EraseLastCharacter(e, f);
  } else if (upper == "LEFT ARROW" || upper == "RIGHT ARROW") {
    SkipRepeats(key);
  } else if (IsTypable(e, key)) {
    TypeBasic(e, f, PrepareTypedKey(e, key));
    AfterTypedKey(e);
  }
  return Outcome::Stay;
}

// ---- The advanced editor ----

std::int32_t CaretX() {
  const std::int64_t x = std::int64_t{ts.boxX1} + TextWidthRange(ts.text, ts.firstVisible, ts.caret);
  return Clamp32(std::min<std::int64_t>(x, ts.boxX2));
}

void DrawCaret(std::int32_t x, COLORREF colour) { DrawLine(x, ts.boxY1, x, ts.boxY2, colour); }

// The line at the bottom-left corner says how long the last wait was:
// green fading with the rounds, red for none or many.
void DrawActivityLine(std::uint32_t rounds) {
  const std::int32_t r = static_cast<std::int32_t>(rounds & 0xFF);
  const COLORREF colour = r == 0 || r > 63 ? RGB(255, 0, 0) : RGB(0, 255 - 4 * r, 0);
  DrawLine(1, ScreenHeight() - 5, 70, ScreenHeight() - 5, colour);
}

void ApplyMenuAdvanced() {
  TextActionsMenu(MouseX(), MouseY(), ts.text);
  InitVisibleRange(ts.text, ts.visibleWidth);
  RedrawField();
}

std::string WaitAdvanced(Edit& e) {
  e.rounds = 0;
  const std::int32_t caretX = CaretX();
  for (;;) {
    std::string key = NextKey();
    if (!key.empty()) return key;
    ++e.rounds;
    BlinkCaret(e.rounds, caretX, ts.boxY1, ts.boxY2);
    if (e.rounds % 2 == 0) continue;
    // A held modifier counts as pressed again, so that it does not time out.
    // It is given after the usual pause: otherwise holding it would poll
    // without rest for as long as it is down.
    if (KeyHeld(VK_SHIFT)) key = "SHIFT";
    if (KeyHeld(VK_CONTROL)) key = "CONTROL";
    if (!key.empty()) {
      Pause();
      return key;
    }
    const PointerEvent pointer = CheckPointer(ts.boxX1, ts.boxY1, ts.boxX2, ts.boxY2);
    if (pointer == PointerEvent::LeftOutside) return "ENTER";
    if (pointer == PointerEvent::MiddleInside) ApplyMenuAdvanced();
    Pause();
  }
}

void FlashCaret() {
  const std::int32_t x = CaretX();
  DrawCaret(x, Foreground());
  Sleep(80);
  DrawCaret(x, Background());
}

void MoveCaret(Edit& e, const std::string& key, bool right) {
  SkipRepeats(key);
  const std::int32_t length = static_cast<std::int32_t>(ts.text.size());
  if (right ? ts.caret >= length : ts.caret <= 0) return;
  if (e.control) {
    right ? WordRight() : WordLeft();
    e.control = false;
  } else {
    ts.caret += right ? 1 : -1;
  }
  KeepCaretVisible();
  FlashCaret();
}

// The key drawn where it was typed, when it fits; false asks for a redraw.
bool DrawTypedKey(std::int32_t x, const std::string& key) {
  const std::string shown = ts.password ? std::string(key.size(), '*') : key;
  const std::int64_t right = std::int64_t{x} + TextWidth(shown);
  if (right > std::int64_t{ts.boxX1} + ts.visibleWidth || right > ts.boxX2) return false;
  TextAt(x, ts.boxY1, shown);
  return true;
}

void TypeAdvanced(const std::string& key) {
  const std::int32_t previousX = CaretX();
  const std::string upper = UpperWord(key);
  const bool isBackspace = upper == "BACKSPACE", isDelete = upper == "DELETE";
  bool redraw = ts.caret < static_cast<std::int32_t>(ts.text.size());
  ts.text = ApplyKeyAt(ts.text, key, ts.caret);
  const std::int32_t length = static_cast<std::int32_t>(ts.text.size());
  if (isBackspace) {
    ts.caret = std::max(0, ts.caret - 1);
    KeepCaretVisible();
    LastVisibleFromFirst(ts.visibleWidth);
    redraw = true;
  } else if (isDelete) {
    if (ts.lastVisible >= length) ts.lastVisible = std::max(0, ts.lastVisible - 1);
    KeepCaretVisible();
  } else {
    ts.caret = Clamp32(std::int64_t{ts.caret} + static_cast<std::int64_t>(key.size()));
    if (ts.lastVisible < ts.caret) ts.lastVisible = ts.caret;
    if (TextWidthRange(ts.text, ts.firstVisible, ts.caret) > ts.visibleWidth) {
      ScrollRight();
      redraw = true;
    }
  }
  ts.lastVisible = std::clamp(ts.lastVisible, 0, length);
  if (ts.changed) redraw = true;
  if (!redraw && !isBackspace && !isDelete && DrawTypedKey(previousX, key)) return;
  if (redraw || (!isBackspace && !isDelete)) RedrawField();
}

// One key of the advanced editor; Leave when it ends the edit.
Outcome HandleAdvancedKey(Edit& e, std::string key) {
  switch (TakeCommonKey(e, key)) {
    case KeyRole::Leave: return Outcome::Leave;
    case KeyRole::Done: return Outcome::Stay;
    case KeyRole::Cut:
      ts.text.clear();
      InitVisibleRange(ts.text, ts.visibleWidth);
      RedrawField();
      return Outcome::Stay;
    case KeyRole::Menu: ApplyMenuAdvanced(); return Outcome::Stay;
    case KeyRole::Edit: break;
  }
  const std::string upper = e.accept ? "" : UpperWord(key);
  if (upper == "BACKSPACE" || upper == "DELETE") e.accept = true;
  if (upper == "LEFT ARROW" || upper == "RIGHT ARROW") {
    MoveCaret(e, key, upper == "RIGHT ARROW");
  } else if (IsTypable(e, key)) {
    TypeAdvanced(upper == "BACKSPACE" || upper == "DELETE" ? key : PrepareTypedKey(e, key));
    AfterTypedKey(e);
  }
  return Outcome::Stay;
}

}  // namespace

std::string EditText(const std::string& text, std::int32_t width, bool password) {
  return guiState.advancedTextMode ? EditTextAdvanced(text, width, password) : EditTextBasic(text, width, password);
}

std::string EditTextBasic(const std::string& text, std::int32_t width, bool password) {
  Edit e;
  StartEdit(e, text, width, password);
  ts.text = text;
  BasicField f;
  f.x0 = TextCursorX();
  f.y0 = TextCursorY();
  f.bottom = f.y0 + TextHeight("A");
  const std::string shown = Shown(ts.text, password);
  TextAt(f.x0, f.y0, shown);
  f.caretX = f.x0 + TextWidth(shown);
  std::string key;
  for (;;) {
    e.accept = false;
    key.clear();
    const std::string suggestion = password ? "" : FastTextSuggestion(ts.text);
    if (!suggestion.empty()) key = OfferSuggestion(e, f, suggestion);
    if (key.empty() && !e.accept) key = WaitBasic(e, f);
    DrawLine(f.caretX + 2, f.y0, f.caretX + 2, f.bottom, Background());
    if (HandleBasicKey(e, f, key) == Outcome::Leave) break;
  }
  return EndEdit(e, key, ts.text);
}

std::string ApplyKeyAt(const std::string& text, const std::string& key, std::int32_t caret) {
  ts.changed = false;
  const std::int64_t length = static_cast<std::int64_t>(text.size());
  const std::string upper = UpperWord(key);
  if (caret <= 0) {
    if (upper == "BACKSPACE") return text;
    if (upper == "DELETE") {
      if (length <= 1) return "";
      ts.changed = true;
      return text.substr(1);
    }
    return key + text;
  }
  if (caret >= length) {
    if (upper == "DELETE") return text;
    if (upper == "BACKSPACE") {
      if (length <= 1) return "";
      ts.changed = true;
      return text.substr(0, text.size() - 1);
    }
    return text + key;
  }
  const std::size_t at = static_cast<std::size_t>(caret);
  if (upper == "BACKSPACE") {
    ts.changed = true;
    return text.substr(0, at - 1) + text.substr(at);
  }
  if (upper == "DELETE") {
    ts.changed = true;
    return text.substr(0, at) + text.substr(at + 1);
  }
  return text.substr(0, at) + key + text.substr(at);
}

std::string ShiftKey(const std::string& key) {
  static const char* const kPairs[][2] = {
      {"`", "~"}, {"0", ")"}, {"1", "!"}, {"2", "@"}, {"3", "#"}, {"4", "$"}, {"5", "%"},
      {"6", "^"}, {"7", "&"}, {"8", "*"}, {"9", "("}, {"-", "_"}, {"=", "+"}, {"[", "{"},
      {"]", "}"}, {"\\", "|"}, {",", "<"}, {".", ">"}, {"/", "?"}, {";", ":"},
  };
  if (key.size() == 1) {
    for (const auto& pair : kPairs) {
      if (key == pair[0]) return pair[1];
    }
  }
  return GreekUpperCase(key);
}

// The key that ends the repeats is not lost: it is read next. A kept key
// was a press of its own, not a repeat.
void SkipRepeats(const std::string& key) {
  while (!HasKeptKey()) {
    const std::string next = NextKey();
    Sleep(static_cast<DWORD>(std::max(0, ts.pause)));
    if (next != key) {
      PutBackKey(next);
      return;
    }
  }
}

void ShowKeyCombination(std::int32_t mode, bool shift, bool control, bool alt, const std::string& key) {
  const std::string upper = UpperWord(key);
  const std::string shown = upper == "SHIFT" || upper == "ALT" || upper == "CONTROL" ? "" : key;
  if (!shift && !control && !alt) return;
  const std::int32_t y = ScreenHeight() - 17;
  std::int64_t x = ScreenWidth() - 50;
  if (mode == -1) {
    const std::int64_t left = x - 4 * std::int64_t{ImageInfo("guiplus", "sizex")} - ImageInfo("guicontrol", "sizex") -
                              ImageInfo("guishift", "sizex") - ImageInfo("guialt", "sizex") - 10 - TextWidth(shown);
    FillRectangle(Clamp32(left), y, ScreenWidth() - 40, ScreenHeight(), RGB(0, 0, 0), RGB(0, 0, 0));
    return;
  }
  if (mode != 1) return;
  if (!shown.empty()) {
    x -= TextWidth(shown) + 3;
    SetTextBackground("OPAQUE");
    TextAt(Clamp32(x + 2), y, shown);
    SetTextBackground("TRANSPARENT");
  }
  const struct {
    bool set;
    const char* picture;
  } modifiers[] = {{shift, "guishift"}, {alt, "guialt"}, {control, "guicontrol"}};
  for (const auto& m : modifiers) {
    if (!m.set) continue;
    x -= ImageInfo("guiplus", "sizex") + 3;
    DrawImage("guiplus", Clamp32(x), y);
    x -= ImageInfo(m.picture, "sizex");
    DrawImage(m.picture, Clamp32(x), y);
  }
}

std::string EditTextAdvanced(const std::string& text, std::int32_t width, bool password) {
  Edit e;
  StartEdit(e, text, width, password);
  ts.pasteBuffer = PasteBuffer();
  ts.text = text;
  ts.password = password;
  ts.boxX1 = TextCursorX();
  ts.boxY1 = TextCursorY();
  // A field narrower than a character still keeps its right edge at or
  // after its left one.
  ts.boxX2 = Clamp32(std::max<std::int64_t>(ts.boxX1, std::int64_t{ts.boxX1} + width - TextWidth("A")));
  ts.boxY2 = ts.boxY1 + TextHeight("A");
  ts.visibleWidth = Clamp32(std::int64_t{width} - 17);
  ts.firstVisible = 0;
  InitVisibleRange(ts.text, ts.visibleWidth);
  RedrawField();
  std::string key;
  for (;;) {
    DrawActivityLine(e.rounds);
    e.accept = false;
    key = WaitAdvanced(e);
    DrawCaret(CaretX(), Background());
    if (HandleAdvancedKey(e, key) == Outcome::Leave) break;
  }
  SetPasteBuffer(ts.pasteBuffer);
  return EndEdit(e, key, ts.text);
}
