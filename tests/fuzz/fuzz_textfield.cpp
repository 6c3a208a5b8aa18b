// Arbitrary bytes as what a person does to a text field: the first byte
// chooses the editor, a password field and the layout, the second the
// field's width (also below one character and negative), the third the
// length of the starting text; every further byte is a key, a click or a
// pointer move. Three rounds of ESCAPE, TAB and ENTER follow, which leave
// any state of the editors, so the edit always ends. The advanced editor
// changes nothing outside its field and the bottom rows where the layout,
// the modifiers and its activity line show.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzScratch.h"
#include "GuiFuzz.h"
#include "graphics.h"
#include "gui.h"
#include "keys.h"
#include "testapi.h"
#include "textinput.h"

namespace {

constexpr int kX1 = 20, kY1 = 40;

const int kKeys[] = {'A',       'E',      'Q',      'X',     'C',        'V',      'O',       '1',
                     VK_SPACE,  VK_OEM_1, VK_BACK,  VK_DELETE, VK_LEFT,  VK_RIGHT, VK_SHIFT,  VK_CONTROL,
                     VK_MENU,   VK_APPS,  VK_F1,    VK_F3,   VK_HOME,    VK_UP,    VK_DOWN,   VK_RETURN,
                     VK_ESCAPE, VK_TAB};
constexpr int kKeyCount = static_cast<int>(sizeof(kKeys) / sizeof(kKeys[0]));

// One byte: a key pressed and released, a key only pressed, a click or a
// pointer move.
void Inject(uint8_t b) {
  const int kind = b >> 6, value = b & 63;
  switch (kind) {
    case 0:
    case 1: headless::PressKey(kKeys[(b & 127) % kKeyCount]); break;
    case 2:
      if (value < 8) {
        headless::KeyDown(value % 2 == 0 ? VK_SHIFT : VK_CONTROL);
      } else if (value < 16) {
        headless::KeyUp(VK_F24);  // nothing: one idle round
      } else {
        headless::Click(value % 2 == 0 ? 1 : 3);
      }
      break;
    default: headless::MovePointer((value % 8) * 40, (value / 8) * 31); break;
  }
}

void DrainQueue() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
  }
  for (int key : {VK_SHIFT, VK_CONTROL}) headless::KeyUp(key);
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
  }
}

int ChangedOutside(const std::vector<std::uint32_t>& before, const std::vector<std::uint32_t>& after, int x2,
                   int y2) {
  int width = 0, height = 0;
  headless::WindowPixels(&width, &height);
  int changed = 0;
  for (int y = 0; y < height - 20; ++y) {
    for (int x = 0; x < width; ++x) {
      if (x >= kX1 && x <= x2 && y >= kY1 && y <= y2) continue;
      const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
      if (before[at] != after[at]) ++changed;
    }
  }
  return changed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Copying and pasting doubles a text in a few keys; 64 keys keep it small.
  if (size < 3 || size > 67) return 0;
  const fuzzing::GuiRun run;
  ResetTextFieldState();
  ResetTextMemory();
  for (const char* text : {"hello world", "help", "\xC1\xE8\xDE\xED\xE1"}) TextMemory("ADD", text);
  SetGuiSetting(1, 0);  // no pause per idle round: more inputs per second
  SetKeyboardLayout(data[0] & 4 ? "greek" : "english");
  guiState.advancedTextMode = (data[0] & 1) != 0;
  guiState.pasteBuffer = textFieldState.pasteBuffer = "pasted";
  const bool password = (data[0] & 2) != 0;
  const int width = static_cast<int8_t>(data[1]) * 2;
  const std::string text = std::string("hel") + std::string(data[2] % 64, 'm');

  FillScreen(RGB(40, 90, 40));
  int pixelWidth = 0, pixelHeight = 0;
  const std::vector<std::uint32_t> before = headless::WindowPixels(&pixelWidth, &pixelHeight);
  for (size_t i = 3; i < size; ++i) Inject(data[i]);
  for (int round = 0; round < 3; ++round) {
    for (int key : {VK_ESCAPE, VK_TAB, VK_RETURN}) headless::PressKey(key);
  }
  SetTextCursor(kX1 + 4, kY1 + 4);
  EditText(text, width, password);
  DrainQueue();

  if (guiState.advancedTextMode) {
    const int x2 = kX1 + 4 + std::max(0, width) + 3, y2 = kY1 + TextHeight("A") + 8;
    if (ChangedOutside(before, headless::WindowPixels(&pixelWidth, &pixelHeight), x2, y2) != 0) {
      fuzzing::Fail("the advanced editor drew outside its field");
    }
  }
  ResetTextMemory();
  return 0;
}
