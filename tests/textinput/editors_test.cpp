// The two editors driven by queued keys and clicks: what they return, what
// they leave in the paste buffer and the focus, and that they keep to the
// field.
#include <algorithm>
#include <string>
#include <vector>

#include "TextFieldTest.h"
#include "keys.h"

namespace textinputtest {
namespace {

struct KeyAtCase {
  const char* text;
  const char* key;
  int caret;
  const char* expected;
  bool changed;
};

TEST(ApplyKeyAt, EveryCaretPlaceWithEveryKind) {
  const KeyAtCase cases[] = {
      {"abc", "BACKSPACE", 2, "ac", true},  {"abc", "DELETE", 2, "ab", true},
      {"abc", "x", 0, "xabc", false},       {"abc", "DELETE", 3, "abc", false},
      {"abc", "BACKSPACE", 0, "abc", false}, {"abc", "DELETE", 0, "bc", true},
      {"a", "DELETE", 0, "", false},        {"", "DELETE", 0, "", false},
      {"abc", "BACKSPACE", 3, "ab", true},  {"a", "BACKSPACE", 1, "", false},
      {"abc", "x", 3, "abcx", false},       {"abc", "xy", 1, "axybc", false},
      {"abc", "backspace", 1, "bc", true},  {"abc", "Delete", 1, "ac", true},
      {"abc", "x", -5, "xabc", false},      {"abc", "x", 99, "abcx", false},
      {"abc", "DELETE", 99, "abc", false},  {"", "x", 0, "x", false},
  };
  for (const KeyAtCase& c : cases) {
    textFieldState.changed = !c.changed;
    EXPECT_EQ(ApplyKeyAt(c.text, c.key, c.caret), c.expected) << c.text << " " << c.key << " at " << c.caret;
    EXPECT_EQ(textFieldState.changed, c.changed) << c.text << " " << c.key << " at " << c.caret;
  }
}

TEST(ShiftKey, TheShiftTableThenUpperCase) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"`", "~"},  {"0", ")"}, {"1", "!"}, {"2", "@"}, {"3", "#"}, {"4", "$"},  {"5", "%"},
      {"6", "^"},  {"7", "&"}, {"8", "*"}, {"9", "("}, {"-", "_"}, {"=", "+"},  {"[", "{"},
      {"]", "}"},  {"\\", "|"}, {",", "<"}, {".", ">"}, {"/", "?"}, {";", ":"},  {"a", "A"},
      {"\xE1", "\xC1"}, {"\xF2", "\xD3"}, {"\xDD", "\xB8"}, {"'", "'"},  {"", ""}, {"ab", "AB"},
      {"1a", "1A"},  // longer names are only upper-cased
  };
  for (const auto& [key, shifted] : cases) EXPECT_EQ(ShiftKey(key), shifted) << key;
}

class EditorTest : public TextFieldTest, public testing::WithParamInterface<bool> {
 protected:
  bool Advanced() const { return GetParam(); }
};

INSTANTIATE_TEST_SUITE_P(BothEditors, EditorTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& param) { return param.param ? "Advanced" : "Basic"; });

TEST_P(EditorTest, TypesAndLeavesWithEnter) {
  Type("hello world");
  Press(VK_RETURN);
  EXPECT_EQ(Run(Advanced(), "ab"), "abhello world");
  EXPECT_EQ(headless::PendingInput(), 0u);
}

TEST_P(EditorTest, BackspaceRemovesTheLastCharacter) {
  Type("xy");
  PressAll({VK_BACK, VK_BACK, VK_BACK, VK_RETURN});
  EXPECT_EQ(Run(Advanced(), "abc"), "ab");
}

TEST_P(EditorTest, EscapeGivesBackTheTextOfTheStart) {
  Type("xyz");
  PressAll({VK_BACK, VK_ESCAPE});
  EXPECT_EQ(Run(Advanced(), "abc"), "abc");
}

TEST_P(EditorTest, AClickOutsideKeepsTheEdits) {
  Type("xyz");
  ClickAt(100, 200, 1);
  PressAll({'W', VK_ESCAPE});  // reached only when the click was missed
  EXPECT_EQ(Run(Advanced(), "abc"), "abcxyz");
}

TEST_P(EditorTest, AClickInsideDoesNotLeave) {
  ClickAt(kBoxX1 + 30, kBoxY1 + 6, 1);
  Type("x");
  Press(VK_RETURN);
  EXPECT_EQ(Run(Advanced(), "abc"), "abcx");
}

TEST_P(EditorTest, StickyModifiersShiftTheNextKeyOnly) {
  PressAll({VK_SHIFT, '1', '1', VK_SHIFT, 'A', 'A', VK_SHIFT, VK_OEM_1, VK_RETURN});
  EXPECT_EQ(Run(Advanced(), ""), "!1Aa:");
}

TEST_P(EditorTest, AModifierTimesOutAfterALongWait) {
  Press(VK_SHIFT);
  Idle(40);  // longer than the timeout of 10 idle rounds
  Type("1");
  Press(VK_SHIFT);
  Idle(5);
  Type("2");
  Press(VK_RETURN);
  EXPECT_EQ(Run(Advanced(), ""), "1@");
}

TEST_P(EditorTest, GreekWithShiftAndTheDeadKey) {
  SetKeyboardLayout("greek");
  // Q is the dead key: Q then E is epsilon with tonos; Shift and A is Alpha.
  PressAll({'Q', 'E', VK_SHIFT, 'A', 'A', VK_OEM_1, 'O', VK_RETURN});
  EXPECT_EQ(Run(Advanced(), ""), "\xDD\xC1\xE1\xFC");
}

TEST_P(EditorTest, F1SwitchesTheLayoutBothWays) {
  PressAll({'A', VK_F1, 'A', VK_F1, 'A', VK_RETURN});
  EXPECT_EQ(Run(Advanced(), ""), "a\xE1" "a");
  EXPECT_EQ(KeyboardLayout(), "english");
}

TEST_P(EditorTest, ControlCutsAndPastesOnTheFieldsBuffer) {
  PressAll({VK_CONTROL, 'X', 'Z', VK_CONTROL, 'V', VK_CONTROL, 'V', VK_RETURN});
  EXPECT_EQ(Run(Advanced(), "ab"), "zabab");
  EXPECT_EQ(textFieldState.pasteBuffer, "ab");
}

TEST_P(EditorTest, ControlCopiesWithoutChangingTheText) {
  PressAll({VK_CONTROL, 'C', VK_RETURN});
  EXPECT_EQ(Run(Advanced(), "abc"), "abc");
  EXPECT_EQ(textFieldState.pasteBuffer, "abc");
}

TEST_P(EditorTest, TheGreekLettersOnXCAndVAreShortcutsToo) {
  SetKeyboardLayout("greek");
  PressAll({VK_CONTROL, 'C', VK_CONTROL, 'X', VK_CONTROL, 'V', VK_CONTROL, 'V', VK_RETURN});
  EXPECT_EQ(Run(Advanced(), "ab"), "abab");
  EXPECT_EQ(textFieldState.pasteBuffer, "ab");
}

TEST_P(EditorTest, ShortcutsDoNothingInAPasswordField) {
  textFieldState.pasteBuffer = "old";
  guiState.pasteBuffer = "old";
  PressAll({VK_CONTROL, 'X', VK_CONTROL, 'V', VK_RETURN});
  EXPECT_EQ(Run(Advanced(), "ab", kBoxX2 - kBoxX1, true), "abxv");
  EXPECT_EQ(textFieldState.pasteBuffer, "old");
}

TEST_P(EditorTest, APasswordFieldShowsStarsOnly) {
  Type("secret");
  Press(VK_RETURN);
  EXPECT_EQ(Run(Advanced(), "ab", kBoxX2 - kBoxX1, true), "absecret");
  // Eight stars in the text colour, and nothing of the letters' shapes:
  // the same field drawn as stars looks the same.
  const std::vector<std::uint32_t> edited = Pixels();
  DrawPasswordBox("absecret", kBoxX1, kBoxY1, kBoxX2, 0);
  EXPECT_EQ(ChangedOutside(edited, Pixels(), 0, 0, -1, -1), 0);
}

TEST_P(EditorTest, LongNamesAndFunctionKeysAreNoText) {
  PressAll({VK_F3, VK_F9, VK_HOME, VK_INSERT, VK_UP, 'A', VK_RETURN});
  EXPECT_EQ(Run(Advanced(), ""), "a");
}

TEST_P(EditorTest, TabLeavesAndMovesTheFocus) {
  CreateObject("first", "TEXTBOX", "", "", "", "", kBoxX1, kBoxY1, kBoxX2, 0);
  CreateObject("second", "TEXTBOX", "", "", "", "", kBoxX1, 100, kBoxX2, 0);
  guiState.focused = 1;
  Type("q");
  Press(VK_TAB);
  EXPECT_EQ(Run(Advanced(), "a"), "aq");
  EXPECT_EQ(FocusedName(), "second");
}

TEST_P(EditorTest, NothingOutsideTheFieldChangesForAnyWidth) {
  guiState.pasteBuffer = textFieldState.pasteBuffer = "a pasted text longer than most fields";
  for (int width : {-40, 0, 1, 5, 9, 17, 18, 30, 100}) {
    SCOPED_TRACE(width);
    FillScreen(RGB(40, 90, 40));
    const std::vector<std::uint32_t> before = Pixels();
    Type("abcdefghij klmnop");
    PressAll({VK_LEFT, VK_LEFT, VK_CONTROL, VK_LEFT, 'W', VK_DELETE, VK_DELETE, VK_BACK, VK_RIGHT, VK_CONTROL,
              VK_RIGHT, VK_RIGHT, VK_BACK, 'Q', VK_CONTROL, 'V', VK_LEFT, VK_LEFT, VK_DELETE, VK_RETURN});
    // The basic editor shows the text it is given whole, so it starts
    // empty here; the advanced one keeps any text to its box.
    const std::string start = Advanced() ? "start text" : "";
    guiState.advancedTextMode = Advanced();
    SetTextCursor(kBoxX1 + 4, kBoxY1 + 4);
    EditText(start, width, false);
    const int right = kBoxX1 + 4 + std::max(0, width) + 3;
    EXPECT_EQ(ChangedOutside(before, Pixels(), kBoxX1, kBoxY1, right, BoxY2()), 0);
  }
}

// ---- The basic editor alone ----

using BasicEditorTest = TextFieldTest;

TEST_F(BasicEditorTest, TypesOnlyWhatFitsTheField) {
  Type("abcdefghijklmnopqrstuvwxyz");
  Press(VK_RETURN);
  const std::string text = Run(false, "", 60);
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text, std::string("abcdefghijklmnopqrstuvwxyz").substr(0, text.size()));
  EXPECT_LT(TextWidth(text), 60 - 2);
  EXPECT_GE(TextWidth(text + "z"), 60 - 2 - TextWidth("z"));
}

TEST_F(BasicEditorTest, ArrowsDoNotMoveAnything) {
  PressAll({VK_LEFT, VK_LEFT, 'X', VK_RIGHT, VK_RETURN});
  EXPECT_EQ(Run(false, "ab"), "abx");
}

TEST_F(BasicEditorTest, EnterTakesTheSuggestion) {
  TextMemory("ADD", "hello world");
  Type("hel");
  PressAll({VK_RETURN, VK_RETURN});
  EXPECT_EQ(Run(false, ""), "hello world");
}

TEST_F(BasicEditorTest, ASuggestionIsShownAndOtherKeysGoOn) {
  TextMemory("ADD", "hello");
  Type("hel");
  // Escape is dropped while a suggestion shows; the next letter is typed.
  PressAll({VK_ESCAPE, 'P', VK_RETURN});
  EXPECT_EQ(Run(false, ""), "help");
}

TEST_F(BasicEditorTest, NoSuggestionsInAPasswordField) {
  TextMemory("ADD", "hello");
  Type("hel");
  Press(VK_RETURN);
  EXPECT_EQ(Run(false, "", kBoxX2 - kBoxX1, true), "hel");
}

// ---- The advanced editor alone ----

using AdvancedEditorTest = TextFieldTest;

TEST_F(AdvancedEditorTest, TypesAndDeletesAtTheCaret) {
  PressAll({VK_LEFT, VK_LEFT, 'X', VK_LEFT, VK_LEFT, VK_DELETE, VK_RIGHT, VK_BACK, VK_RETURN});
  // abcd, x typed before c, the caret back after a: DELETE drops b, then
  // after one step right BACKSPACE drops the x.
  EXPECT_EQ(Run(true, "abcd"), "acd");
}

TEST_F(AdvancedEditorTest, ControlArrowsJumpOverWords) {
  PressAll({VK_CONTROL, VK_LEFT, 'X', VK_CONTROL, VK_LEFT, VK_CONTROL, VK_LEFT, 'Y', VK_CONTROL, VK_RIGHT, 'Z',
            VK_RETURN});
  // A jump to the left stops right after a blank, a jump to the right
  // right after the next blank.
  EXPECT_EQ(Run(true, "one two three"), "one ytwo zxthree");
}

TEST_F(AdvancedEditorTest, AHeldModifierWaitsThePauseBetweenPolls) {
  // On the test clock only a pause moves time on: an editor that polled a
  // held Shift without resting would never reach the ENTER and hang here.
  headless::UseTestClock(true);
  headless::KeyDown(VK_SHIFT);
  headless::AtClock(GetTickCount() + 200, [] {
    headless::KeyUp(VK_SHIFT);
    headless::PressKey(VK_RETURN);
  });
  EXPECT_EQ(Run(true, "ab"), "ab");
  headless::UseTestClock(false);
}

TEST_F(AdvancedEditorTest, ArrowsStopAtTheEnds) {
  PressAll({VK_RIGHT, VK_RIGHT, 'X', VK_LEFT, VK_LEFT, VK_LEFT, VK_LEFT, VK_LEFT, 'Y', VK_RETURN});
  EXPECT_EQ(Run(true, "ab"), "yabx");
}

TEST_F(AdvancedEditorTest, ALongTextStartsWithTheCaretBeforeWhatDoesNotFit) {
  const std::string text(60, 'm');
  Press(VK_RETURN);
  Run(true, text, 120);
  const int visible = 120 - 17;
  const int caret = textFieldState.caret;
  EXPECT_EQ(textFieldState.lastVisible, caret + 1);
  EXPECT_LT(TextWidthRange(text, 1, caret), visible);
  EXPECT_GE(TextWidthRange(text, 1, caret + 1), visible);
}

TEST_F(AdvancedEditorTest, RightArrowAtTheEdgeScrollsByHalfTheRange) {
  const std::string text(60, 'm');
  Press(VK_RETURN);
  Run(true, text, 120);
  const int last = textFieldState.lastVisible;
  ASSERT_EQ(textFieldState.firstVisible, 0);

  Press(VK_RIGHT);
  Press(VK_RIGHT);
  Press(VK_RETURN);
  Run(true, text, 120);
  // The range started at 0 (the first character); the caret passes the
  // last visible character with the second step.
  EXPECT_EQ(textFieldState.lastVisible, last + last / 2);
  EXPECT_GT(textFieldState.firstVisible, 1);
  EXPECT_GE(textFieldState.caret, textFieldState.firstVisible);
  EXPECT_LE(textFieldState.caret, textFieldState.lastVisible);
}

TEST_F(AdvancedEditorTest, TypingAtTheEndOfALongTextScrollsAndKeepsTheCaretShown) {
  const std::string text(60, 'm');
  // To the end, then type: the range follows the caret.
  for (int i = 0; i < 70; ++i) Press(VK_RIGHT);
  Type("xyz");
  Press(VK_RETURN);
  EXPECT_EQ(Run(true, text, 120), text + "xyz");
  EXPECT_EQ(textFieldState.caret, 63);
  EXPECT_EQ(textFieldState.lastVisible, 63);
  EXPECT_LE(TextWidthRange(text + "xyz", textFieldState.firstVisible, 63), 120 - 17);
}

TEST_F(AdvancedEditorTest, LeftArrowScrollsBackToTheStart) {
  const std::string text = "0123456789abcdefghijklmnopqrstuvwxyz0123456789";
  for (int i = 0; i < 60; ++i) Press(VK_RIGHT);
  for (int i = 0; i < 60; ++i) Press(VK_LEFT);
  Type("q");
  Press(VK_RETURN);
  EXPECT_EQ(Run(true, text, 100), "q" + text);
  EXPECT_LE(textFieldState.firstVisible, 1);
}

TEST_F(AdvancedEditorTest, ThePasteBufferComesFromAndGoesBackToTheFramework) {
  guiState.pasteBuffer = "pasted";
  PressAll({VK_CONTROL, 'V', VK_CONTROL, 'X', VK_RETURN});
  EXPECT_EQ(Run(true, "ab"), "");
  EXPECT_EQ(guiState.pasteBuffer, "abpasted");
}

}  // namespace
}  // namespace textinputtest

namespace textinputtest {
namespace {

using KeyCombinationTest = TextFieldTest;

// Read from the left: control, plus, shift, plus, the key, ending 50 pixels
// before the right edge on the line 17 above the bottom.
TEST_F(KeyCombinationTest, ShownFromTheRightAndErased) {
  FillScreen(RGB(0, 0, 155));
  const int y = ScreenHeight() - 17;
  const int keyX = ScreenWidth() - 50 - TextWidth("q") - 3;
  const int plus = ImageInfo("guiplus", "sizex"), shift = ImageInfo("guishift", "sizex");
  const int shiftPlusX = keyX - plus - 3, shiftX = shiftPlusX - shift;
  const int controlPlusX = shiftX - plus - 3, controlX = controlPlusX - ImageInfo("guicontrol", "sizex");
  const std::vector<std::uint32_t> blank = Pixels();

  ShowKeyCombination(1, false, false, false, "q");
  EXPECT_EQ(Pixels(), blank);  // no modifier: nothing shown

  ShowKeyCombination(1, true, true, false, "q");
  // The middle of each picture, 8 pixels wide in the fixture skin.
  EXPECT_EQ(Pixel(shiftPlusX + 4, y + 1), guitest::FixtureColour("guiplus"));
  EXPECT_EQ(Pixel(shiftX + 4, y + 1), guitest::FixtureColour("guishift"));
  EXPECT_EQ(Pixel(controlPlusX + 4, y + 1), guitest::FixtureColour("guiplus"));
  EXPECT_EQ(Pixel(controlX + 4, y + 1), guitest::FixtureColour("guicontrol"));
  EXPECT_EQ(Pixel(controlX - 3, y + 1), RGB(0, 0, 155));
  EXPECT_NE(Pixel(keyX + 2, y + 1), RGB(0, 0, 155));  // the key's opaque background

  ShowKeyCombination(-1, true, true, false, "q");
  for (int x = controlX; x < ScreenWidth() - 40; ++x) EXPECT_EQ(Pixel(x, y + 1), RGB(0, 0, 0)) << x;
  EXPECT_EQ(ChangedOutside(blank, Pixels(), 0, 0, -1, -1), 0);
}

}  // namespace
}  // namespace textinputtest
