/*
 * Gives the text field tests a common fixture and helpers. SetUp brings up the base GUI test,
 * loads the fixture skin, clears the text field state and text memory, and selects the english
 * layout. TearDown clears the same state before the base teardown. Press, Type, Idle and ClickAt
 * only queue input through the headless layer; nothing reads it until Run draws the box and calls
 * EditText. So a test queues every key and click first and then calls Run once. Pixels and
 * ChangedOutside take and compare window snapshots after an editor has returned.
 */
#include "TextFieldTest.h"

#include "keys.h"

namespace textinputtest {

// Every test starts from a cleared field state, an empty text memory and the english layout,
// whatever the test before it left behind.
void TextFieldTest::SetUp() {
  GuiTest::SetUp();
  StartWithFixtureSkin();
  ResetTextFieldState();
  ResetTextMemory();
  SetKeyboardLayout("english");
}

// The clearing happens again here, before the base teardown, so a paste buffer or memory entries
// set by one test cannot reach the next.
void TextFieldTest::TearDown() {
  ResetTextFieldState();
  ResetTextMemory();
  GuiTest::TearDown();
}

void TextFieldTest::Press(int virtualKey) { headless::PressKey(virtualKey); }

void TextFieldTest::PressAll(const std::vector<int>& virtualKeys) {
  for (int key : virtualKeys) Press(key);
}

// Each character becomes the virtual-key code of its unshifted key. For example 'c' gives 'A' + 2
// = 'C'. A digit is its own code, so '5' stays 0x35. A blank is VK_SPACE and ';' is VK_OEM_1. Any
// other character records a non-fatal failure and is skipped, so the rest of the text is still
// typed.
void TextFieldTest::Type(const std::string& text) {
  for (char c : text) {
    if (c >= 'a' && c <= 'z') {
      Press('A' + (c - 'a'));
    } else if (c >= '0' && c <= '9') {
      Press(c);
    } else if (c == ' ') {
      Press(VK_SPACE);
    } else if (c == ';') {
      Press(VK_OEM_1);
    } else {
      ADD_FAILURE() << "no key for " << c;
    }
  }
}

// Each round queues one release of F24. The header describes these releases as input that makes
// the next poll come back empty.
void TextFieldTest::Idle(int rounds) {
  for (int i = 0; i < rounds; ++i) headless::KeyUp(VK_F24);
}

// The pointer moves first so that the press lands at (x, y). Three idle rounds between press and
// release keep the button down across several polls.
void TextFieldTest::ClickAt(int x, int y, int button) {
  headless::MovePointer(x, y);
  headless::PressButton(button);
  Idle(3);
  headless::ReleaseButton(button);
}

// The editor choice is stored in guiState before anything is drawn. The cursor goes 4 pixels in
// from the box's corner, at (24, 44), where the header puts the text. The default width is 220 -
// 20 = 200.
std::string TextFieldTest::Run(bool advanced, const std::string& text, int width, bool password) {
  guiState.advancedTextMode = advanced;
  if (password) {
    DrawPasswordBox(text, kBoxX1, kBoxY1, kBoxX2, 0);
  } else {
    DrawTextBox(text, kBoxX1, kBoxY1, kBoxX2, 0);
  }
  SetTextCursor(kBoxX1 + 4, kBoxY1 + 4);
  return EditText(text, width, password);
}

// The bottom edge is kBoxY1 plus the text height plus 8. For example, a text height of 16 gives 40
// + 16 + 8 = 64.
int TextFieldTest::BoxY2() { return kBoxY1 + TextHeight("A") + 8; }

// The width and height written by WindowPixels are dropped. ChangedOutside indexes the vector with
// ScreenWidth instead.
std::vector<std::uint32_t> Pixels() {
  int width = 0, height = 0;
  return headless::WindowPixels(&width, &height);
}

// Counts differing pixels, skipping the inclusive rectangle and the bottom 20 rows, which are
// never read. Passing x2 < x1, as in 0, 0, -1, -1, makes the rectangle empty, so every pixel above
// the bottom strip is compared.
int ChangedOutside(const std::vector<std::uint32_t>& before, const std::vector<std::uint32_t>& after, int x1,
                   int y1, int x2, int y2) {
  const int width = ScreenWidth(), height = ScreenHeight();
  int changed = 0;
  for (int y = 0; y < height - 20; ++y) {
    for (int x = 0; x < width; ++x) {
      if (x >= x1 && x <= x2 && y >= y1 && y <= y2) continue;
      // The product is formed in size_t so that it cannot overflow int. For example, y = 100 with
      // width 320 gives 32000 + x.
      const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
      if (before[at] != after[at]) ++changed;
    }
  }
  return changed;
}

}  // namespace textinputtest
