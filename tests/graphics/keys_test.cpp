// Keyboard and mouse on the headless backend: key names and both layouts,
// the key pumps, the line editor, the layout name, the Greek text helpers,
// and the pointer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <vector>

#include "keys.h"
#include "testapi.h"

namespace {

// Every test starts from a reset headless backend and window state with a 320×200 main window
// open; TearDown resets both again, so Capital Lock, the layout and queued input do not reach the
// next test.
class KeysTest : public testing::Test {
 protected:
  void SetUp() override {
    headless::Reset();
    ResetWindowState();
    ASSERT_TRUE(OpenMainWindow("Keys", 320, 200, 0));
  }
  void TearDown() override {
    headless::Reset();
    ResetWindowState();
  }
  // Queues each key as pressed and released, in order, for the pumps and readers to take.
  static void Type(const std::vector<int>& keys) {
    for (int key : keys) headless::PressKey(key);
  }
};

// Every named code, as the table names it with Capital Lock on.
const std::map<int, std::string>& NamedKeys() {
  // Built once on first use; tests compare against it as is with Capital Lock on, and through
  // Lower with it off.
  static const std::map<int, std::string> names = [] {
    std::map<int, std::string> n = {
        {1, "LEFT MOUSE"}, {2, "RIGHT MOUSE"}, {4, "MIDDLE MOUSE"}, {8, "BACKSPACE"}, {9, "TAB"}, {13, "ENTER"},
        {16, "SHIFT"}, {17, "CONTROL"}, {18, "ALT"}, {19, "PAUSE"}, {27, "ESCAPE"}, {32, " "},
        {33, "PAGE UP"}, {34, "PAGE DOWN"}, {35, "END"}, {36, "HOME"}, {37, "LEFT ARROW"}, {38, "UP ARROW"},
        {39, "RIGHT ARROW"}, {40, "DOWN ARROW"}, {44, "PRINTSCREEN"}, {45, "INSERT"}, {46, "DELETE"},
        {91, "WINDOWS"}, {93, "MENU"}, {106, "*"}, {107, "+"}, {108, "\\"}, {109, "-"}, {110, "."},
        {111, "/"}, {144, "NUM LOCK"}, {145, "SCROLL LOCK"}, {186, ";"}, {187, "="}, {188, ","},
        {189, "-"}, {190, "."}, {191, "/"}, {192, "`"}, {219, "["}, {220, "\\"}, {221, "]"}, {222, "'"},
    };
    // Codes 48–57 and 96–105 share the digit names, 65–90 are A–Z, and 112–123 are F1–F12.
    for (int d = 0; d <= 9; ++d) n[48 + d] = n[96 + d] = std::string(1, static_cast<char>('0' + d));
    for (int l = 0; l < 26; ++l) n[65 + l] = std::string(1, static_cast<char>('A' + l));
    for (int f = 1; f <= 12; ++f) n[111 + f] = "F" + std::to_string(f);
    return n;
  }();
  return names;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

TEST_F(KeysTest, EveryCodeIsNamedByTheTableInTheCaseOfCapitalLock) {
  for (bool capsLock : {false, true}) {
    headless::SetCapsLock(capsLock);
    // The range starts at -1 and runs past 255 so codes outside the table are checked to name
    // nothing; with Capital Lock off, code 13 is expected as "enter".
    for (int code = -1; code <= 256; ++code) {
      SCOPED_TRACE(testing::Message() << "code " << code << " caps " << capsLock);
      auto named = NamedKeys().find(code);
      std::string expected = named == NamedKeys().end() ? "" : named->second;
      EXPECT_EQ(KeyName(code), capsLock ? expected : Lower(expected));
    }
  }
}

TEST_F(KeysTest, TheGreekLayoutNamesLetterKeysByGreekLetters) {
  // Upper (Capital Lock on) and lower case in code page 1253, keys A … Z.
  const char* const greek[26][2] = {
      {"\xC1", "\xE1"}, {"\xC2", "\xE2"}, {"\xD8", "\xF8"}, {"\xC4", "\xE4"}, {"\xC5", "\xE5"}, {"\xD6", "\xF6"},
      {"\xC3", "\xE3"}, {"\xC7", "\xE7"}, {"\xC9", "\xE9"}, {"\xCE", "\xEE"}, {"\xCA", "\xEA"}, {"\xCB", "\xEB"},
      {"\xCC", "\xEC"}, {"\xCD", "\xED"}, {"\xCF", "\xEF"}, {"\xD0", "\xF0"}, {":", ";"},       {"\xD1", "\xF1"},
      {"\xD3", "\xF3"}, {"\xD4", "\xF4"}, {"\xC8", "\xE8"}, {"\xD9", "\xF9"}, {"\xD3", "\xF2"}, {"\xD7", "\xF7"},
      {"\xD5", "\xF5"}, {"\xC6", "\xE6"},
  };
  // Mixed case is accepted; the next test shows the layout name is compared without case.
  SetKeyboardLayout("Greek");
  for (bool capsLock : {true, false}) {
    headless::SetCapsLock(capsLock);
    for (int l = 0; l < 26; ++l) {
      SCOPED_TRACE(testing::Message() << "key " << static_cast<char>('A' + l) << " caps " << capsLock);
      // Column 0 of a row is expected with Capital Lock on, column 1 with it off.
      EXPECT_EQ(KeyName('A' + l), greek[l][capsLock ? 0 : 1]);
    }
    // Only single letters change: digits, signs and longer names stay.
    EXPECT_EQ(KeyName(48), "0");
    EXPECT_EQ(KeyName(186), ";");
    EXPECT_EQ(KeyName(13), capsLock ? "ENTER" : "enter");
    EXPECT_EQ(KeyName(112), capsLock ? "F1" : "f1");
  }
}

TEST_F(KeysTest, OnlyTheGreekLayoutNameChangesLetters) {
  const std::pair<const char*, std::string> layouts[] = {
      {"", "a"}, {"english", "a"}, {"greek", "\xE1"}, {"GREEK", "\xE1"}, {"greece", "a"}};
  for (const auto& [layout, name] : layouts) {
    SCOPED_TRACE(layout);
    // Set directly, so KeyName itself must recognise the stored name: "GREEK" counts, while
    // "greece", an empty name and "english" leave letters Latin.
    windowState.keyboardLayout = layout;
    EXPECT_EQ(KeyName(65), name);
  }
}

TEST_F(KeysTest, CapitalLockHeldDownIsNotCapitalLockOn) {
  headless::SetCapsLock(false);
  headless::KeyDown(VK_CAPITAL);  // turns it on, and holds the key
  PumpMessages(1);
  // 0x8001 has both the pressed bit and the toggle bit, yet letters still come out lower case;
  // after release only the toggle bit, 1, remains and letters turn upper case.
  ASSERT_EQ(static_cast<unsigned short>(GetKeyState(VK_CAPITAL)), 0x8001u);
  EXPECT_EQ(KeyName(65), "a");
  headless::KeyUp(VK_CAPITAL);
  PumpMessages(1);
  ASSERT_EQ(GetKeyState(VK_CAPITAL), 1);
  EXPECT_EQ(KeyName(65), "A");
}

TEST_F(KeysTest, SetKeyboardLayoutKnowsOnlyGreek) {
  // Before any call the layout is empty; afterwards any word but greek, in any case, is stored as
  // "english".
  EXPECT_EQ(KeyboardLayout(), "");
  const std::pair<const char*, const char*> words[] = {
      {"gReEk", "greek"}, {"english", "english"}, {"French", "english"}, {"", "english"}};
  for (const auto& [word, layout] : words) {
    SetKeyboardLayout(word);
    EXPECT_EQ(KeyboardLayout(), layout) << word;
  }
}

TEST_F(KeysTest, DetectKeyboardLayoutReadsCharactersSixToEight) {
  // Eight-character identifiers are judged by characters six to eight, so 00010409 still reads as
  // english, and unknown ones pass through unchanged; two-letter codes map to a layout or
  // identifier, a comma list uses its first code, and an unknown word gives english.
  const std::pair<const char*, const char*> cases[] = {
      {"00000409", "english"}, {"00000408", "greek"},    {"00010409", "english"},
      {"00000407", "00000407"}, {"00000809", "00000809"}, {"gr", "greek"},
      {"us", "english"},        {"gb", "00000809"},      {"de", "00000407"},
      {"gr,us", "greek"},       {"klingon", "english"},
  };
  // The variable is saved and put back, or removed if it was unset, so these cases do not leak
  // into other tests.
  const char* saved = std::getenv("VORELPACK_KEYBOARD_LAYOUT");
  std::string before = saved != nullptr ? saved : "";
  for (const auto& [layout, detected] : cases) {
    setenv("VORELPACK_KEYBOARD_LAYOUT", layout, 1);
    EXPECT_EQ(DetectKeyboardLayout(), detected) << layout;
  }
  if (saved != nullptr) {
    setenv("VORELPACK_KEYBOARD_LAYOUT", before.c_str(), 1);
  } else {
    unsetenv("VORELPACK_KEYBOARD_LAYOUT");
  }
}

TEST_F(KeysTest, PollKeyTakesOneMessageAndNamesAKeyThatWentDown) {
  headless::MovePointer(5, 5);
  headless::PressKey(VK_RETURN);
  headless::PressKey(255);
  std::vector<std::string> names;
  // One PollKey per message, releases and the pointer move included, so six calls are needed to
  // empty the queue and leave no key recorded.
  for (int i = 0; i < 6; ++i) names.push_back(PollKey());
  // The move, then ENTER down and up, then the unnamed key, then nothing.
  EXPECT_EQ(names, (std::vector<std::string>{"", "enter", "", "", "", ""}));
  EXPECT_EQ(windowState.lastKey, NO_EVENT);
}

TEST_F(KeysTest, WaitKeyPumpsUntilAKeyGoesDown) {
  headless::MovePointer(5, 5);
  headless::Click(1);
  headless::PressKey(VK_F5);
  // WaitKey passes over the move and the click, dispatching them, and returns at the first key
  // that goes down.
  EXPECT_EQ(WaitKey(), "f5");
  EXPECT_EQ(windowState.lastKey, NO_EVENT);
  EXPECT_EQ(PollMouseButton(1), 2) << "the click was dispatched while waiting";
}

TEST_F(KeysTest, WaitForKeyIgnoresOtherKeysAndLetterCase) {
  headless::SetCapsLock(true);
  Type({'A', VK_ESCAPE, 'B', 'Q'});
  // "escape" matches the key named "ESCAPE" under Capital Lock, and the 'A' before it is consumed;
  // WaitKey then returns B in upper case, and Q stays queued.
  WaitForKey("escape");
  EXPECT_EQ(WaitKey(), "B");
}

TEST_F(KeysTest, ReadTextLineTypesErasesAndSwitchesLayoutWithF1) {
  SelectFont("Arial", "greek", 16, 400, 0, 0);
  SetTextCursor(10, 20);
  int width = 0, height = 0;
  const std::vector<std::uint32_t> blank = headless::WindowPixels(&width, &height);
  // h i BACKSPACE BACKSPACE BACKSPACE: everything typed is erased again.
  Type({'H', 'I', VK_BACK, VK_BACK, VK_BACK, VK_RETURN});
  EXPECT_EQ(ReadTextLine(), "");
  EXPECT_EQ(headless::WindowPixels(&width, &height), blank) << "the erased cells are the background again";
  // Three backspaces after two letters: the extra one on an empty line changes nothing; ENTER
  // returns the cursor to x = 10, one text height plus one pixel lower.
  EXPECT_EQ(TextCursorX(), 10);
  const std::int32_t afterFirst = TextCursorY();
  EXPECT_EQ(afterFirst, 20 + TextHeight("") + 1);

  // F2 is ignored; F1 turns a layout that is not English into English, and
  // English into Greek. Longer names are typed as they are.
  windowState.keyboardLayout = "";
  // Traced: K; F2 ignored; F1 turns the empty layout into English; A W BACKSPACE S give "kas"; F1
  // switches to Greek, so B types its Greek name; SHIFT types "shift"; F1 twice goes to English
  // and back; B again gives its Greek name, and F1 leaves the layout name in upper case.
  Type({'K', VK_F2, VK_F1, 'A', 'W', VK_BACK, 'S', VK_F1, 'B', VK_SHIFT, VK_F1, VK_F1, 'B', VK_RETURN});
  EXPECT_EQ(ReadTextLine(), "kas\xE2shift\xE2");
  EXPECT_EQ(KeyboardLayout(), "GREEK");
  EXPECT_EQ(TextCursorY(), afterFirst + TextHeight("kas\xE2shift\xE2") + 1);
  EXPECT_NE(headless::WindowPixels(&width, &height), blank);
}

TEST_F(KeysTest, ReadTextLineDrawsEachKeyAfterThePreviousOne) {
  SelectFont("Arial", "ansi", 16, 400, 0, 0);
  SetFontColor(MakeColor(255, 255, 0));
  SetTextCursor(0, 0);
  Type({'M', 'W', VK_RETURN});
  ASSERT_EQ(ReadTextLine(), "mw");
  int width = 0, height = 0;
  std::vector<std::uint32_t> typed = headless::WindowPixels(&width, &height);
  FillScreen(MakeColor(0, 0, 0));
  TextAt(0, 0, "m");
  TextAt(TextWidth("m"), 0, "w");
  // Drawing m at 0 and w at TextWidth("m") over black reproduces the typed line pixel for pixel,
  // so each key was drawn where the previous one ended.
  EXPECT_EQ(headless::WindowPixels(&width, &height), typed);
}

TEST(GreekText, AccentAndUpperCase) {
  struct Case {
    std::string text;
    std::string accented;
    std::string upper;
  };
  const Case cases[] = {
      {"", "", ""},
      {"\xE1\xE2", "\xDC\xE2", "\xC1\xC2"},          // α β → ά β; Α Β
      {"\xE2\xE1", "\xE2\xE1", "\xC2\xC1"},          // β α unchanged
      {"\xF2\xDC" "a", "\xF2\xDC" "a", "\xD3\xA2" "A"},  // ς ά a → Σ Ά A
      {"\xC1", "\xA2", "\xC1"}, {"\xC5", "\xB8", "\xC5"}, {"\xC7", "\xB9", "\xC7"}, {"\xC9", "\xBA", "\xC9"},
      {"\xCF", "\xBC", "\xCF"}, {"\xD5", "\xBE", "\xD5"}, {"\xD9", "\xBF", "\xD9"}, {"\xE5", "\xDD", "\xC5"},
      {"\xE7", "\xDE", "\xC7"}, {"\xE9", "\xDF", "\xC9"}, {"\xEF", "\xFC", "\xCF"}, {"\xF5", "\xFD", "\xD5"},
      {"\xF9", "\xFE", "\xD9"}, {"\xDD\xDE\xDF\xFC\xFD\xFE", "\xDD\xDE\xDF\xFC\xFD\xFE", "\xB8\xB9\xBA\xBC\xBE\xBF"},
      {"\xF1\xF3\xF4", "\xF1\xF3\xF4", "\xD1\xD3\xD4"},  // ρ σ τ
      {"az\xE4!", "az\xE4!", "AZ\xC4!"},
      {"\xF2", "\xF2", "\xD3"},
      {"\xFF\xD2\xC0", "\xFF\xD2\xC0", "\xFF\xD2\xC0"},  // no letters: unchanged
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    EXPECT_EQ(GreekAccent(c.text), c.accented);
    EXPECT_EQ(GreekUpperCase(c.text), c.upper);
  }
  // Every small letter α … ω but ς has its capital 32 below it.
  for (int b = 225; b <= 249; ++b) {
    if (b == 242) continue;
    EXPECT_EQ(GreekUpperCase(std::string(1, static_cast<char>(b))), std::string(1, static_cast<char>(b - 32))) << b;
  }
}

TEST_F(KeysTest, ThePointerAndItsShape) {
  SetMousePosition(40, 30);
  EXPECT_EQ(MouseX(), 40);
  EXPECT_EQ(MouseY(), 30);
  // An unknown cursor file leaves no cursor handle and the backend shows no cursor at all; "arrow"
  // then selects the system arrow, the same handle LoadCursorA and GetCursor report.
  SetMouseCursor("no such cursor.cur");
  EXPECT_EQ(windowState.cursor, nullptr);
  EXPECT_FALSE(headless::CurrentCursor().arrow);
  EXPECT_TRUE(headless::CurrentCursor().pixels.empty()) << "no visible cursor";
  SetMouseCursor("arrow");
  EXPECT_EQ(windowState.cursor, LoadCursorA(nullptr, IDC_ARROW));
  EXPECT_EQ(GetCursor(), windowState.cursor);
  EXPECT_TRUE(headless::CurrentCursor().arrow);
}

}  // namespace
