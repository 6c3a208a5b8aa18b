/*
 * Checks the word splitter, which fills numbered slots from one script line: slot 0 keeps the
 * whole line, the slots from 1 hold the words, and the return value counts them. The slots and the
 * delimiter set are shared state that each call and each setup changes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "SeperateWords.h"
#include "scriptreader.h"

namespace {

struct SplitCase {
  std::string line;
  int32_t count;
  std::vector<std::string> words;
};

TEST(SeperateWords, SplitsScriptLinesIntoWords) {
  // '(' ')' ',' and '=' end words, and '"' opens or closes a quoted word in which ',' stays. Runs
  // of delimiters make no empty words, yet a "" pair does. Blanks, tabs and CR stay in words, and
  // an open quote runs to the line's end.
  const SplitCase cases[] = {
      {"PACK(backup.vrp)", 2, {"PACK", "backup.vrp"}},
      {"ADDFILE(C:\\data\\a b.txt,docs\\a b.txt)", 3, {"ADDFILE", "C:\\data\\a b.txt", "docs\\a b.txt"}},
      {"PRINT(\"a, b\")", 2, {"PRINT", "a, b"}},
      {"PRESERVE_DIRECTORY_TREE=OFF", 2, {"PRESERVE_DIRECTORY_TREE", "OFF"}},
      {"PACK (x.vrp)", 2, {"PACK ", "x.vrp"}},
      {"A(\"\",B)", 3, {"A", "", "B"}},
      {"ab\"cd\"ef", 3, {"ab", "cd", "ef"}},
      {"x\"", 1, {"x"}},
      {"", 0, {}},
      {",,(=)", 0, {}},
      {"PACK\tx", 1, {"PACK\tx"}},
      {"ADDFILE(a\r", 2, {"ADDFILE", "a\r"}},
      {"X(\"un,terminated", 2, {"X", "un,terminated"}},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(seperate_words(c.line), c.count);
    EXPECT_EQ(get_memory(0), c.line);
    for (std::size_t i = 0; i < c.words.size(); ++i) EXPECT_EQ(get_memory(int32_t(i) + 1), c.words[i]);
    // The slot after the last word reads empty, so words left from an earlier line never show.
    EXPECT_EQ(get_memory(int32_t(c.words.size()) + 1), "");
  }
}

TEST(SeperateWords, CutsLongLinesAt2047Characters) {
  std::string line(3000, 'x');
  EXPECT_EQ(seperate_words(line), 1);
  EXPECT_EQ(get_memory(1).size(), 2047u);
  // Slot 0 keeps all 3000 characters; only the word is cut.
  EXPECT_EQ(get_memory(0), line);
}

TEST(SeperateWords, StopsAtTheFirstNul) {
  // The length 6 keeps the NUL and what follows it in the string, yet the splitter sees only "AB".
  std::string line("AB\0(C)", 6);
  EXPECT_EQ(seperate_words(line), 1);
  EXPECT_EQ(get_memory(1), "AB");
}

TEST(SeperateWords, KeepsTheFirst255WordsOfAVeryLongLine) {
  std::string line;
  for (int i = 0; i < 400; ++i) line += "w" + std::to_string(i) + ",";
  // 400 words are offered but only 255 are kept, the last being "w254" because numbering starts at
  // w0.
  EXPECT_EQ(seperate_words(line), 255);
  EXPECT_EQ(get_memory(255), "w254");
  // The next line starts from clean slots again.
  EXPECT_EQ(seperate_words("PACK(x)"), 2);
  EXPECT_EQ(get_memory(3), "");
}

TEST(SeperateWords, DefaultSetupMakesTheBlankADelimiter) {
  default_delimeter_setup();
  // The blank goes into delimiter slot 1. ResetWordSplitter takes it out again, so "PACK x.vrp"
  // goes back to being one word.
  EXPECT_EQ(get_delimeter(1), ' ');
  EXPECT_EQ(seperate_words("PACK x.vrp"), 2);
  ResetWordSplitter();
  EXPECT_EQ(seperate_words("PACK x.vrp"), 1);
}

}  // namespace
