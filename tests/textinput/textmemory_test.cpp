// The text memory: its command words, its file and the completion rules.
#include <string>
#include <vector>

#include "TextFieldTest.h"

namespace textinputtest {
namespace {

using TextMemoryTest = TextFieldTest;

// Adds the texts in order with "ADD" and returns the entries as stored. Callers compare this
// against the memory after later commands.
std::vector<std::string> Remember(const std::vector<std::string>& texts) {
  for (const std::string& text : texts) TextMemory("ADD", text);
  return TextMemoryEntries();
}

struct SuggestionCase {
  std::vector<std::string> entries;
  const char* typed;
  const char* expected;
};

TEST_F(TextMemoryTest, SuggestionsFollowTheMatchingRules) {
  const SuggestionCase cases[] = {
      // Greek capitals typed match the small letters and the accent.
      {{"\xC1\xE8\xDE\xED\xE1"}, "\xC1\xC8\xC7", "\xED\xE1"},
      {{"abc"}, "xab", "c"},
      // After the mismatch at the second a the scan does not restart there.
      {{"abc"}, "aab", ""},
      {{"abc"}, "ab", ""},  // shorter than the minimum of 3
      {{"abc"}, "abc", ""},  // the entry is used up
      {{"abc"}, "xabc", ""},
      {{"Hello"}, "HEL", "lo"},
      {{"hello"}, "say hel", "lo"},
      {{"hello"}, "helx", ""},  // the match must reach the end of the typed text
      // The earliest start wins: it covers the longest tail of the typed text.
      {{"lo there", "hello there"}, "hel", "lo there"},
      {{"lpx", "elpy"}, "help", "y"},
      {{"ab", "abcd"}, "xabc", "d"},
      // Ά matches the Latin A, not Alpha.
      {{"\xC1\xE8\xE7\xED"}, "\xA2\xC8\xC7", ""},
      {{"A\xE8\xE7\xED"}, "\xA2\xC8\xC7", "\xED"},
      {{"", "abcdef"}, "abc", "def"},
  };
  // Each case starts from a CLEAR, so entries never carry over between cases. For example, with
  // {"abc"} and "xab", the entry's "ab" matches the tail of the typed text and the rest of the
  // entry, "c", is suggested.
  for (const SuggestionCase& c : cases) {
    TextMemory("CLEAR", "");
    Remember(c.entries);
    EXPECT_EQ(FastTextSuggestion(c.typed), c.expected) << c.typed;
  }
}

TEST_F(TextMemoryTest, AnEmptyMemorySuggestsNothing) { EXPECT_EQ(FastTextSuggestion("anything"), ""); }

TEST_F(TextMemoryTest, TheTenthCandidateSlotIsReused) {
  // Eleven entries matching "zab" from its second character, then one that
  // matches from the first: the search ends there and that one wins.
  for (int i = 0; i < 11; ++i) TextMemory("ADD", "ab" + std::to_string(i));
  // Eleven entries "ab0" to "ab10" each match "zab" from its second character. This one matches
  // from the first, which ends the search, so "!" wins.
  TextMemory("ADD", "zab!");
  EXPECT_EQ(FastTextSuggestion("zab"), "!");
  TextMemory("CLEAR", "");
  for (int i = 0; i < 12; ++i) TextMemory("ADD", "ab" + std::to_string(i));
  // With twelve such entries and no match from the first character, the suggestion is the tail of
  // the first entry, "ab0".
  EXPECT_EQ(FastTextSuggestion("zab"), "0");
}

// A 1024-entry memory takes 1025 adds. Entries 1 to 1023 keep their places, so index 1022 holds
// "entry 1023". The 1025th add overwrites slot 1023, so "entry 1024" is lost.
TEST_F(TextMemoryTest, AFullMemoryOverwritesItsLastEntry) {
  for (int i = 1; i <= 1025; ++i) TextMemory("ADD", "entry " + std::to_string(i));
  const std::vector<std::string> entries = TextMemoryEntries();
  ASSERT_EQ(entries.size(), 1024u);
  EXPECT_EQ(entries[1022], "entry 1023");
  EXPECT_EQ(entries[1023], "entry 1025");
}

// Once the memory is full, the lower-case "free" prints its room left at the cursor. The direct
// print of 0 matches pixel for pixel and the print of 1 does not, so the number shown is 0.
TEST_F(TextMemoryTest, FreeTellsTheRoomLeft) {
  // The same line printed directly gives the same pixels.
  for (int i = 1; i <= 1025; ++i) TextMemory("ADD", "x");
  ClearScreen();
  SetTextCursor(5, 5);
  TextMemory("free", "");
  const std::vector<std::uint32_t> printed = Pixels();
  ClearScreen();
  SetTextCursor(5, 5);
  PrintLine("Free text memory is : 0");
  EXPECT_EQ(printed, Pixels());
  ClearScreen();
  SetTextCursor(5, 5);
  PrintLine("Free text memory is : 1");
  EXPECT_NE(printed, Pixels());
}

// The unknown word "REMEMBER" changes nothing. "Clear" in mixed case still empties the memory, and
// no suggestion is left afterwards.
TEST_F(TextMemoryTest, ClearAndUnknownWords) {
  Remember({"one", "two"});
  TextMemory("REMEMBER", "three");
  EXPECT_EQ(TextMemoryEntries(), (std::vector<std::string>{"one", "two"}));
  TextMemory("Clear", "");
  EXPECT_TRUE(TextMemoryEntries().empty());
  EXPECT_EQ(FastTextSuggestion("one"), "");
}

TEST_F(TextMemoryTest, SaveWritesTheCountAndOneLinePerEntry) {
  Remember({"first", "\xC1\xE8\xDE\xED\xE1", "", "two\r\nlines", "cr\ronly"});
  TextMemory("SAVE", "memory.txt");
  EXPECT_EQ(testsupport::ReadFile(folder.path() / "memory.txt"),
            "5\r\nfirst\r\n\xC1\xE8\xDE\xED\xE1\r\n\r\ntwo  lines\r\ncr only\r\n");
  TextMemory("CLEAR", "");
  TextMemory("LOAD", "memory.txt");
  EXPECT_EQ(TextMemoryEntries(),
            (std::vector<std::string>{"first", "\xC1\xE8\xDE\xED\xE1", "", "two  lines", "cr only"}));
  // Neither the save nor the load shows a message box.
  EXPECT_TRUE(Boxes().empty());
}

// The count comes from the number that starts the first line, so "2 entries follow" reads as 2 and
// "three" is ignored. LF-only line ends also load. A count of 0 leaves the memory empty, and each
// LOAD replaces what was there.
TEST_F(TextMemoryTest, LoadTakesTheCountsLinesOnly) {
  testsupport::WriteFile(folder.path() / "memory.txt", "2 entries follow\r\none\r\ntwo\r\nthree\r\n");
  TextMemory("LOAD", "memory.txt");
  EXPECT_EQ(TextMemoryEntries(), (std::vector<std::string>{"one", "two"}));
  testsupport::WriteFile(folder.path() / "unix.txt", "1\nlf ends\n");
  TextMemory("LOAD", "unix.txt");
  EXPECT_EQ(TextMemoryEntries(), (std::vector<std::string>{"lf ends"}));
  testsupport::WriteFile(folder.path() / "none.txt", "0\r\n");
  TextMemory("LOAD", "none.txt");
  EXPECT_TRUE(TextMemoryEntries().empty());
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(TextMemoryTest, ALargeCountIsHeldTo1024) {
  std::string file = "99999999999\r\n";
  for (int i = 1; i <= 1100; ++i) file += "line " + std::to_string(i) + "\r\n";
  testsupport::WriteFile(folder.path() / "memory.txt", file);
  TextMemory("LOAD", "memory.txt");
  const std::vector<std::string> entries = TextMemoryEntries();
  ASSERT_EQ(entries.size(), 1024u);
  EXPECT_EQ(entries.back(), "line 1024");
}

TEST_F(TextMemoryTest, ABadFileLeavesTheMemoryAsItWas) {
  const std::vector<std::string> kept = Remember({"keep", "these"});
  std::filesystem::create_directory(folder.path() / "a folder");
  const std::vector<std::pair<std::string, std::string>> files = {
      {"letters.txt", "two\r\na\r\nb\r\n"},  // the first line is no number
      {"minus.txt", "-1\r\n"},
      {"short.txt", "3\r\na\r\nb\r\n"},       // fewer lines than the count
      {"empty.txt", ""},
  };
  for (const auto& [name, bytes] : files) testsupport::WriteFile(folder.path() / name, bytes);
  // The six cases are: a first line that is not a number, a negative count, too few lines, an
  // empty file, a missing file, and a folder. Each leaves the entries as Remember stored them and
  // adds exactly one warning box, counted from the boxes shown before that LOAD.
  for (const char* name : {"letters.txt", "minus.txt", "short.txt", "empty.txt", "missing.txt", "a folder"}) {
    SCOPED_TRACE(name);
    const std::size_t shown = Boxes().size();
    TextMemory("LOAD", name);
    EXPECT_EQ(TextMemoryEntries(), kept);
    ASSERT_EQ(Boxes().size(), shown + 1);
    EXPECT_EQ(Boxes().back(), " |Could not load Text_Memory");
    EXPECT_EQ(headless::MessageBoxes().back().flags, static_cast<unsigned>(MB_ICONWARNING));
  }
}

// The save fails with a single box and does not create the missing folder.
TEST_F(TextMemoryTest, AFileThatCannotBeCreatedIsReported) {
  Remember({"one"});
  TextMemory("SAVE", "no such folder\\memory.txt");
  EXPECT_EQ(Boxes(), (std::vector<std::string>{" |Could not save Text_Memory"}));
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "no such folder"));
}

TEST_F(TextMemoryTest, FileNamesAreCutTo255Characters) {
  Remember({"one"});
  const std::string name(255, 'n');
  // Only the first 255 characters name the file. SAVE and LOAD, given different tails, therefore
  // reach the same file.
  TextMemory("SAVE", name + "ignored");
  EXPECT_TRUE(std::filesystem::exists(folder.path() / name));
  TextMemory("CLEAR", "");
  TextMemory("LOAD", name + "also ignored");
  EXPECT_EQ(TextMemoryEntries(), (std::vector<std::string>{"one"}));
}

TEST_F(TextMemoryTest, AnEmptyTypedTextWithNoMinimumIsReported) {
  // Per the test's name and the comment below, this setting makes the minimum typed length 0.
  SetGuiSetting(5, 0);
  Remember({"one", "", "two"});
  EXPECT_EQ(FastTextSuggestion(""), "");
  EXPECT_EQ(Boxes(), (std::vector<std::string>{" |YOU HAVE DETECTED A BUG!!FAST TEXT SYSTEM - TYPED OVERFLOW",
                                               " |YOU HAVE DETECTED A BUG!!FAST TEXT SYSTEM - TYPED OVERFLOW"}));
  // The empty typed text raises the overflow box twice. It also dumps the memory in the SAVE
  // format, counting the empty entry among the 3.
  EXPECT_EQ(testsupport::ReadFile(folder.path() / "debug_fast.txt"), "3\r\none\r\n\r\ntwo\r\n");
  // With a minimum of 0 a typed text still completes.
  EXPECT_EQ(FastTextSuggestion("tw"), "o");
}

TEST(RemoveGreekAccents, TheAccentTableAndNothingElse) {
  // Each byte of the first string maps through the accent table. Bytes outside it, in the second
  // string, come back unchanged.
  EXPECT_EQ(RemoveGreekAccents("\xA2\xB8\xB9\xBA\xBC\xBE\xBF"), "A\xC5\xC7\xC9\xCF\xD5\xD9");
  const std::string untouched = "abc \xDC\xDD\xC1\xE1\xB7\xBB\xBD\xC0\xE0\xFA\xFB";
  EXPECT_EQ(RemoveGreekAccents(untouched), untouched);
}

}  // namespace
}  // namespace textinputtest
