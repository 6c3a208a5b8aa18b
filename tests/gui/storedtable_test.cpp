// The stored object table: what flashing writes, what deflashing reads back,
// and damaged files that must leave the table as it was.
#include <sys/resource.h>

#include <csignal>

#include "GuiTest.h"

namespace {

namespace fs = std::filesystem;
using guitest::GuiTest;

// Start of every box about a table file: alone when the file cannot be opened or saved, followed
// by the file name and a reason when a file is damaged.
const char kCannotOpen[] = "VorelGUI Error|Error Deflashing data ";

class StoredTableTest : public GuiTest {
 protected:
  // The lines of a stored table: the three counts, then per object its
  // eight texts and six numbers.
  static std::string Lines(const std::vector<std::string>& lines) {
    // Ends every line, the last too, with CR LF, as FlashObjects writes them.
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
  }
  // Texts first, then each number in decimal, e.g. eight texts and six numbers give the 14 lines
  // of one object.
  static std::vector<std::string> ObjectLines(const std::vector<std::string>& texts,
                                              const std::vector<std::int32_t>& numbers) {
    std::vector<std::string> lines = texts;
    for (std::int32_t n : numbers) lines.push_back(std::to_string(n));
    return lines;
  }
  // Compares slots 1 to MAX_OBJECTS; ASSERT stops at the first differing slot so one fault gives
  // one message, and the hit map can be left out when deflashing repaints it.
  static void ExpectSameTable(const GuiState& a, const GuiState& b, bool hitMapToo = true) {
    EXPECT_EQ(a.objectCount, b.objectCount);
    for (int i = 1; i <= MAX_OBJECTS; ++i) {
      ASSERT_EQ(a.objects[i].texts, b.objects[i].texts) << i;
      ASSERT_EQ(a.objects[i].numbers, b.objects[i].numbers) << i;
    }
    if (hitMapToo) {
      EXPECT_EQ(a.hitMap, b.hitMap);
    }
  }
};

TEST_F(StoredTableTest, EmptyTableIsThreeLines) {
  FlashObjects("t.dat");
  // Count 0, then eight texts and six numbers per object; no .new file is left after a save that
  // succeeds.
  EXPECT_EQ(testsupport::ReadFile("t.dat"), "0\r\n8\r\n6\r\n");
  EXPECT_FALSE(fs::exists("t.dat.new"));
}

TEST_F(StoredTableTest, OneObjectLinePerValue) {
  CreateObject("ok", "BUTTONC", "OK", "win", "snd", "SELECT", 10, 20, 0, 0);
  SetObjectProperty("ok", "EXTRA2", "", -7);
  FlashObjects("t.dat");
  // The command button is stored with value "1" and its caption "OK" as the sixth text; X2 and Y2
  // are stored as 54 and 43, and the EXTRA2 set to -7 is the fifth number.
  EXPECT_EQ(testsupport::ReadFile("t.dat"),
            Lines({"1", "8", "6", "ok", "BUTTONC", "1", "snd", "SELECT", "OK", "win", "", "10", "20", "54", "43",
                   "-7", "10"}));
}

TEST_F(StoredTableTest, CommandButtonComesBackClickable) {
  CreateObject("ok", "BUTTONC", "OK", "", "", "", 10, 20, 0, 0);
  FlashObjects("t.dat");
  ResetGuiState();
  guiState.hitMapBase = 251;
  DeflashObjects("t.dat");
  EXPECT_EQ(guiState.objectCount, 1);
  EXPECT_EQ(guiState.objects[1].texts[field::EXTRA1], "OK");
  EXPECT_EQ(ObjectValue("ok"), "1");
  EXPECT_EQ(ObjectGeometry("ok", "X2"), 54);
  EXPECT_EQ(guiState.objects[1].numbers[field::TYPECODE], typecode::BUTTONC);
  // The loaded button is clickable on the inclusive rectangle 10..54 by 20..43, so column 55 hits
  // nothing.
  EXPECT_EQ(ObjectAt(10, 20), 1);
  EXPECT_EQ(ObjectAt(54, 43), 1);
  EXPECT_EQ(ObjectAt(55, 43), 0);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(StoredTableTest, RoundTripOfAWholeScreenWithABlankSlot) {
  StartWithFixtureSkin();
  CreateObject("main", "WINDOW", "Title", "", "", "", 5, 5, 300, 200);
  CreateObject("name", "TEXTBOX", "text, with (separators).", "main", "", "TYPE", 20, 40, 200, 0);
  CreateObject("gone", "LABEL", "x", "main", "", "", 20, 80, 0, 0);
  CreateObject("icon", "ICON", "Label(btns1)", "main", "", "", 20, 100, 0, 0);
  DeleteObject("gone", "NAME");
  const GuiState before = guiState;
  FlashObjects("screen.dat");
  const std::string stored = testsupport::ReadFile("screen.dat");
  // A blank slot is stored as eight empty lines followed by six zeros.
  EXPECT_NE(stored.find("\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n"), std::string::npos);
  ResetGuiState();
  DeflashObjects("screen.dat");
  // The hit map is painted anew in slot order; the cells the deleted label
  // took from the window belong to the window again.
  ExpectSameTable(guiState, before, false);
  // Slots: window 1, the window's close layer 2, text box 3, deleted label 4, icon 5; where the
  // label was, the hit map again gives the window.
  EXPECT_EQ(ObjectAt(21, 81), 1);
  EXPECT_EQ(ObjectAt(21, 41), 3);
  EXPECT_EQ(ObjectAt(21, 101), 5);
  FlashObjects("again.dat");
  // Flashing the loaded table again gives the same bytes, so a round trip loses nothing.
  EXPECT_EQ(testsupport::ReadFile("again.dat"), stored);
}

TEST_F(StoredTableTest, LineBreaksInsideTextsBecomeBlanks) {
  // CR and LF each become a blank, so "a\r\nb" comes back as "a  b"; the second object proves
  // later lines stay aligned.
  CreateObject("a\r\nb", "LABEL", "one\ntwo\rthree", "", "", "", 1, 1, 0, 0);
  CreateObject("next", "LAYER", "1", "", "", "", 5, 5, 9, 9);
  FlashObjects("t.dat");
  ResetGuiState();
  DeflashObjects("t.dat");
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(guiState.objectCount, 2);
  EXPECT_EQ(guiState.objects[1].texts[field::NAME], "a  b");
  EXPECT_EQ(ObjectValue("a  b"), "one two three");
  EXPECT_EQ(ObjectGeometry("next", "X2"), 9);
}

TEST_F(StoredTableTest, WrongTextOrNumberCountWarnsAndReadsOnAsUsual) {
  const std::vector<std::string> object = ObjectLines({"n", "LAYER", "1", "", "", "", "", ""}, {1, 2, 3, 4, 0, 2});
  // Counts other than 8 and 6 warn once, yet the object is still read as eight texts and six
  // numbers, even when the file claims 9 and 9.
  for (const auto& counts : std::vector<std::pair<std::string, std::string>>{{"7", "6"}, {"8", "5"}, {"9", "9"}}) {
    ResetGuiState();
    headless::Reset();
    std::vector<std::string> lines{"1", counts.first, counts.second};
    lines.insert(lines.end(), object.begin(), object.end());
    testsupport::WriteFile("t.dat", Lines(lines));
    DeflashObjects("t.dat");
    EXPECT_EQ(Boxes(), (std::vector<std::string>{
                           "VorelGUI Error|It appears that Flash_VorelGUI runs old code.. Update to the newest "
                           "VorelGUI , Incorect reading.."}))
        << counts.first << " " << counts.second;
    // Numbers 1, 2, 3, 4 are X1, Y1, X2, Y2, so Y2 is 4 and the point (2, 3) lies inside the
    // object.
    EXPECT_EQ(ObjectGeometry("n", "Y2"), 4);
    EXPECT_EQ(ObjectAt(2, 3), 1);
  }
}

TEST_F(StoredTableTest, LoadingKeepsSlotsAboveTheLoadedCount) {
  for (int i = 1; i <= 3; ++i) CreateObject("o" + std::to_string(i), "LAYER", "1", "", "", "", 1, 1, 2, 2);
  std::vector<std::string> lines{"1", "8", "6"};
  const std::vector<std::string> object = ObjectLines({"x", "LABEL", "v", "", "", "", "", ""}, {50, 50, 60, 60, 0, 5});
  lines.insert(lines.end(), object.begin(), object.end());
  testsupport::WriteFile("t.dat", Lines(lines) + "trailing lines are not read\r\n");
  guiState.focused = 3;
  // Only the counted object is read: slot 1 is replaced, slots 2 and 3 keep o2 and o3, the
  // trailing line is ignored, and the focus is untouched.
  DeflashObjects("t.dat");
  EXPECT_EQ(guiState.objectCount, 1);
  EXPECT_EQ(guiState.objects[1].texts[field::NAME], "x");
  EXPECT_EQ(guiState.objects[2].texts[field::NAME], "o2");
  EXPECT_EQ(guiState.focused, 3);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(StoredTableTest, DamagedFilesLeaveTheTableAsItWas) {
  const std::vector<std::string> good = ObjectLines({"n", "LAYER", "1", "", "", "", "", ""}, {1, 2, 3, 4, 0, 2});
  auto table = [&good](const std::string& count, int objects) {
    std::vector<std::string> lines{count, "8", "6"};
    for (int i = 0; i < objects; ++i) lines.insert(lines.end(), good.begin(), good.end());
    return lines;
  };
  auto without = [](std::vector<std::string> lines, std::size_t n) {
    lines.resize(lines.size() - n);
    return lines;
  };
  auto replaced = [](std::vector<std::string> lines, std::size_t at, const std::string& with) {
    lines[at] = with;
    return lines;
  };
  // 251 full objects follow the count, so the count, not a short file, is rejected.
  std::vector<std::string> overfull = table("251", 0);
  for (int i = 0; i < 251; ++i) overfull.insert(overfull.end(), good.begin(), good.end());
  const struct {
    std::string bytes;
    std::string reason;
  } cases[] = {
      {Lines(overfull), "it holds 251 objects; the table holds 0 to 250"},
      {Lines(table("-1", 0)), "it holds -1 objects; the table holds 0 to 250"},
      {Lines(table("2147483647", 1)), "it holds 2147483647 objects; the table holds 0 to 250"},
      {Lines(table("2", 1)), "the file ends early"},
      {Lines(without(table("1", 1), 1)), "the file ends early"},
      {Lines(without(table("1", 1), 7)), "the file ends early"},
      {"", "the file ends early"},
      {"1\r\n8", "the file ends early"},
      {Lines(replaced(table("1", 1), 0, "one")), "line 1 is not a number"},
      {Lines(replaced(table("1", 1), 1, "")), "line 2 is not a number"},
      {Lines(replaced(table("1", 1), 11, "4.5")), "line 12 is not a number"},
      {Lines(replaced(table("1", 1), 16, "99999999999")), "line 17 is not a number"},
  };
  CreateObject("keep", "BUTTONC", "Keep", "", "", "", 10, 10, 0, 0);
  const GuiState before = guiState;
  for (const auto& c : cases) {
    headless::Reset();
    testsupport::WriteFile("bad.dat", c.bytes);
    DeflashObjects("bad.dat");
    // The whole file is checked before the table changes: after every damaged file the table and
    // hit map equal those from before.
    ExpectSameTable(guiState, before);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{std::string(kCannotOpen) + "bad.dat\n" + c.reason})) << c.reason;
  }
}

TEST_F(StoredTableTest, NumberLinesSkipWhatFollowsABlank) {
  std::vector<std::string> lines{" 1 objects", "8\tt", "6"};
  const std::vector<std::string> object = ObjectLines({"n", "LAYER", "1", "", "", "", "", ""}, {});
  lines.insert(lines.end(), object.begin(), object.end());
  // Leading blanks are skipped and reading stops at a blank or tab: "  -5 x" gives -5, "$10" hex
  // 16, "%11" binary 3, "+7" 7, "0 0" 0.
  for (const char* n : {"  -5 x", "$10", "%11", "+7", "0 0", "2"}) lines.push_back(n);
  testsupport::WriteFile("t.dat", Lines(lines));
  DeflashObjects("t.dat");
  EXPECT_TRUE(Boxes().empty());
  // Index 0 stays 0; the six numbers fill indexes 1 to 6.
  EXPECT_EQ(guiState.objects[1].numbers, (std::array<std::int32_t, 7>{0, -5, 16, 3, 7, 0, 2}));
}

TEST_F(StoredTableTest, FilesThatCannotBeOpenedShowTheBox) {
  DeflashObjects("missing.dat");
  // An unopenable file shows just the prefix, with an exclamation icon; saving into a folder that
  // does not exist shows the same.
  EXPECT_EQ(Boxes(), (std::vector<std::string>{kCannotOpen}));
  EXPECT_EQ(headless::MessageBoxes()[0].flags, static_cast<unsigned>(MB_ICONEXCLAMATION));
  headless::Reset();
  FlashObjects((folder.path() / "no folder" / "t.dat").string());
  EXPECT_EQ(Boxes(), (std::vector<std::string>{kCannotOpen}));
}

TEST_F(StoredTableTest, AFailedSaveLeavesTheOldFileInPlace) {
  CreateObject("a", "LAYER", "1", "", "", "", 1, 1, 2, 2);
  FlashObjects("t.dat");
  const std::string good = testsupport::ReadFile("t.dat");
  CreateObject("b", "LAYER", "1", "", "", "", 1, 1, 2, 2);
  // The save writes t.dat.new first; a folder there blocks it, so t.dat keeps its old bytes.
  fs::create_directory("t.dat.new");  // the new table cannot be written beside the old one
  FlashObjects("t.dat");
  EXPECT_EQ(Boxes(), (std::vector<std::string>{kCannotOpen}));
  EXPECT_EQ(testsupport::ReadFile("t.dat"), good);
  fs::remove("t.dat.new");
  fs::create_directory("folder.dat");  // a table cannot replace a folder
  headless::Reset();
  FlashObjects("folder.dat");
  EXPECT_EQ(Boxes(), (std::vector<std::string>{kCannotOpen}));
  // A table cannot replace a folder, and the failed save removes its .new file.
  EXPECT_FALSE(fs::exists("folder.dat.new"));
  EXPECT_TRUE(fs::is_directory("folder.dat"));
}

TEST_F(StoredTableTest, AWriteErrorEndsTheProgramNamingTheFile) {
  CreateObject("a", "LAYER", "1", "", "", "", 1, 1, 2, 2);
  FlashObjects("t.dat");
  const std::string good = testsupport::ReadFile("t.dat");
  // A 1000-letter name makes the new table longer than the 400-byte limit below.
  CreateObject(std::string(1000, 'b'), "LAYER", "1", "", "", "", 1, 1, 2, 2);
  // Files may grow to 400 bytes only: the new table's writes fail (and the
  // message, shorter, still reaches standard error).
  EXPECT_EXIT(
      {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = 400;
        setrlimit(RLIMIT_FSIZE, &limit);
        FlashObjects("t.dat");
      },
      testing::ExitedWithCode(1), "cannot write the object table t.dat");
  // In the parent, the old file is intact and the half-written .new file is gone.
  EXPECT_EQ(testsupport::ReadFile("t.dat"), good);
  EXPECT_FALSE(fs::exists("t.dat.new"));
}

}  // namespace
