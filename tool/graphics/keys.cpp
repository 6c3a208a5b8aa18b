// Keyboard and mouse. Every consumer of the keyboard works with key names;
// letter case follows Capital Lock alone, and the Greek layout names the
// letter keys by Greek letters so that typing Greek needs nothing from the
// system's own keyboard layout.
#include "keys.h"

#include <array>

#include "words.h"

namespace {

// Every function here reads and writes the one shared window state through this alias; the pumps
// here consume the key slot that the window procedure fills.
WindowState& ws = windowState;

using NameTable = std::array<const char*, 256>;

// Copies count names into consecutive slots from first on, so first + count must stay within 256;
// the letters, for example, fill 65 … 90.
void NameRange(NameTable& table, int first, const char* const* names, int count) {
  for (int i = 0; i < count; ++i) table[static_cast<std::size_t>(first + i)] = names[i];
}

// The table is indexed by virtual-key code; every code not named below keeps the empty name, which
// KeyName then returns as it does for codes out of range.
NameTable MakeKeyNames() {
  static const char* const digits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  static const char* const letters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                        "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
  static const char* const functions[] = {"F1", "F2", "F3", "F4", "F5", "F6",
                                          "F7", "F8", "F9", "F10", "F11", "F12"};
  NameTable t{};
  t.fill("");
  t[1] = "LEFT MOUSE", t[2] = "RIGHT MOUSE", t[4] = "MIDDLE MOUSE";
  t[8] = "BACKSPACE", t[9] = "TAB", t[13] = "ENTER";
  t[16] = "SHIFT", t[17] = "CONTROL", t[18] = "ALT", t[19] = "PAUSE";
  t[27] = "ESCAPE", t[32] = " ";
  t[33] = "PAGE UP", t[34] = "PAGE DOWN", t[35] = "END", t[36] = "HOME";
  t[37] = "LEFT ARROW", t[38] = "UP ARROW", t[39] = "RIGHT ARROW", t[40] = "DOWN ARROW";
  t[44] = "PRINTSCREEN", t[45] = "INSERT", t[46] = "DELETE";
  NameRange(t, 48, digits, 10);
  NameRange(t, 65, letters, 26);
  t[91] = "WINDOWS", t[93] = "MENU";
  // Names are not unique: keypad digits, the keypad minus, point and slash, and both backslash
  // slots give the same names as other keys, so a consumer cannot tell them apart by name.
  NameRange(t, 96, digits, 10);  // the numeric keypad names its digits as the main row does
  t[106] = "*", t[107] = "+", t[108] = "\\", t[109] = "-", t[110] = ".", t[111] = "/";
  NameRange(t, 112, functions, 12);
  t[144] = "NUM LOCK", t[145] = "SCROLL LOCK";
  t[186] = ";", t[187] = "=", t[188] = ",", t[189] = "-", t[190] = ".", t[191] = "/", t[192] = "`";
  t[219] = "[", t[220] = "\\", t[221] = "]", t[222] = "'";
  return t;
}

// Built on the first call only; every later call shares the same table.
const NameTable& KeyNames() {
  static const NameTable names = MakeKeyNames();
  return names;
}

struct GreekLetter {
  char upper;
  char lower;
};

// The Greek letter on each Latin letter key A … Z, in code page 1253.
constexpr std::array<GreekLetter, 26> kGreekLetters{{
    {'\xC1', '\xE1'}, {'\xC2', '\xE2'}, {'\xD8', '\xF8'}, {'\xC4', '\xE4'}, {'\xC5', '\xE5'},
    {'\xD6', '\xF6'}, {'\xC3', '\xE3'}, {'\xC7', '\xE7'}, {'\xC9', '\xE9'}, {'\xCE', '\xEE'},
    {'\xCA', '\xEA'}, {'\xCB', '\xEB'}, {'\xCC', '\xEC'}, {'\xCD', '\xED'}, {'\xCF', '\xEF'},
    {'\xD0', '\xF0'}, {':', ';'},       {'\xD1', '\xF1'}, {'\xD3', '\xF3'}, {'\xD4', '\xF4'},
    {'\xC8', '\xE8'}, {'\xD9', '\xF9'}, {'\xD3', '\xF2'}, {'\xD7', '\xF7'}, {'\xD5', '\xF5'},
    {'\xC6', '\xE6'},
}};

// Compared without regard to case, so "greek" and "GREEK" both select the Greek letters, while ""
// and "english" do not.
bool IsGreekLayout() { return UpperWord(ws.keyboardLayout) == "GREEK"; }

// The caller must pass a single Latin letter, as KeyName checks first; "C" takes the upper byte of
// entry 2, "c" its lower byte.
std::string GreekLetterFor(const std::string& name) {
  char c = name[0];
  if (c >= 'A' && c <= 'Z') return std::string(1, kGreekLetters[static_cast<std::size_t>(c - 'A')].upper);
  return std::string(1, kGreekLetters[static_cast<std::size_t>(c - 'a')].lower);
}

bool IsSingleLatinLetter(const std::string& name) {
  return name.size() == 1 && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
}

// The name of the code in the last key slot, which goes back to NO_EVENT.
std::string TakeLastKey() {
  // Clearing the slot keeps one key press from being reported twice.
  std::string name = ws.lastKey != NO_EVENT ? KeyName(ws.lastKey) : "";
  ws.lastKey = NO_EVENT;
  return name;
}

struct ByteMap {
  unsigned char from;
  unsigned char to;
};

// Vowels and their forms with tonos, code page 1253.
constexpr std::array<ByteMap, 14> kAccents{{
    {193, 162}, {197, 184}, {199, 185}, {201, 186}, {207, 188}, {213, 190}, {217, 191},
    {225, 220}, {229, 221}, {231, 222}, {233, 223}, {239, 252}, {245, 253}, {249, 254},
}};

// Accented small letters and final sigma and their capitals, code page 1253.
constexpr std::array<ByteMap, 8> kGreekCapitals{{
    {242, 211}, {220, 162}, {221, 184}, {222, 185}, {223, 186}, {252, 188}, {253, 190}, {254, 191},
}};

// Scans in table order; the first matching byte is replaced in place, and a byte with no entry is
// left as it was.
template <std::size_t N>
bool MapByte(const std::array<ByteMap, N>& table, char* c) {
  for (const ByteMap& entry : table) {
    if (static_cast<unsigned char>(*c) == entry.from) {
      *c = static_cast<char>(entry.to);
      return true;
    }
  }
  return false;
}

// Order matters: plain Greek small letters first (225 becomes 193), then the table for final sigma
// and accented letters (242 becomes 211), then ASCII; any other byte passes unchanged.
char GreekUpperOf(char c) {
  unsigned char b = static_cast<unsigned char>(c);
  // α … ρ and σ … ω lie 32 above their capitals; 242 (ς) has its own entry.
  if ((b >= 225 && b <= 241) || (b >= 243 && b <= 249)) return static_cast<char>(b - 32);
  if (MapByte(kGreekCapitals, &c)) return c;
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  return c;
}

// The line editor's erasing of one character cell at (x, y).
void EraseCell(std::int32_t x, std::int32_t y, const std::string& character) {
  // Paints width + 1 vertical lines, each height + 1 pixels tall, in the background colour over
  // the cell.
  const std::int32_t width = TextWidth(character);
  const std::int32_t height = TextHeight(character);
  for (std::int32_t column = x; column <= x + width; ++column) {
    DrawLine(column, y, column, y + height, ReadBackColor());
  }
}

}  // namespace

std::string KeyName(std::int32_t virtualKey) {
  if (virtualKey < 0 || virtualKey > 255) return "";
  std::string name = KeyNames()[static_cast<std::size_t>(virtualKey)];
  // GetKeyState returns exactly 1 only when Caps Lock is toggled on and not being held, so Shift
  // never changes the case.
  name = GetKeyState(VK_CAPITAL) == 1 ? UpperWord(name) : LowerWord(name);
  // Only one-letter names change, so names such as "f1" or "enter" stay Latin.
  if (IsGreekLayout() && IsSingleLatinLetter(name)) name = GreekLetterFor(name);
  return name;
}

// Blocks in GetMessageA for any message of the thread, dispatching each, until the window
// procedure has stored a key.
std::string WaitKey() {
  ws.lastKey = NO_EVENT;
  while (ws.lastKey == NO_EVENT) {
    GetMessageA(&ws.message, nullptr, 0, 0);
    TranslateMessage(&ws.message);
    DispatchMessageA(&ws.message);
  }
  return TakeLastKey();
}

// Handles at most one message for the window, so "" means no message was waiting or that message
// was not a key.
std::string PollKey() {
  ws.lastKey = NO_EVENT;
  if (PeekMessageA(&ws.message, ws.windowHandle, 0, 0, PM_REMOVE)) {
    TranslateMessage(&ws.message);
    DispatchMessageA(&ws.message);
  }
  return TakeLastKey();
}

void WaitForKey(const std::string& name) {
  const std::string wanted = UpperWord(name);
  while (UpperWord(WaitKey()) != wanted) {
  }
}

// Polls every 10 ms. x is the left edge of the last drawn character and previous is that
// character: typing "a" then "b" draws "a" at the start and "b" at start + TextWidth("a"). F1
// switches layout, F2 is ignored, Enter ends the line.
std::string ReadTextLine() {
  SetFontColor(FontColor());
  std::int32_t x = TextCursorX();
  const std::int32_t y = TextCursorY();
  std::string text, previous;
  std::int32_t typed = 0;
  for (;;) {
    const std::string key = PollKey();
    Sleep(10);
    if (key.empty()) continue;
    const std::string upper = UpperWord(key);
    if (upper == "ENTER") break;
    if (upper == "F1") {
      // An empty layout is not "ENGLISH", so the first F1 then selects Greek.
      ws.keyboardLayout = UpperWord(ws.keyboardLayout) == "ENGLISH" ? "GREEK" : "ENGLISH";
    } else if (upper == "BACKSPACE") {
      if (typed > 0) {
        text.pop_back();
        --typed;
      }
      EraseCell(x, y, previous);
      previous = text.empty() ? "" : text.substr(text.size() - 1);
      x -= TextWidth(previous);
    } else if (upper != "F2") {
      x += TextWidth(previous);
      TextAt(x, y, key);
      text += key;
      ++typed;
      previous = key;
    }
  }
  // Moves the text cursor one line down (plus a pixel); its x is left unchanged.
  ws.textCursorY += TextHeight(text) + 1;
  return text;
}

std::string DetectKeyboardLayout() {
  // Preset so that a failed call still reads as the English identifier.
  char name[KL_NAMELENGTH] = "00000409";
  GetKeyboardLayoutNameA(name);
  const std::string identifier = name;
  // The last three of eight hex digits give the language: "00000408" yields "408", the Greek one;
  // any other identifier is returned whole.
  const std::string language = identifier.size() >= 8 ? identifier.substr(5, 3) : "";
  if (language == "409") return "english";
  if (language == "408") return "greek";
  return identifier;
}

std::string KeyboardLayout() { return ws.keyboardLayout; }

// Any word but "greek" selects English; the layout is stored in lower case.
void SetKeyboardLayout(const std::string& word) {
  ws.keyboardLayout = UpperWord(word) == "GREEK" ? "greek" : "english";
}

std::string GreekAccent(const std::string& text) {
  std::string result = text;
  // Only the first byte gets a tonos, for example 193 becomes 162; a byte with no entry stays as
  // it is.
  if (!result.empty()) MapByte(kAccents, &result[0]);
  return result;
}

std::string GreekUpperCase(const std::string& text) {
  std::string result = text;
  for (char& c : result) c = GreekUpperOf(c);
  return result;
}

// GetCursorPos gives screen coordinates, and MouseX and MouseY each read the cursor separately, so
// a pair of calls may see two different moments.
std::int32_t MouseX() {
  POINT point{0, 0};
  GetCursorPos(&point);
  return point.x;
}

std::int32_t MouseY() {
  POINT point{0, 0};
  GetCursorPos(&point);
  return point.y;
}

void SetMousePosition(std::int32_t x, std::int32_t y) { SetCursorPos(x, y); }

// "arrow" in any case loads the system arrow; any other word is taken as a cursor file path, and
// the handle is kept in the shared state.
void SetMouseCursor(const std::string& wordOrFile) {
  ws.cursor = UpperWord(wordOrFile) == "ARROW" ? LoadCursorA(nullptr, IDC_ARROW)
                                               : LoadCursorFromFileA(AsCString(wordOrFile));
  SetCursor(ws.cursor);
}
