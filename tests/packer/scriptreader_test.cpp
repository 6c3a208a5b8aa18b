/*
 * Checks the script reader, which loads one script file at a time into lines and walks them with a
 * single cursor that all these free functions share. ReadScript replaces whatever was loaded
 * before, and ScriptEOF turns true once the cursor passes the last line. An error text from a
 * failed open outlives later reads.
 */
#include <gtest/gtest.h>

#include "TempDir.h"
#include "scriptreader.h"

namespace {

using testsupport::TempDir;
using testsupport::WriteFile;

// One file's content and the exact lines the reader must hand back, in order.
struct ReadCase {
  const char* name;
  std::string content;
  std::vector<std::string> lines;
};

TEST(ScriptReader, ReadsLinesAsTheyStand) {
  TempDir dir;
  // Lines split only at LF. A CR is dropped only where it stands right before an LF, and an ending
  // LF leaves one more, empty, line.
  const ReadCase cases[] = {
      {"final line break gives an empty last line", "A\nB\nC\n", {"A", "B", "C", ""}},
      {"no final line break", "A\nB\nC", {"A", "B", "C"}},
      {"empty file is one empty line", "", {""}},
      {"CRLF reads as one line end", "A\r\nB\r\n", {"A", "B", ""}},
      {"a lone CR stays in the line", "A\rB\nC\r", {"A\rB", "C\r"}},
      {"blanks and tabs stay", "  PACK(x) \t\n", {"  PACK(x) \t", ""}},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile("job.vrjob", c.content);
    // Each case overwrites the same file, so the size check also shows that the earlier case's
    // lines are gone.
    ReadScript("job.vrjob");
    ASSERT_EQ(GetScriptSize(), c.lines.size());
    for (const std::string& line : c.lines) {
      ASSERT_FALSE(ScriptEOF());
      EXPECT_EQ(ReturnScriptLine(), line);
      ContinueScript();
    }
    EXPECT_TRUE(ScriptEOF());
  }
}

TEST(ScriptReader, MissingFileHasNoLinesAndKeepsItsError) {
  TempDir dir;
  ReadScript("missing.vrjob");
  EXPECT_EQ(GetScriptSize(), 0u);
  EXPECT_TRUE(ScriptEOF());
  EXPECT_EQ(GetScriptError(), "Unable to open script file");
  // A later successful read does not clear the error text.
  WriteFile("ok.vrjob", "A");
  ReadScript("ok.vrjob");
  EXPECT_EQ(GetScriptSize(), 1u);
  EXPECT_EQ(GetScriptError(), "Unable to open script file");
}

TEST(ScriptReader, CursorAndProgress) {
  TempDir dir;
  WriteFile("job.vrjob", "0\n1\n2\n3\n4\n5\n6\n7");
  ReadScript("job.vrjob");
  // ReturnScriptLineln hands back the current line and moves the cursor on, so two calls leave it
  // at 2.
  EXPECT_EQ(ReturnScriptLineln(), "0");
  EXPECT_EQ(ReturnScriptLineln(), "1");
  EXPECT_EQ(GetScriptPointer(), 2u);
  ContinueScript();
  // 37 fits 3 of 8 lines as a percentage with the fraction cut: 3 * 100 / 8 = 37.5.
  EXPECT_EQ(GetScriptProgress(), 37u);
  ClearScript();
  EXPECT_EQ(GetScriptSize(), 0u);
  EXPECT_EQ(GetScriptPointer(), 0u);
}

TEST(ScriptReader, KeepsEveryLineOfAScriptLongerThan65536Lines) {
  TempDir dir;
  std::string content;
  for (int i = 0; i < 70000; ++i) content += "L" + std::to_string(i) + "\n";
  WriteFile("long.vrjob", content);
  ReadScript("long.vrjob");
  // 70000 lines that each end in LF give 70001 lines, the last one empty. Index 69999 lies past
  // 65535, so both the stored lines and the cursor must reach beyond a 16-bit range.
  EXPECT_EQ(GetScriptSize(), 70001u);
  while (GetScriptPointer() < 69999u) ContinueScript();
  EXPECT_EQ(ReturnScriptLine(), "L69999");
}

}  // namespace
