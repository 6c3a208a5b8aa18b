// The icon and cursor reader, LoadIco and LoadCur, and the icon writer:
// every bit depth, sizes of 256, the entry's offset, PNG-stored entries,
// damaged files, and the written file byte for byte.
#include "ImageTest.h"

namespace {

using imagetest::ImageTest;
using imagetest::Le16;
using imagetest::Le32;
using testsupport::ReadFile;
using testsupport::WriteFile;

// Builds icon and cursor files byte by byte, reads them through ReadIconFile, LoadIco and LoadCur,
// and checks the decoded pixels in the icon workspace and the image store. The helpers assemble a
// directory, a doubled-height info header, an optional palette, bottom-up colour rows and a zeroed
// AND mask, so each case controls every byte. The writer is checked against an expected file built
// the same way, then read back as a round trip. Failures are checked through the message boxes
// they raise.
const COLORREF kRed = MakeColor(255, 0, 0);
const COLORREF kBlue = MakeColor(0, 0, 255);
const COLORREF kWhite = MakeColor(255, 255, 255);

// ICONDIR and one entry per image offset, all of the given size bytes.
std::string IconHeaders(std::uint8_t w, std::uint8_t h, std::vector<std::uint32_t> offsets, unsigned type = 1) {
  // The 6-byte header holds reserved 0, type (1 icon, 2 cursor) and the entry count; each entry is
  // 16 bytes, so a one-entry file's image starts at byte 22.
  std::string bytes = Le16(0) + Le16(type) + Le16(static_cast<unsigned>(offsets.size()));
  for (std::uint32_t offset : offsets) {
    bytes += {static_cast<char>(w), static_cast<char>(h), 0, 0};
    bytes += Le16(1) + Le16(0) + Le32(0) + Le32(offset);
  }
  return bytes;
}

std::string InfoHeader(std::int32_t w, std::int32_t h, unsigned bits) {
  // The height is doubled because colour rows and AND-mask rows are counted together; compression,
  // image size and colour counts stay 0.
  return Le32(40) + Le32(static_cast<std::uint32_t>(w)) + Le32(static_cast<std::uint32_t>(2 * h)) + Le16(1) +
         Le16(bits) + Le32(0) + Le32(0) + Le32(0) + Le32(0) + Le32(0) + Le32(0);
}

// A palette of n entries, entry i taken from colours when given, else grey i.
std::string Palette(int n, const std::vector<COLORREF>& colours) {
  std::string bytes;
  for (int i = 0; i < n; ++i) {
    COLORREF c = i < static_cast<int>(colours.size()) ? colours[static_cast<std::size_t>(i)] : RGB(i, i, i);
    // Entries are stored blue, green, red, then a zero byte.
    bytes += {static_cast<char>(GetBValue(c)), static_cast<char>(GetGValue(c)), static_cast<char>(GetRValue(c)), 0};
  }
  return bytes;
}

// A one-image icon file: headers, palette, colour rows (bottom row first)
// and an AND mask of zeros.
std::string IconFile(std::uint8_t w, std::uint8_t h, unsigned bits, const std::string& palette,
                     const std::string& rows) {
  // A size byte of 0 means 256, and the mask adds four zero bytes per row.
  std::int32_t width = w == 0 ? 256 : w, height = h == 0 ? 256 : h;
  return IconHeaders(w, h, {22}) + InfoHeader(width, height, bits) + palette + rows +
         std::string(static_cast<std::size_t>(height) * 4, '\0');
}

std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (int v : values) bytes += static_cast<char>(v);
  return bytes;
}

class IconTest : public ImageTest {
 protected:
  static std::string Row(int y, int w) {
    std::string letters;
    for (int x = 1; x <= w; ++x) {
      COLORREF c = IconPixel(x, y);
      // 'k' is black (0) and '?' any colour outside the four letters, so a wrong decode shows
      // where it happens.
      letters += c == kRed ? 'R' : c == kBlue ? 'B' : c == kWhite ? 'W' : c == 0 ? 'k' : '?';
    }
    return letters;
  }
};

TEST_F(IconTest, EveryBitDepthDecodes) {
  struct Case {
    const char* what;
    std::uint8_t w, h;
    unsigned bits;
    std::string palette;
    std::string rows;  // bottom row first
    std::vector<std::string> expected;  // top row first
  };
  // In the 9-wide 1-bit case index 0 is red and 1 blue: the bottom row FF 00 gives eight blue and
  // a red ninth, the top row 00 80 eight red and a blue ninth, and the bytes 9, 9 pad the row to
  // four and must be ignored. 4-bit rows are read high nibble first, and the 32-bit case's fourth
  // byte, 9, is not part of the colour.
  const Case cases[] = {
      {"1 bit", 8, 1, 1, Palette(2, {0, kWhite}), Bytes({0x80, 0, 0, 0}), {"Wkkkkkkk"}},
      {"1 bit, 9 wide", 9, 2, 1, Palette(2, {kRed, kBlue}), Bytes({0xFF, 0x00, 9, 9, 0x00, 0x80, 9, 9}),
       {"RRRRRRRRB", "BBBBBBBBR"}},
      {"4 bit", 2, 1, 4, Palette(16, {0, kRed, kBlue}), Bytes({0x12, 0, 0, 0}), {"RB"}},
      {"4 bit, 3 wide", 3, 1, 4, Palette(16, {0, kRed, kBlue}), Bytes({0x21, 0x20, 0, 0}), {"BRB"}},
      {"8 bit", 3, 2, 8, Palette(256, {0, kRed, kBlue, kWhite}), Bytes({1, 1, 2, 7, 3, 0, 3, 7}),
       {"WkW", "RRB"}},
      {"24 bit", 2, 2, 24, "", Bytes({0, 0, 255, 255, 0, 0, 7, 7, 255, 255, 255, 0, 0, 0, 7, 7}),
       {"Wk", "RB"}},
      {"32 bit", 1, 2, 32, "", Bytes({255, 0, 0, 0, 0, 0, 255, 9}), {"R", "B"}},
  };
  for (const Case& c : cases) {
    WriteFile("depth.ico", IconFile(c.w, c.h, c.bits, c.palette, c.rows));
    ReadIconFile("depth.ico");
    EXPECT_TRUE(iconWorkspace.IconOk) << c.what;
    EXPECT_EQ(IconWidth(), c.w) << c.what;
    EXPECT_EQ(IconHeight(), c.h) << c.what;
    for (std::size_t y = 0; y < c.expected.size(); ++y) {
      EXPECT_EQ(Row(static_cast<int>(y) + 1, c.w), c.expected[y]) << c.what << " row " << y + 1;
    }
  }
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(IconTest, LoadIcoAndLoadCurCopyAtTheOrigin) {
  std::string file = IconFile(2, 1, 24, "", Bytes({0, 0, 255, 255, 0, 0, 0, 0}));
  WriteFile("pic.ico", file);
  std::string cursor = file;
  // Bytes 2..3 are the directory's type; 2 turns the same bytes into a cursor.
  cursor.replace(2, 2, Le16(2));
  WriteFile("pointer.cur", cursor);
  SetLoadOrigin(40, 50);
  LoadIco("pic");
  SetLoadOrigin(60, 70);
  LoadCur("pointer");
  ASSERT_EQ(ImageCount(), 2);
  // At either origin, store pixel (origin + 1, origin + 1) holds the icon's first pixel.
  EXPECT_EQ(StorePixel(41, 51), kRed);
  EXPECT_EQ(StorePixel(42, 51), kBlue);
  EXPECT_EQ(StorePixel(61, 71), kRed);
  EXPECT_EQ(ImageInfo("pic", "X"), 40);
  // SIZEX and SIZEY are one less than width and height: 2 × 1 gives 1 and 0.
  EXPECT_EQ(ImageInfo("POINTER", "SIZEX"), 1);
  EXPECT_EQ(ImageInfo("POINTER", "SIZEY"), 0);
}

TEST_F(IconTest, ASizeByteOfZeroMeans256) {
  std::string rows;
  // Column x has blue x, so the 256th pixel is pure blue.
  for (int x = 0; x < 256; ++x) rows += Bytes({x, 0, 0});
  WriteFile("wide.ico", IconFile(0, 1, 24, "", rows));
  SetLoadOrigin(0, 0);
  LoadIco("wide");
  EXPECT_EQ(IconWidth(), 256);
  EXPECT_EQ(IconHeight(), 1);
  EXPECT_EQ(IconPixel(256, 1), MakeColor(0, 0, 255));
  EXPECT_EQ(StorePixel(256, 1), MakeColor(0, 0, 255));
  // Directory entries count from 1; X2 of 256 means all 256 columns were stored.
  EXPECT_EQ(imageStore.Directory[1].X2, 256);
}

TEST_F(IconTest, TheFirstImageIsReadAtItsEntrysOffset) {
  // Two entries; the first image lies after a gap, beyond the second entry.
  std::string first = InfoHeader(1, 1, 24) + Bytes({0, 0, 255, 0}) + std::string(4, '\0');
  std::string second = InfoHeader(1, 1, 24) + Bytes({255, 0, 0, 0}) + std::string(4, '\0');
  // 6 + 2 × 16 + 10 = 48: ten filler bytes follow the two entries, and the second image starts 48
  // bytes later, at 96.
  std::uint32_t firstAt = 6 + 2 * 16 + 10;
  std::uint32_t secondAt = firstAt + static_cast<std::uint32_t>(first.size());
  std::string file = IconHeaders(1, 1, {firstAt, secondAt}) + std::string(10, '\x33') + first + second;
  WriteFile("two.ico", file);
  ReadIconFile("two.ico");
  EXPECT_TRUE(iconWorkspace.IconOk);
  // Only the first image is red, so reading the second offset, or straight after the entries,
  // would fail.
  EXPECT_EQ(IconPixel(1, 1), kRed);
  EXPECT_EQ(iconWorkspace.IconDir.count, 2);
}

TEST_F(IconTest, AnEntryStoredAsPngIsDecoded) {
  std::vector<std::uint32_t> pixels = {0xFF0000, 0x0000FF, 0x00FF00, 0xFFFFFF, 0x102030, 0x000000};
  ASSERT_TRUE(headless::WritePng("entry.png", pixels, 3, 2));
  std::string png = ReadFile("entry.png");
  // The entry's size bytes say 256, yet the PNG's own 3 × 2 size is kept.
  WriteFile("png.ico", IconHeaders(0, 0, {22}) + png);
  SetLoadOrigin(10, 10);
  LoadIco("png");
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(IconWidth(), 3);
  EXPECT_EQ(IconHeight(), 2);
  EXPECT_EQ(Row(1, 3), "RB?");
  EXPECT_EQ(IconPixel(3, 1), MakeColor(0, 255, 0));
  EXPECT_EQ(IconPixel(2, 2), MakeColor(0x10, 0x20, 0x30));
  // The second row's last pixel is black (0), and X2 is origin 10 plus width 3.
  EXPECT_EQ(StorePixel(13, 12), 0u);
  EXPECT_EQ(StorePixel(12, 12), MakeColor(0x10, 0x20, 0x30));
  EXPECT_EQ(imageStore.Directory[1].X2, 13);
}

TEST_F(IconTest, DamagedFilesAreNamedAndRegisterNothing) {
  // 22 bytes of directory, 40 of header, 1024 of palette, 8 of rows and 8 of mask.
  std::string good = IconFile(2, 2, 8, Palette(256, {}), Bytes({1, 2, 0, 0, 3, 4, 0, 0}));
  std::vector<std::uint32_t> big(300, 0xFF);
  ASSERT_TRUE(headless::WritePng("big.png", big, 300, 1));
  std::string png = ReadFile("big.png");
  ASSERT_TRUE(headless::WritePng("small.png", big, 3, 1));
  std::string smallPng = ReadFile("small.png");
  struct Case {
    const char* what;
    std::string bytes;
  };
  // Each cut ends one byte short of completing its part, and bytes 18..21 are the entry's image
  // offset, replaced by a value past the file's end.
  const Case cases[] = {
      {"empty", ""},
      {"entry cut short", good.substr(0, 21)},
      {"info header cut short", good.substr(0, 22 + 39)},
      {"palette cut short", good.substr(0, 22 + 40 + 1023)},
      {"rows cut short", good.substr(0, 22 + 40 + 1024 + 7)},
      {"offset past the end", good.substr(0, 18) + Le32(0xFFFFFFFFu) + good.substr(22)},
      {"PNG wider than 256", IconHeaders(0, 0, {22}) + png},
      {"PNG cut short", IconHeaders(0, 0, {22}) + smallPng.substr(0, smallPng.size() - 20)},
  };
  for (const Case& c : cases) {
    headless::Reset();
    WriteFile("bad.ico", c.bytes);
    LoadIco("bad");
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Ico Files|Could not load ico file bad.ico, it is damaged or incomplete"})
        << c.what;
    EXPECT_EQ(ImageCount(), 0) << c.what;
  }
  // The intact file still loads, so each failure came from its damage alone.
  WriteFile("good.ico", good);
  LoadIco("good");
  EXPECT_EQ(ImageCount(), 1);
}

TEST_F(IconTest, AMissingFileGivesTheOpenMessage) {
  LoadCur("nothere");
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Ico Files|Could not open ico file nothere.cur"});
  EXPECT_EQ(ImageCount(), 0);
}

TEST_F(IconTest, TheWrittenFiveByTwoIconIsOneHundredAndTwoBytes) {
  SetIconWidth(5);
  SetIconHeight(2);
  for (int x = 1; x <= 5; ++x) {
    SetIconPixel(x, 1, MakeColor(x, 2 * x, 3 * x));
    SetIconPixel(x, 2, MakeColor(100 + x, 0, 200));
  }
  WriteIconFile("out.ico");
  // Each 5-pixel row of 15 bytes pads to 16, giving 32 bytes of rows, and the mask takes 4 bytes
  // per row, 8 in all: resource 40 + 32 + 8 = 80, image size 40, file 62 + 40 = 102.
  std::string expected = Le16(0) + Le16(1) + Le16(1) + Bytes({5, 2, 0, 0}) + Le16(1) + Le16(24) + Le32(80) +
                         Le32(22) + Le32(40) + Le32(5) + Le32(4) + Le16(1) + Le16(24) + Le32(0) + Le32(40) +
                         Le32(0) + Le32(0) + Le32(0) + Le32(0);
  for (int y = 2; y >= 1; --y) {
    for (int x = 1; x <= 5; ++x) {
      COLORREF c = IconPixel(x, y);
      expected += Bytes({GetBValue(c), GetGValue(c), GetRValue(c)});
    }
    expected += '\0';
  }
  expected += std::string(8, '\0');
  std::string written = ReadFile("out.ico");
  EXPECT_EQ(written.size(), 102u);
  EXPECT_EQ(written, expected);
  EXPECT_EQ(iconWorkspace.IconEntry.bytesInResource, 80u);
  EXPECT_EQ(iconWorkspace.IconInfo.height, 4);
  EXPECT_EQ(iconWorkspace.IconInfo.sizeImage, 40u);

  std::vector<COLORREF> before(iconWorkspace.IconPixels.begin(), iconWorkspace.IconPixels.end());
  // Clearing the workspace before reading back shows that the pixels come from the file.
  ResetPictureWorkspaces();
  ReadIconFile("out.ico");
  EXPECT_TRUE(iconWorkspace.IconOk);
  EXPECT_EQ(IconWidth(), 5);
  EXPECT_EQ(IconHeight(), 2);
  EXPECT_EQ(std::vector<COLORREF>(iconWorkspace.IconPixels.begin(), iconWorkspace.IconPixels.end()), before);
}

TEST_F(IconTest, TheWriterPadsEveryWidth) {
  struct Case {
    int width;
    std::size_t length;  // 62 + H × (3W + P) + H × (M + Q), H = 1
  };
  // P pads 3W to a multiple of four, M is W bits in bytes and Q pads that to four: width 33 gives
  // 99 + 1 and 5 + 3, width 256 gives 768 and 32.
  for (const Case& c : {Case{1, 62 + 4 + 4}, {4, 62 + 12 + 4}, {8, 62 + 24 + 4}, {9, 62 + 28 + 4},
                        {33, 62 + 100 + 8}, {256, 62 + 768 + 32}}) {
    SetIconWidth(c.width);
    SetIconHeight(1);
    SetIconPixel(c.width, 1, kRed);
    WriteIconFile("w.ico");
    std::string written = ReadFile("w.ico");
    EXPECT_EQ(written.size(), c.length) << c.width;
    // Byte 6 is the entry's width byte, so 256 is written as 0 and read back as 256.
    EXPECT_EQ(static_cast<unsigned char>(written[6]), c.width & 0xFF) << c.width;
    ResetPictureWorkspaces();
    ReadIconFile("w.ico");
    EXPECT_EQ(IconWidth(), c.width);
    EXPECT_EQ(IconPixel(c.width, 1), kRed) << c.width;
  }
}

TEST_F(IconTest, AFileThatCannotBeCreatedIsReported) {
  SetIconWidth(1);
  SetIconHeight(1);
  WriteIconFile("no folder\\x.ico");
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Ico Files|Could not save ico file no folder\\x.ico"});
  EXPECT_FALSE(std::filesystem::exists("no folder"));
}

TEST_F(IconTest, TheWorkspaceGridHasEdges) {
  SetIconPixel(256, 256, 5);
  EXPECT_EQ(iconWorkspace.IconPixels.back(), 5u);
  SetIconPixel(257, 1, 6);
  SetIconPixel(0, 1, 6);
  // Writes outside the grid are dropped and land on neither (1, 1) nor (1, 2).
  EXPECT_EQ(IconPixel(257, 1), 0u);
  EXPECT_EQ(IconPixel(1, 1), 0u);
  EXPECT_EQ(IconPixel(1, 2), 0u);
  SetIconWidth(300);  // a byte: 300 is 44
  EXPECT_EQ(IconWidth(), 44);
  SetIconHeight(0);
  EXPECT_EQ(IconHeight(), 256);
}

}  // namespace
