// The .vps reader: the three dialects, the id header, the state carried
// from file to file, the message boxes, the format's limits and hostile
// coordinates.
#include <climits>

#include "ImageTest.h"

namespace {

using imagetest::ImageTest;

// Helpers that read the store back as letters and the directory back as numbers, so that a whole
// picture compares as one string.
class VpsTest : public ImageTest {
 protected:
  // Rows of the store rectangle [x1..x2] × [y1..y2]: W white, R red,
  // G green, B blue, k black, ? any other colour.
  static std::string Colours(int x1, int y1, int x2, int y2) {
    // Gives one line per store row from y1 to y2 and one letter per column from x1 to x2, with
    // both bounds inclusive.
    std::string rows;
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) rows += Letter(StorePixel(x, y));
      rows += '\n';
    }
    return rows;
  }
  // Only exact colours get a letter, so a shade that is off by one step in any channel reads '?'.
  static char Letter(COLORREF c) {
    if (c == MakeColor(255, 255, 255)) return 'W';
    if (c == MakeColor(255, 0, 0)) return 'R';
    if (c == MakeColor(0, 255, 0)) return 'G';
    if (c == MakeColor(0, 0, 255)) return 'B';
    if (c == 0) return 'k';
    return '?';
  }
  // The entry's corners, in the order X1, Y1, X2, Y2.
  static std::vector<std::int32_t> Entry(std::int32_t index) {
    const VPS_INFO& e = imageStore.Directory[index];
    return {e.X1, e.Y1, e.X2, e.Y2};
  }
};

TEST_F(VpsTest, EachDialectGivesTheSamePicture) {
  // The rows span (10, 20) to (14, 23). The origin row and column stay black, BK fills LENGTH 3 ×
  // WIDTH 2 from one past the origin, and P(1, 1) and P(3, 2) turn (11, 21) and (13, 22) red.
  const std::string expected =
      "kkkkk\n"
      "kRWWk\n"
      "kWWRk\n"
      "kkkkk\n";
  // Covers bracketed commands, the packed vps1 body after '&', raw vps2 coordinates, a header
  // after other text with mixed-case names and dots as separators, and a packed body spread over
  // line breaks and spaces.
  const char* files[] = {
      "*id=vps*[LENGTH(3)][BK(255,255,255)][WIDTH(2)][C(255,0,0)][P(1,1)][P(3,2)]}",
      "*id=vps1*[LENGTH(3)][BK(255,255,255)][WIDTH(2)]&c255,0,0p1,1p3,2}",
      "*id=vps2*[LENGTH(3)][BK(255,255,255)][WIDTH(2)]&c255,0,0i\x01,\x01i\x03,\x02}",
      "anything before {the header\r\n*picture=vps*\r\n[length(3)]\r\n[Bk(255,255,255)]\r\n[WIDTH(2)]\r\n"
      "[C(255.0.0)]\r\n[P(1.1)]\r\n[P(3,2)]\r\n}",
      "*id=vps2*[LENGTH(3)]\n[BK(255,255,255)]\n[WIDTH(2)]&\r\nc255,\r\n0,0\r\np1,-1 p3 ,2",
  };
  for (const char* text : files) {
    ResetImageStore();
    SetLoadOrigin(10, 20);
    LoadVpsText("pic", text);
    EXPECT_EQ(Colours(10, 20, 14, 23), expected) << text;
    ASSERT_EQ(ImageCount(), 1) << text;
    // The entry ends at the origin plus LENGTH and WIDTH, and Settings 1 to 3 keep the length, the
    // width and the background.
    EXPECT_EQ(Entry(1), (std::vector<std::int32_t>{10, 20, 13, 22})) << text;
    EXPECT_EQ(StoreSetting(1), 3);
    EXPECT_EQ(StoreSetting(2), 2);
    EXPECT_EQ(static_cast<COLORREF>(StoreSetting(3)), MakeColor(255, 255, 255));
  }
  EXPECT_TRUE(Boxes().empty());
}

// An 'i' takes raw bytes and adds them, so \x02,\x01 is (2, 1), and \xC8\x64 is 200 + 100 = 300
// across with 2 down.
TEST_F(VpsTest, RawCoordinatesAreSumsOfBytes) {
  LoadVpsText("raw", "*id=vps2*[LENGTH(400)][WIDTH(3)]&c0,0,255i\x02,\x01}");
  EXPECT_EQ(Colours(1, 1, 3, 1), "kBk\n");
  ResetImageStore();
  LoadVpsText("raw", std::string("*id=vps2*&c0,0,255i\xC8\x64,\x02p5,1"));
  EXPECT_EQ(Letter(StorePixel(300, 2)), 'B');
  EXPECT_EQ(Letter(StorePixel(5, 1)), 'B');
  // A byte 26 inside a coordinate is data; a letter that starts a command ends it.
  ResetImageStore();
  // \x1A\x01 gives x 26 + 1 = 27 and \x1A alone gives y 26, and the 'p' after it still paints (2,
  // 2).
  LoadVpsText("raw", std::string("*id=vps2*&c255,0,0i\x1A\x01,\x1Ap2,2"));
  EXPECT_EQ(Letter(StorePixel(27, 26)), 'R');
  EXPECT_EQ(Letter(StorePixel(2, 2)), 'R');
  // In "vps1" an "i" is no command and no end of numbers.
  ResetImageStore();
  // So i\x02,\x02 paints nothing, while p4i,4 still reads as (4, 4).
  LoadVpsText("one", std::string("*id=vps1*&c255,0,0i\x02,\x02p4i,4"));
  EXPECT_EQ(Letter(StorePixel(2, 2)), 'k');
  EXPECT_EQ(Letter(StorePixel(4, 4)), 'R');
}

// The second file sets neither background nor colour. Its LENGTH 3 fill in row 6 is still green
// and its pixel (1, 6) blue, both carried over from the first file.
TEST_F(VpsTest, BackgroundAndColourCarryFromFileToFile) {
  LoadVpsText("first", "*id=vps1*[LENGTH(2)][BK(0,255,0)][WIDTH(1)]&c0,0,255p2,1");
  SetLoadOrigin(0, 5);
  LoadVpsText("second", "*id=vps1*[LENGTH(3)][WIDTH(1)]&p1,1");
  EXPECT_EQ(Colours(1, 6, 3, 6), "BGG\n");
}

// The fill happens at WIDTH with the background known at that point. The late BK(255, 0, 0)
// therefore colours nothing, yet it still replaces Setting 3.
TEST_F(VpsTest, AWidthFillsWithTheValuesKnownThen) {
  LoadVpsText("green", "*id=vps*[LENGTH(4)][BK(0,255,0)][WIDTH(4)]");
  EXPECT_EQ(Colours(1, 1, 5, 5), "GGGGk\nGGGGk\nGGGGk\nGGGGk\nkkkkk\n");
  EXPECT_EQ(Entry(1), (std::vector<std::int32_t>{0, 0, 4, 4}));
  SetLoadOrigin(10, 0);
  LoadVpsText("late", "*id=vps*[LENGTH(2)][WIDTH(1)][BK(255,0,0)]");
  EXPECT_EQ(Colours(11, 1, 12, 1), "GG\n");
  EXPECT_EQ(static_cast<COLORREF>(StoreSetting(3)), MakeColor(255, 0, 0));
}

// Pixels go to the origin plus the offset even at 0, past the length or when negative, here (50,
// 60), (55, 61) and (49, 62). The entry reflects only LENGTH and WIDTH.
TEST_F(VpsTest, PixelCommandsPaintRelativeToTheOriginWhateverTheSize) {
  SetLoadOrigin(50, 60);
  LoadVpsText("p", "*id=vps*[LENGTH(2)][BK(0,255,0)][WIDTH(2)][C(255,0,0)][P(0,0)][P(5,1)][p(-1,2)]");
  EXPECT_EQ(Letter(StorePixel(50, 60)), 'R');
  EXPECT_EQ(Letter(StorePixel(55, 61)), 'R');
  EXPECT_EQ(Letter(StorePixel(49, 62)), 'R');
  EXPECT_EQ(Entry(1), (std::vector<std::int32_t>{50, 60, 52, 62}));
}

// The id runs from the first '=' to the next '*' and must be exactly vps, vps1 or vps2 in lower
// case; any text before the '=' is ignored.
TEST_F(VpsTest, TheIdDecides) {
  struct Case {
    const char* text;
    bool registered;
  };
  const Case cases[] = {
      {"*id=VPS*[LENGTH(2)][WIDTH(2)]", false},
      {"*id=vps3*[LENGTH(2)][WIDTH(2)]", false},
      {"*id= vps*[LENGTH(2)][WIDTH(2)]", false},
      {"*a=b=vps*[LENGTH(2)][WIDTH(2)]", false},  // the id is "b=vps"
      {"*=vps*[LENGTH(2)][WIDTH(2)]", true},
      {"**=vps*[LENGTH(2)][WIDTH(2)]", true},
      {"*vps1 written long=vps2*&p1,1", true},
  };
  for (const Case& c : cases) {
    ResetImageStore();
    headless::Reset();
    LoadVpsText("id", c.text);
    EXPECT_EQ(ImageCount(), c.registered ? 1 : 0) << c.text;
    // A refused id registers nothing and reads no size, so Setting 1 stays 0.
    if (!c.registered) {
      EXPECT_EQ(Boxes(), std::vector<std::string>{"Error|Could not open file id.vps,it contains an invalid id"})
          << c.text;
      EXPECT_EQ(StoreSetting(1), 0) << c.text;
    }
  }
}

// Without a complete id header, the current Settings 1 and 2 are registered: origin (1, 2) plus 5
// and 3 gives (6, 5), and no box appears.
TEST_F(VpsTest, AFileWithoutAnIdRegistersTheCurrentSize) {
  for (const char* text : {"", "no header at all", "}*id=vps*[LENGTH(9)]", "*id", "*id=vps", "{{*"}) {
    ResetImageStore();
    imageStore.Settings[1] = 5;
    imageStore.Settings[2] = 3;
    SetLoadOrigin(1, 2);
    LoadVpsText("bare", text);
    ASSERT_EQ(ImageCount(), 1) << text;
    EXPECT_EQ(Entry(1), (std::vector<std::int32_t>{1, 2, 6, 5})) << text;
  }
  EXPECT_TRUE(Boxes().empty());
}

// Both failures give the same message and flags and register nothing.
TEST_F(VpsTest, AFileThatCannotBeOpenedRegistersNothing) {
  LoadVps("missing");
  EXPECT_EQ(ImageCount(), 0);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Error|Could not open file missing.vps"});
  EXPECT_EQ(headless::MessageBoxes()[0].flags, static_cast<unsigned>(MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL));
  // A folder of that name opens but cannot be read.
  std::filesystem::create_directory("folder.vps");
  LoadVps("folder");
  EXPECT_EQ(ImageCount(), 0);
  EXPECT_EQ(Boxes().back(), "Error|Could not open file folder.vps");
}

TEST_F(VpsTest, LoadVpsReadsFromTheCurrentFolderAndSubFolders) {
  testsupport::WriteFile("skin/btn.vps", "*id=vps1*[LENGTH(2)][BK(0,0,255)][WIDTH(1)]&");
  // The backslash path reaches the file in the skin folder, and the name keeps the backslash,
  // upper-cased.
  LoadVps("skin\\btn");
  ASSERT_EQ(ImageCount(), 1);
  EXPECT_EQ(imageStore.Directory[1].Name, "SKIN\\BTN");
  EXPECT_EQ(Colours(1, 1, 2, 1), "BB\n");
}

// In each dialect the end of the file completes the last command, so the pixel is painted and the
// picture registered.
TEST_F(VpsTest, TheEndOfTheFileEndsACommandWhichStillActs) {
  struct Case {
    const char* text;
    int x, y;
  };
  for (const Case& c : {Case{"*id=vps*[C(255,0,0)][P(4,5", 4, 5}, {"*id=vps1*&c255,0,0p6,7", 6, 7},
                        {"*id=vps2*&c255,0,0i\x08,\x09", 8, 9}}) {
    ResetImageStore();
    LoadVpsText("cut", c.text);
    EXPECT_EQ(Letter(StorePixel(c.x, c.y)), 'R') << c.text;
    EXPECT_EQ(ImageCount(), 1);
  }
  // The file ends inside the header part of a packed body.
  ResetImageStore();
  // Even when the file is cut inside WIDTH(3, the width takes effect and gives Y2 = 3.
  LoadVpsText("cut", "*id=vps1*[LENGTH(2)][WIDTH(3");
  EXPECT_EQ(Entry(1), (std::vector<std::int32_t>{0, 0, 2, 3}));
}

// Before the '&' of a packed body, C and P do not paint and '}' does not end the file, so the blue
// BK fills all 2 × 2 pixels.
TEST_F(VpsTest, TheHeaderOfAPackedBodyOnlySizesAndColours) {
  LoadVpsText("h", "*id=vps1*[LENGTH(2)]}[C(255,0,0)][P(1,1)][BK(0,0,255)][WIDTH(2)]&");
  EXPECT_EQ(Colours(1, 1, 2, 2), "BB\nBB\n");
  // The "]" belongs to the last token of a header command.
  ResetImageStore();
  // The token "2]" is no number and counts as 0, so LENGTH stays 0.
  LoadVpsText("h", "*id=vps1*[LENGTH(2][WIDTH(2)]&");
  EXPECT_EQ(StoreSetting(1), 0);
}

// '(', '.', ',' and ')' separate tokens; token 1 is the command name and the tokens after it carry
// numbers.
TEST_F(VpsTest, SplitCommandFillsFifteenTokens) {
  SplitCommand("P(3.4)");
  EXPECT_EQ(imageStore.Tokens.texts[1], "P");
  EXPECT_EQ(imageStore.Tokens.values[2], 3);
  EXPECT_EQ(imageStore.Tokens.values[3], 4);
  EXPECT_EQ(imageStore.Tokens.texts[4], "");
  struct Case {
    const char* token;
    std::int32_t value;
  };
  // A number must be a whole signed 32-bit value with nothing else in its token; anything else, a
  // leading space included, counts as 0.
  for (const Case& c : {Case{"-12", -12}, {"+7", 7}, {"2147483647", INT_MAX}, {"-2147483648", INT_MIN},
                        {"2147483648", 0}, {"99999999999999999999", 0}, {"1a", 0}, {" 5", 0}, {"-", 0},
                        {"", 0}}) {
    SplitCommand(std::string("X(") + c.token + ")");
    EXPECT_EQ(imageStore.Tokens.values[2], c.value) << c.token;
  }
  // T followed by 1 to 20 gives twenty-one tokens, but only 15 are kept, and the last of them
  // holds 14.
  std::string many = "T";
  for (int i = 1; i <= 20; ++i) many += "," + std::to_string(i);
  SplitCommand(many);
  EXPECT_EQ(imageStore.Tokens.values[15], 14);
  // An empty command clears every token.
  SplitCommand("");
  EXPECT_EQ(imageStore.Tokens.texts[1], "");
  EXPECT_EQ(imageStore.Tokens.values[15], 0);
}

TEST_F(VpsTest, OverLongIdsCommandsAndNumbersAreCut) {
  // An id is kept to 40 characters, so "vps" followed by 40 more is no id of ours.
  LoadVpsText("long", "*id=vps" + std::string(40, ' ') + "*[LENGTH(2)]");
  EXPECT_EQ(Boxes().size(), 1u);
  // A command text is kept to 100 characters: the 5 after them is lost.
  LoadVpsText("cmd", "*id=vps*[LENGTH(" + std::string(93, '0') + "5)][WIDTH(1)]");
  EXPECT_EQ(StoreSetting(1), 0);
  LoadVpsText("cmd", "*id=vps*[LENGTH(" + std::string(92, '0') + "5)][WIDTH(1)]");
  EXPECT_EQ(StoreSetting(1), 5);
  // Numbers past 32 bits count as 0; numbers past the fourteenth are dropped.
  ResetImageStore();
  SetLoadOrigin(5, 5);
  // From origin (5, 5) the overlong x reads 0 and paints (5, 8), and 4294967297 reads 0 and paints
  // (6, 5). The c keeps its first three numbers, so (7, 7) turns blue.
  LoadVpsText("num", "*id=vps1*&c255,0,0p99999999999999999999,3p1,4294967297c0,0,255,1,2,3,4,5,6,7,8,9,10,11,12,13,14p2,2");
  EXPECT_EQ(Letter(StorePixel(5, 8)), 'R');
  EXPECT_EQ(Letter(StorePixel(6, 5)), 'R');
  EXPECT_EQ(Letter(StorePixel(7, 7)), 'B');
}

TEST_F(VpsTest, PixelsOutsideTheCanvasAreDropped) {
  // At origin (2340, 1420) the 20 × 20 green fill stops at the canvas edge. p8,4 lands on the last
  // pixel (2348, 1424), while p9,4, p8,5 and p7,5 fall outside the canvas.
  SetLoadOrigin(2340, 1420);
  LoadVpsText("edge", "*id=vps1*[LENGTH(20)][BK(0,255,0)][WIDTH(20)]&c255,0,0p8,4p9,4p8,5p7,5p2147483647,2147483647");
  EXPECT_EQ(Letter(StorePixel(2348, 1424)), 'R');
  EXPECT_EQ(Letter(StorePixel(2341, 1421)), 'G');
  // Where positions past the last row or column would land if they wrapped.
  EXPECT_EQ(Letter(StorePixel(2348, 1420)), 'k');
  EXPECT_EQ(Letter(StorePixel(2340, 1424)), 'k');
  EXPECT_EQ(Letter(StorePixel(1, 1)), 'k');
  EXPECT_EQ(Letter(StorePixel(2348, 1)), 'k');
  // The entry still spans the full size, even past the canvas.
  EXPECT_EQ(Entry(1), (std::vector<std::int32_t>{2340, 1420, 2360, 1440}));
  // From INT_MIN, painting at offset 1 stays off the canvas instead of reaching (1, 1).
  SetLoadOrigin(INT_MIN, INT_MIN);
  LoadVpsText("far", "*id=vps1*&c0,0,255p1,1i\x01,\x01");
  EXPECT_EQ(Letter(StorePixel(1, 1)), 'k');
}

// Once LENGTH 5 and WIDTH 5 reach INT_MAX, LENGTH 6 and WIDTH 9 would overflow and are ignored,
// which leaves both settings at 5.
TEST_F(VpsTest, SizesThatWouldLeaveThirtyTwoBitsAreIgnored) {
  SetLoadOrigin(INT_MAX - 5, INT_MAX - 5);
  LoadVpsText("wide", "*id=vps*[LENGTH(5)][WIDTH(5)][LENGTH(6)][WIDTH(9)]");
  EXPECT_EQ(StoreSetting(1), 5);
  EXPECT_EQ(StoreSetting(2), 5);
  EXPECT_EQ(Entry(1), (std::vector<std::int32_t>{INT_MAX - 5, INT_MAX - 5, INT_MAX, INT_MAX}));
}

// The directory is checked before the fill, so nothing is painted at (101, 101) and Setting 1
// stays 0.
TEST_F(VpsTest, AFullDirectoryRefusesThePictureBeforeItPaints) {
  for (int i = 1; i <= MAX_IMAGES; ++i) AddImageEntry("P" + std::to_string(i), 0, 0, 1, 1);
  SetLoadOrigin(100, 100);
  LoadVpsText("extra", "*id=vps*[LENGTH(2)][BK(255,0,0)][WIDTH(2)]");
  EXPECT_EQ(ImageCount(), MAX_IMAGES);
  EXPECT_EQ(Letter(StorePixel(101, 101)), 'k');
  EXPECT_EQ(StoreSetting(1), 0);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Error|Could not add picture extra, the store holds 128 pictures already"});
}

}  // namespace
