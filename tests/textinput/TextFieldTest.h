// A started framework over the fixture skin with one text box drawn at a
// known place, the text fields' state cleared, and helpers that queue keys
// and clicks before an editor runs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "GuiTest.h"
#include "textinput.h"

namespace textinputtest {

// The box the editors run in: its text starts at (X1 + 4, Y1 + 4).
constexpr int kBoxX1 = 20, kBoxY1 = 40, kBoxX2 = 220;

class TextFieldTest : public guitest::GuiTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Queued input, taken by the editor once it runs.
  static void Press(int virtualKey);
  static void PressAll(const std::vector<int>& virtualKeys);
  // Lower-case letters, digits, blanks and ";" as the keys that name them.
  static void Type(const std::string& text);
  // Input that makes the next polls come back empty, one idle round each.
  static void Idle(int rounds);
  // A click at the point, held for a few idle rounds as a hand holds it.
  static void ClickAt(int x, int y, int button);

  // Draws the box with the text and edits it with the chosen editor.
  static std::string Run(bool advanced, const std::string& text, int width = kBoxX2 - kBoxX1,
                         bool password = false);
  // The box's bottom edge as the framework draws it.
  static int BoxY2();
};

// The window's pixels (0x00RRGGBB), row by row.
std::vector<std::uint32_t> Pixels();
// Places where two pictures of the window differ outside the rectangle
// x1 … x2, y1 … y2 and outside the bottom rows where the editors show the
// layout, the modifiers and their activity line.
int ChangedOutside(const std::vector<std::uint32_t>& before, const std::vector<std::uint32_t>& after, int x1,
                   int y1, int x2, int y2);

}  // namespace textinputtest
