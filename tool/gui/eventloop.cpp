// The polling event pass: the pointer is looked at once, at most one function
// key is handled, and the object under the pointer reacts to being entered
// and to a click or a Space/ENTER key. The per-screen reset lives here too.
#include <algorithm>
#include <cstdlib>

#include "graphics.h"
#include "gui.h"
#include "keys.h"
#include "services.h"
#include "store.h"
#include "textinput.h"
#include "words.h"

namespace {

GuiState& gs = guiState;

constexpr std::int32_t kHitMapGenerations = 65535;  // bases beyond it start again at 0
constexpr std::uint32_t kPressedLookMs = 100;
constexpr std::uint32_t kCheckBoxSettleMs = 100;

const COLORREF kDotOverObject = RGB(255, 0, 0);
const COLORREF kDotOverNothing = RGB(0, 255, 0);
const COLORREF kDotFirstWindow = RGB(255, 57, 240);
const COLORREF kDotOtherWindow = RGB(252, 255, 39);

constexpr char kFrameworkCaption[] = "VorelGUI";
constexpr char kClosingCaption[] = "Closing VorelGUI application";
constexpr char kClosingQuestion[] =
    "Are you sure you want to close this application ?\nAny unsaved progress will be lost..";

bool InTable(std::int32_t slot) { return slot >= 1 && slot <= MAX_OBJECTS; }
GuiObject& Slot(std::int32_t slot) { return gs.objects[static_cast<std::size_t>(slot)]; }
std::string& ValueOf(std::int32_t slot) { return Slot(slot).texts[field::VALUE]; }
std::int32_t TypeOf(std::int32_t slot) { return Slot(slot).numbers[field::TYPECODE]; }
bool IsWindowWord(std::int32_t slot) { return UpperWord(Slot(slot).texts[field::TYPE]) == "WINDOW"; }

void UsePointer(const std::string& cursorName) { UseCursorFile(CursorFile(cursorName)); }

// A value that flips between two states; any other value stays.
void Toggle(std::string& value, const char* a, const char* b) {
  if (value == a) {
    value = b;
  } else if (value == b) {
    value = a;
  }
}

// While the pointer rests on an object that does not record itself as
// hovered (a window, a comment), every pass would draw again what the first
// pass of the rest drew: the same pixels. Such a pass draws nothing, so an
// idle screen stays untouched and is not shown again.
bool repeatPass = false;

// The redraw that takes the hover look away from an object the pointer left.
void TakeAwayHoverLook(std::int32_t slot) {
  if (!repeatPass) DrawObject(slot);
}

// ---- Function keys ----

void SwitchTextMode() {
  const bool wasAdvanced = gs.advancedTextMode;
  gs.advancedTextMode = !gs.advancedTextMode;
  MessageBoxA(nullptr,
              wasAdvanced ? "Keyboard field text set to basic mode" : "Keyboard field text set to advanced mode",
              kFrameworkCaption, MB_OK);
}

void AskToClose() {
  DrawAllObjects();
  if (MessageBoxA(nullptr, kClosingQuestion, kClosingCaption, MB_YESNO | MB_ICONWARNING) != IDYES) return;
  CloseMainWindow();
  std::exit(0);
}

void HandleFunctionKey(const std::string& key) {
  const std::string upper = UpperWord(key);
  if (upper == "F1") {
    SwitchKeyboardLayout();
  } else if (upper == "F2") {
    SwitchTextMode();
  } else if (upper == "F5") {
    DrawAllObjects();
    SetMouseCursor("ARROW");
  } else if (upper == "F12") {
    AskToClose();
  } else if (upper == "TAB") {
    FocusNext();
  } else if (upper == " " || upper == "ENTER") {
    ActivateByKey(FocusedName());
  }
}

// ---- Reactions ----

bool Clicked() { return PressedButton() == 1 || gs.keyActivation != 0; }

// A click was taken by h: it is the last activated object, and after the
// reaction nothing is hovered any more as far as the hover look goes.
void AfterClick(std::int32_t h) {
  gs.previouslyHovered = 0;
  gs.focused = h;
}

void DrawWindowAndMembers(const std::string& name) {
  DrawObjectByName(name);
  DrawWindowMembers(name);
}

void ActivateWindow(std::int32_t w) {
  const std::string name = Slot(w).texts[field::NAME];
  if (gs.activeWindowName.empty()) {
    DrawActivityDot(kDotFirstWindow);
    gs.activeWindowName = name;
    DrawWindowAndMembers(name);
    Slot(w).numbers[field::EXTRA2] = 1;
  } else if (UpperWord(gs.activeWindowName) != UpperWord(name)) {
    DrawActivityDot(kDotOtherWindow);
    gs.previouslyActiveWindowName = gs.activeWindowName;
    gs.activeWindowName = name;
    DrawWindowAndMembers(gs.previouslyActiveWindowName);
    DrawWindowAndMembers(name);
    Slot(w).numbers[field::EXTRA2] = 1;
    SetObjectProperty(gs.previouslyActiveWindowName, "extra2", "", 0);
  }
}

// After an edit, the pointer goes on to the next text box, if there is one
// besides the box just edited.
void AdvanceToNextTextBox() {
  std::int32_t start = gs.focused;
  for (;;) {
    FocusNext();
    if (gs.focused == start) start = -1;
    const GuiObject& o = Slot(gs.focused);
    if (UpperWord(o.texts[field::TYPE]) == "TEXTBOX" && gs.focused != start) {
      SetMousePosition(Clamp32(std::int64_t{o.numbers[field::X1]} + 1), Clamp32(std::int64_t{o.numbers[field::Y1]} + 1));
      gs.hovered = gs.focused;
      gs.previouslyHovered = 0;
      return;
    }
    if (start == -1) return;
  }
}

void DrawBoxOf(std::int32_t h, const std::string& text) {
  const auto& n = Slot(h).numbers;
  if (TypeOf(h) == typecode::TEXTBOX_PASSWORD) {
    DrawPasswordBox(text, n[field::X1], n[field::Y1], n[field::X2], n[field::Y2]);
  } else {
    DrawTextBox(text, n[field::X1], n[field::Y1], n[field::X2], n[field::Y2]);
  }
}

void EditTextBox(std::int32_t h) {
  DrawBoxOf(h, "");
  const auto& n = Slot(h).numbers;
  const std::int32_t x1 = n[field::X1], y1 = n[field::Y1], x2 = n[field::X2];
  const std::int32_t y2 = Clamp32(std::int64_t{y1} + TextHeight("A") + 8);
  SetLineWidth(0, 0, gs.textboxSize);
  FillRectangle(x1, y1, x2, y2, GuiColour(colour::TEXTBOX_IN), GuiColour(colour::TEXTBOX_IN));
  DrawRectangle(x1, y1, x2, y2, GuiColour(colour::BUTTON_ACTIVE_TEXT));
  SetLineWidth(0, 0, 1);
  SetTextCursor(Clamp32(std::int64_t{x1} + 4), Clamp32(std::int64_t{y1} + 4));
  const bool password = TypeOf(h) == typecode::TEXTBOX_PASSWORD;
  ValueOf(h) = EditText(ValueOf(h), Clamp32(std::int64_t{x2} - x1), password);
  DrawBoxOf(h, ValueOf(h));
  gs.focused = h;
  if (gs.textBoxAdvance == 1) AdvanceToNextTextBox();
}

// Check boxes, picture buttons and two-picture buttons: "1" and "3" flip.
void FlipAndDraw(std::int32_t h) {
  Toggle(ValueOf(h), "1", "3");
  DrawObject(h);
  AfterClick(h);
}

// The hover look of a button-like object whose value is "1".
void DrawHoverLook(std::int32_t h) {
  if (ValueOf(h) != "1") return;
  const GuiObject& o = Slot(h);
  const std::int32_t x1 = o.numbers[field::X1], y1 = o.numbers[field::Y1];
  switch (TypeOf(h)) {
    case typecode::CHECKBOXL: DrawCheckBox("large", "2", x1, y1); break;
    case typecode::CHECKBOX: DrawCheckBox("small", "2", x1, y1); break;
    case typecode::BUTTON: DrawPictureButton("small", "2", x1, y1); break;
    case typecode::BUTTONL: DrawPictureButton("large", "2", x1, y1); break;
    case typecode::BUTTONC:
      DrawCommandButton("2", o.texts[field::EXTRA1], x1, y1, o.numbers[field::X2], o.numbers[field::Y2]);
      break;
    case typecode::BUTTONVPS: DrawTwoPictureButton("2", o.texts[field::EXTRA1], x1, y1); break;
    default: break;
  }
}

void ClickCommandButton(std::int32_t h) {
  std::string& value = ValueOf(h);
  if (value == "1" || value == "4") {
    value = "3";
  } else if (value == "3") {
    value = "1";
  }
  DrawObject(h);
  Wait(kPressedLookMs);
  Toggle(value, "1", "3");
  if (value == "1") value = "4";  // the second change: "3" becomes "4", "1" becomes "3"
  DrawObject(h);
  AfterClick(h);
}

void OnEntered(std::int32_t h, std::int32_t type) {
  switch (type) {
    case typecode::WINDOW:
      if (gs.previouslyHovered != 0 && !IsWindowWord(gs.previouslyHovered)) TakeAwayHoverLook(gs.previouslyHovered);
      UsePointer("ARROW");
      return;
    case typecode::TEXTBOX:
    case typecode::TEXTBOX_PASSWORD:
      UsePointer("TYPE");
      DrawObject(h);
      break;
    case typecode::COMMENT:
      if (!repeatPass) DrawObject(h);
      return;
    case typecode::LABEL:
    case typecode::ICON: DrawObject(h); break;
    case typecode::CHECKBOXL:
    case typecode::CHECKBOX:
    case typecode::BUTTON:
    case typecode::BUTTONL:
    case typecode::BUTTONC:
    case typecode::BUTTONVPS:
      UsePointer("SELECT");
      DrawHoverLook(h);
      break;
    case typecode::LAYER: break;
    default: return;  // progress bars and other words do not react
  }
  gs.previouslyHovered = h;
}

void OnClicked(std::int32_t h, std::int32_t type) {
  gs.lastActivated = h;
  switch (type) {
    case typecode::WINDOW:
      ActivateWindow(h);
      gs.focused = h;
      break;
    case typecode::LAYER:
    case typecode::ICON:
      Toggle(ValueOf(h), "1", "4");
      AfterClick(h);
      break;
    case typecode::TEXTBOX:
    case typecode::TEXTBOX_PASSWORD: EditTextBox(h); break;
    case typecode::LABEL:
      DrawObject(h);
      AfterClick(h);
      break;
    case typecode::CHECKBOX:
      FlipAndDraw(h);
      ResetMouseButtons();
      Wait(kCheckBoxSettleMs);
      break;
    case typecode::CHECKBOXL:
    case typecode::BUTTON:
    case typecode::BUTTONL:
    case typecode::BUTTONVPS: FlipAndDraw(h); break;
    case typecode::BUTTONC: ClickCommandButton(h); break;
    default: break;
  }
}

bool ReactsToClicks(std::int32_t type) {
  return type != typecode::COMMENT && type != typecode::PROGRESSBAR && type >= typecode::WINDOW &&
         type <= typecode::BUTTONVPS;
}

void ReactToHovered(std::int32_t h) {
  const std::int32_t previous = gs.previouslyHovered;
  if (previous != 0 && previous != h) TakeAwayHoverLook(previous);
  const std::string& cursor = Slot(h).texts[field::CURSOR];
  if (!cursor.empty()) UseCursorFile(CursorFile(cursor));
  const std::int32_t type = TypeOf(h);
  if (previous != h) OnEntered(h, type);
  if (ReactsToClicks(type) && Clicked()) OnClicked(h, type);
}

// A press taken while the pointer rests on empty space would wait in the
// layer's slot and count as a click on the next object the pointer enters.
void DiscardPressOnEmptySpace() {
  if (windowState.mouseSlots[0] == 1) PollMouseButton(1);
}

void LeaveObjects() {
  DiscardPressOnEmptySpace();
  const std::int32_t previous = gs.previouslyHovered;
  if (previous != 0) {
    if (!IsWindowWord(previous)) DrawObject(previous);
    UsePointer("ARROW");
  }
  gs.previouslyHovered = 0;
}

}  // namespace

void ResetGui(std::int32_t flag) {
  gs.startFolder = CurrentFolder();
  if (gs.hitMapBase < kHitMapGenerations) {
    gs.hitMapBase += MAX_OBJECTS;
  } else {
    // Starting the generations again would let cells of the first screens
    // read as objects of this one: they are cleared once here instead.
    gs.hitMapBase = 0;
    std::fill(gs.hitMap.begin(), gs.hitMap.end(), 0);
  }
  const std::int32_t count = gs.objectCount < 1 ? 1 : gs.objectCount;
  for (std::int32_t slot = 1; slot <= count && slot <= MAX_OBJECTS; ++slot) {
    GuiObject& o = Slot(slot);
    for (int t = 1; t <= OBJECT_TEXTS; ++t) o.texts[static_cast<std::size_t>(t)].clear();
    for (int k = 1; k <= field::EXTRA2; ++k) o.numbers[static_cast<std::size_t>(k)] = 0;
  }
  gs.objectCount = 0;
  gs.pointerX = gs.pointerY = 0;
  gs.hovered = gs.previouslyHovered = 0;
  gs.textBoxAdvance = 0;
  gs.focused = 0;
  gs.keyActivation = 0;
  gs.settledSinceMove = false;
  gs.shortcutsEnabled = 1;
  gs.activeWindowName.clear();
  SetTitleBar({}, {});  // the new screen has no title bar until one is drawn
  gs.colours[colour::LABEL] = RGB(255, 255, 255);
  if (flag == 1) InitImageStore();
  ResetMouseButtons();
  gs.lastActivated = 0;
  gs.cachedName.clear();
  gs.cachedSlot = -1;
  UsePointer("ARROW");
}

// A window left alone needs no pass every few milliseconds. After a second
// without the pointer moving, a pass waits for input for up to
// kRestingPassMs instead of sleeping its usual pause: input ends the wait at
// once, so nothing is answered later, and a resting window wakes about 20
// times a second instead of about 100.
constexpr std::uint32_t kRestAfterMs = 1000;
constexpr std::uint32_t kRestingPassMs = 50;

bool TrackPointer() {
  const std::int32_t x = MouseX(), y = MouseY();
  if (x == gs.pointerX && y == gs.pointerY) {
    if (gs.idleStart == 0) {
      gs.idleStart = TickCount();
    } else if (std::int64_t{TickCount() - gs.idleStart} > gs.screensaverDelay) {
      RunScreenSaver();
      gs.idleStart = 0;
    }
    if (gs.settings[4] > 0) {
      const auto pause = static_cast<std::uint32_t>(gs.settings[4]);
      if (TickCount() - gs.idleStart >= kRestAfterMs) {
        WaitForInput(std::max(pause, kRestingPassMs));
      } else {
        Wait(pause);
      }
    }
    return false;
  }
  gs.idleStart = 0;
  gs.settledSinceMove = false;
  gs.previouslyHovered = gs.hovered;
  gs.pointerX = x;
  gs.pointerY = y;
  gs.hovered = ObjectAt(x, y);
  if (gs.hovered != 0) {
    DrawActivityDot(kDotOverObject);
  } else {
    PollMouseButton(1);  // a click on empty space goes nowhere
    DrawActivityDot(kDotOverNothing);
  }
  return true;
}

void RunEventPass() {
  const bool moved = TrackPointer();
  if (!moved && gs.shortcutsEnabled == 1) HandleFunctionKey(PollKey());
  // A key activation changes what is hovered: not a repeat.
  repeatPass = gs.settledSinceMove && gs.keyActivation == 0;
  if (InTable(gs.hovered)) {
    ReactToHovered(gs.hovered);
  } else {
    LeaveObjects();
  }
  gs.keyActivation = 0;
  gs.settledSinceMove = true;
}

std::int32_t PressedButton() {
  if (PollMouseButton(1) == 1) return 1;
  if (PollMouseButton(2) == 1) return 2;
  if (PollMouseButton(3) == 1) return 3;
  return 0;
}

std::string HoveredName() { return InTable(gs.hovered) ? Slot(gs.hovered).texts[field::NAME] : ""; }

void ForgetHover() { gs.hovered = gs.previouslyHovered = 0; }

void ActivateByKey(const std::string& name) {
  if (name.empty()) return;
  gs.pointerX = MouseX();
  gs.pointerY = MouseY();
  const std::int32_t slot = FindObject(name);
  if (!InTable(slot)) return;
  gs.keyActivation = slot;
  const std::int32_t old = gs.hovered;
  gs.hovered = slot;
  DrawObject(old);
}

std::int32_t PointerX() { return gs.pointerX; }
std::int32_t PointerY() { return gs.pointerY; }

void SetTextBoxAdvance(std::int32_t value) { gs.textBoxAdvance = value == 1 ? 1 : 0; }

void DrawActivityDot(COLORREF colour) {
  const std::int32_t x = ScreenWidth() - 6, y = ScreenHeight() - 6;
  PutPixel(x, y, colour);
  PutPixel(x + 1, y, colour);
  PutPixel(x, y + 1, colour);
  PutPixel(x + 1, y + 1, colour);
}

void DisableSystemScreenSaver() {
  SystemParametersInfoA(SPI_SETPOWEROFFACTIVE, 0, nullptr, 0);
  SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, 0, nullptr, 0);
}

void EnableSystemScreenSaver() {
  SystemParametersInfoA(SPI_SETPOWEROFFACTIVE, 1, nullptr, 0);
  SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, 1, nullptr, 0);
}
