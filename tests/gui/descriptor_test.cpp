// Descriptor lines and their numbers, and the text files they come in.
#include "GuiTest.h"

namespace {

// Both vectors describe the fields starting at field 1; any field past their end is expected to be
// empty text and the number 0.
struct ParseCase {
  std::string line;
  std::vector<std::string> texts;      // fields 1.. ; the rest must be empty
  std::vector<std::int32_t> numbers;   // fields 1.. ; the rest must be 0
};

TEST(Descriptor, SplitsFieldsAndReadsNumbers) {
  // A first field of 150 characters must come back whole.
  const std::string longName(150, 'n');
  // A dot also splits a field, as the path case shows. In the hex case, $1F reads as 31 and %101
  // as binary 5, while a bare $ and %2 are not numbers and read as 0; likewise " 5 " reads as 0
  // because of its trailing space.
  const ParseCase cases[] = {
      {"Button(192,192,192)", {"Button", "192", "192", "192"}, {0, 192, 192, 192}},
      {"a,,b", {"a", "", "b"}, {0, 0, 0}},
      {"skin(skin1)", {"skin", "skin1"}, {0, 0}},
      {"enviroment_path(D:\\My.Res\\)", {"enviroment_path", "D:\\My", "Res\\"}, {0, 0, 0}},
      {"", {}, {}},
      {"x( 7, -3,\t+4, 5 )", {"x", " 7", " -3", "\t+4", " 5 "}, {0, 7, -3, 4, 0}},
      {"hex($1F,%101,$,%2)", {"hex", "$1F", "%101", "$", "%2"}, {0, 31, 5, 0, 0}},
      {longName + "(1)", {longName, "1"}, {0, 1}},
  };
  for (const ParseCase& c : cases) {
    // A fifteen-field line is parsed first to fill every slot, so each case also shows that fields
    // its own line does not reach are cleared.
    ParseDescriptorLine("stale(9,9,9,9,9,9,9,9,9,9,9,9,9,9,9)");
    ParseDescriptorLine(c.line);
    // Both tables are read from index 1 up to and including DESCRIPTOR_FIELDS.
    for (std::size_t k = 1; k <= DESCRIPTOR_FIELDS; ++k) {
      const std::string text = k <= c.texts.size() ? c.texts[k - 1] : "";
      const std::int32_t number = k <= c.numbers.size() ? c.numbers[k - 1] : 0;
      EXPECT_EQ(DescriptorText[k], text) << c.line << " field " << k;
      EXPECT_EQ(DescriptorNumber[k], number) << c.line << " field " << k;
    }
  }
}

// Fields past the table's fifteen are dropped, never written beyond it: the
// sanitized build, whose standard library checks every index, catches a
// write past the table that this build cannot see.
TEST(Descriptor, FieldsPastTheFifteenthAreDropped) {
  // Expected tables: text "a" followed by "1" to "14", and the numbers 0 to 14. This is exactly
  // what a fifteen-field line gives, and every longer line must give the same.
  std::vector<std::string> table{"a"};
  std::vector<std::int32_t> numbers{0};
  for (int k = 1; k < DESCRIPTOR_FIELDS; ++k) {
    table.push_back(std::to_string(k));
    numbers.push_back(k);
  }
  // 15 fields fit exactly, while 16, 17 and 40 overflow the table by one, two and twenty-five
  // fields.
  for (int fields : {15, 16, 17, 40}) {
    std::string line = "a";
    for (int k = 1; k < fields; ++k) line += "," + std::to_string(k);
    ParseDescriptorLine(line);
    for (int k = 1; k <= DESCRIPTOR_FIELDS; ++k) {
      EXPECT_EQ(DescriptorText[k], table[k - 1]) << fields << " fields, field " << k;
      EXPECT_EQ(DescriptorNumber[k], numbers[k - 1]) << fields << " fields, field " << k;
    }
  }
}

// "$FFFFFFFF" is taken as the 32-bit pattern read as signed, giving -1, while "$100000000" needs
// 33 bits and fails; "2147483648" is one past the largest int32 and fails too.
TEST(Descriptor, IntegersFollowTheFieldRules) {
  const struct {
    const char* text;
    bool ok;
    std::int32_t value;
  } cases[] = {
      {"12", true, 12},           {" \t12", true, 12},          {"-7", true, -7},
      {"+5", true, 5},            {"$ff", true, 255},           {"$FF", true, 255},
      {"%101", true, 5},          {"-$10", true, -16},          {"2147483647", true, 2147483647},
      {"-2147483648", true, INT32_MIN}, {"$FFFFFFFF", true, -1}, {"2147483648", false, 0},
      {"$100000000", false, 0},   {"12 ", false, 0},            {"abc", false, 0},
      {"", false, 0},             {"-", false, 0},              {"$", false, 0},
      {"%2", false, 0},           {"+ 5", false, 0},            {"1e3", false, 0},
  };
  for (const auto& c : cases) {
    // The value starts at 99, so a success that never writes it shows up; on failure the value is
    // not checked.
    std::int32_t value = 99;
    EXPECT_EQ(ParseInteger(c.text, value), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

class TextFiles : public guitest::GuiTest {};

TEST_F(TextFiles, LinesEndInCrLfLfOrCr) {
  // Covers CRLF, LF, a lone CR and two CRLFs in a row, which give an empty line; the final "e" has
  // no line ending and is still a line.
  testsupport::WriteFile("t.txt", "a\r\nb\nc\rd\r\n\r\ne");
  std::vector<std::string> lines;
  ASSERT_TRUE(ReadTextLines("t.txt", lines));
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c", "d", "", "e"}));
  // A trailing CRLF adds no empty line, and reusing the vector shows that its contents are
  // replaced rather than added to.
  testsupport::WriteFile("u.txt", "x\r\n");
  ASSERT_TRUE(ReadTextLines("u.txt", lines));
  EXPECT_EQ(lines, (std::vector<std::string>{"x"}));
  // A missing file returns false and also empties the vector, clearing the lines of the previous
  // read.
  EXPECT_FALSE(ReadTextLines("missing.txt", lines));
  EXPECT_TRUE(lines.empty());
}

}  // namespace
