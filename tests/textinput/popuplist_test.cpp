// The popup list and the text actions menu, driven by the pointer and keys
// queued before the list opens.
#include <string>
#include <vector>

#include "TextFieldTest.h"
#include "keys.h"

namespace textinputtest {
namespace {

// The popup tests show these nine rows with a count of 9. In EachActionOfTheMenu the same row
// numbers select the text actions: row 3 pastes the field's buffer, 4 empties the text, 5 and 6
// change case, 7 reverses, and 8 and 9 leave the text alone.
const std::vector<std::string> kNine = {"cut",       "copy", "paste",    "delete", "upcase",
                                        "lowercase", "flip", "multiple", "LUMORA"};

class PopupListTest : public TextFieldTest {
 protected:
  static int RowHeight() { return TextHeight("A"); }
  // Returns the widest item plus 4. AListThatWouldLeaveTheWindowMovesIn uses it to predict the x
  // the list is pushed back to.
  static int ListWidth() {
    int widest = 0;
    for (const std::string& item : kNine) widest = std::max(widest, TextWidth(item));
    return widest + 4;
  }
  // A point inside row n of a list whose top-left corner is (x, y).
  static void PointAtRow(int x, int y, int row) { headless::MovePointer(x + 3, y + (row - 1) * RowHeight() + 1); }
};

// Take, for example, w = 70 and h = 16. Then x = 320 - 70 - 14 = 236 and y = 250 - 144 - 14 = 92.
// Enter on row 3 gives 3, Enter above the list gives -1, and a click just left of it gives 0. A
// click on its left edge, x itself, already counts as row 1.
TEST_F(PopupListTest, AListThatWouldLeaveTheWindowMovesIn) {
  // 320 × 250: the list at (300, 240) moves to x = 320 - w - 14 and
  // y = 250 - 9 h - 14.
  const int x = 320 - ListWidth() - 14, y = 250 - 9 * RowHeight() - 14;
  PointAtRow(x, y, 3);
  Press(VK_RETURN);
  EXPECT_EQ(PopupList(300, 240, 9, kNine), 3);
  headless::MovePointer(x + 3, y - 1);  // above the list
  Press(VK_RETURN);
  EXPECT_EQ(PopupList(300, 240, 9, kNine), -1);
  headless::MovePointer(x - 1, y + 1);  // left of it
  headless::Click(1);
  EXPECT_EQ(PopupList(300, 240, 9, kNine), 0);
  headless::MovePointer(x, y + 1);
  headless::Click(1);
  EXPECT_EQ(PopupList(300, 240, 9, kNine), 1);
}

// The pointer is placed as if the list sat at (10, 10), and row 2 is chosen with Space rather than
// Enter.
TEST_F(PopupListTest, NegativePlacesStartAt10) {
  PointAtRow(10, 10, 2);
  Press(VK_SPACE);
  EXPECT_EQ(PopupList(-5, -70, 9, kNine), 2);
}

// Down from row 9 wraps to 1, and up from row 1 wraps to 9. From row 4, down, down, up ends on 5.
TEST_F(PopupListTest, ArrowsWrapAround) {
  PointAtRow(20, 20, 9);
  PressAll({VK_DOWN, VK_RETURN});
  EXPECT_EQ(PopupList(20, 20, 9, kNine), 1);
  PointAtRow(20, 20, 1);
  PressAll({VK_UP, VK_RETURN});
  EXPECT_EQ(PopupList(20, 20, 9, kNine), 9);
  PointAtRow(20, 20, 4);
  PressAll({VK_DOWN, VK_DOWN, VK_UP, VK_RETURN});
  EXPECT_EQ(PopupList(20, 20, 9, kNine), 5);
}

// Escape returns 0 even after a move. The identical pixels show that the list restores everything
// it covered, including the text box.
TEST_F(PopupListTest, EscapeCancelsAndTheScreenComesBack) {
  FillScreen(RGB(30, 60, 90));
  DrawTextBox("under the list", kBoxX1, kBoxY1, kBoxX2, 0);
  const std::vector<std::uint32_t> before = Pixels();
  PointAtRow(30, 30, 4);
  PressAll({VK_DOWN, VK_ESCAPE});
  EXPECT_EQ(PopupList(30, 30, 9, kNine), 0);
  EXPECT_EQ(Pixels(), before);
}

// With count 0 and no items, Enter on row 1 still returns 1. With count 5 and one item, two downs
// reach 3, so the selection moves over count rows rather than items.
TEST_F(PopupListTest, EmptyAndShortListsStayInside) {
  PointAtRow(20, 20, 1);
  Press(VK_RETURN);
  EXPECT_EQ(PopupList(20, 20, 0, {}), 1);  // beyond the count: no row to act on
  PointAtRow(20, 20, 1);
  PressAll({VK_DOWN, VK_DOWN, VK_RETURN});
  EXPECT_EQ(PopupList(20, 20, 5, {"only one"}), 3);
}

struct ActionCase {
  int row;
  const char* text;
  const char* expected;
};

TEST_F(PopupListTest, EachActionOfTheMenu) {
  const ActionCase cases[] = {
      {3, "abc", "from the buffer"},
      {4, "abc", ""},
      {5, "a\xF2", "A\xD3"},
      {6, "\xC1\xC8\xC7\xCD\xC1\xD3 \xCF\xC4\xCF\xD3. ABC \xB8\xD3\xD9", "\xE1\xE8\xE7\xED\xE1\xF2 \xEF\xE4\xEF\xF2. abc \xDD\xF3\xF9"},
      {7, "abc", "cba"},
      {8, "abc", "abc"},
      {9, "abc", "abc"},
  };
  // Both the paste buffer and the desktop clipboard are reset on each pass. Row 3's result
  // therefore shows it pastes from the field's buffer, not the clipboard, and the final check
  // shows that none of rows 3 to 9 writes the buffer.
  for (const ActionCase& c : cases) {
    SCOPED_TRACE(c.row);
    textFieldState.pasteBuffer = "from the buffer";
    headless::SetDesktopClipboard("from the clipboard");
    PointAtRow(10, 10, c.row);
    Press(VK_RETURN);
    std::string text = c.text;
    // The menu edits the string in place through its reference.
    TextActionsMenu(10, 10, text);
    EXPECT_EQ(text, c.expected);
    EXPECT_EQ(textFieldState.pasteBuffer, "from the buffer");
  }
}

// The clipboard is emptied first, so reading "some text" back proves the menu wrote it. Row 1
// cuts, leaving the text empty; row 2 copies, keeping it.
TEST_F(PopupListTest, CutAndCopyAlsoFillTheClipboard) {
  for (int row : {1, 2}) {
    SCOPED_TRACE(row);
    headless::SetDesktopClipboard("");
    PointAtRow(10, 10, row);
    Press(VK_RETURN);
    std::string text = "some text";
    TextActionsMenu(10, 10, text);
    EXPECT_EQ(text, row == 1 ? "" : "some text");
    EXPECT_EQ(textFieldState.pasteBuffer, "some text");
    std::string clipboard;
    ASSERT_TRUE(headless::DesktopClipboard(&clipboard));
    EXPECT_EQ(clipboard, "some text");
  }
}

// Escape on the first row, which would cut, leaves both the text and the paste buffer unchanged.
TEST_F(PopupListTest, EscapeChangesNothing) {
  textFieldState.pasteBuffer = "buffer";
  PointAtRow(10, 10, 1);
  Press(VK_ESCAPE);
  std::string text = "abc";
  TextActionsMenu(10, 10, text);
  EXPECT_EQ(text, "abc");
  EXPECT_EQ(textFieldState.pasteBuffer, "buffer");
}

TEST(LowerCaseText, CapitalsAndTheFinalSigma) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"ABC xyz 123", "abc xyz 123"},
      {"\xD3\xC1\xD3", "\xF3\xE1\xF2"},            // ΣΑΣ: σας
      {"\xD3\xD3" "a", "\xF3\xF3" "a"},               // a letter follows: no final form
      {"\xC1\xD3,\xC1\xD3", "\xE1\xF2,\xE1\xF2"},  // punctuation ends a word
      {"\xA2\xB8\xB9\xBA\xBC\xBE\xBF", "\xDC\xDD\xDE\xDF\xFC\xFD\xFE"},
      {"\xDA\xDB\xC0\xE0\xB7", "\xDA\xDB\xC0\xE0\xB7"},  // left as they are
      {"", ""},
  };
  // Each pair is checked on its own, and the empty text lowers to empty.
  for (const auto& [text, lowered] : cases) EXPECT_EQ(LowerCaseText(text), lowered) << text;
}

// ---- The menu from a text field ----

using FieldMenuTest = TextFieldTest;

// The Apps key opens the menu with the pointer over the box. Six downs from row 1 reach row 7,
// which reverses "abc" to "cba". Editing then goes on: X is typed at the end and Enter leaves,
// giving "cbax".
TEST_F(FieldMenuTest, TheMenuKeyFlipsTheText) {
  for (bool advanced : {false, true}) {
    SCOPED_TRACE(advanced);
    headless::MovePointer(150, 60);
    Press(VK_APPS);
    for (int i = 0; i < 6; ++i) Press(VK_DOWN);
    PressAll({VK_RETURN, 'X', VK_RETURN});
    EXPECT_EQ(Run(advanced, "abc"), "cbax");
  }
}

TEST_F(FieldMenuTest, AMiddleClickInsideOpensTheMenu) {
  for (bool advanced : {false, true}) {
    SCOPED_TRACE(advanced);
    ClickAt(kBoxX1 + 10, kBoxY1 + 6, 3);
    // After a button 3 click inside the box, three downs reach row 4, which empties the text. Q
    // then types into the empty field.
    PressAll({VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN, 'Q', VK_RETURN});
    EXPECT_EQ(Run(advanced, "abc"), "q");  // delete, then q
  }
}

}  // namespace
}  // namespace textinputtest
