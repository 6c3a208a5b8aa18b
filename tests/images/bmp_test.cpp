// The bitmap reader and LoadBmp: row padding, row order, the pixel data
// offset, 32-bit pixels, the size limit, the refusals and damaged files.
#include "ImageTest.h"

namespace {

using imagetest::BmpBytes;
using imagetest::BmpHeaderBytes;
using imagetest::ImageTest;
using imagetest::Le32;
using testsupport::WriteFile;

using Rows = std::vector<std::vector<COLORREF>>;

// Fixture adding a picture with a distinct colour for each pixel, and a check of that picture in
// the store.
class BmpTest : public ImageTest {
 protected:
  // Distinct colours for a w × h picture, rows top first.
  static Rows Numbered(int w, int h) {
    Rows rows(static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
      // Pixel (x, y) gets red 10x+1 and green 20y+2, so in the small pictures used here no two
      // pixels match.
      for (int x = 0; x < w; ++x) rows[static_cast<std::size_t>(y)].push_back(MakeColor(10 * x + 1, 20 * y + 2, 3));
    }
    return rows;
  }
  // True when the store at the load origin holds the picture.
  static bool StoreHolds(const Rows& rows) {
    for (std::size_t y = 0; y < rows.size(); ++y) {
      for (std::size_t x = 0; x < rows[y].size(); ++x) {
        // The store is 1-based: picture pixel (0, 0) lands at load origin + (1, 1).
        if (StorePixel(LoadOriginX() + static_cast<int>(x) + 1, LoadOriginY() + static_cast<int>(y) + 1) !=
            rows[y][x]) {
          return false;
        }
      }
    }
    return true;
  }
};

TEST_F(BmpTest, RowsArePaddedToFourBytes) {
  for (int width = 1; width <= 4; ++width) {
    ResetImageStore();
    Rows rows = Numbered(width, 2);
    std::string bytes = BmpBytes(rows);
    // Width 1 gives 3 bytes padded to 4, so 54 + 8 = 62. Width 4 gives 12 bytes with no padding,
    // so 54 + 24 = 78.
    EXPECT_EQ(bytes.size(), 54u + 2 * ((3 * width + 3) / 4 * 4)) << width;
    WriteFile("pad.bmp", bytes);
    SetLoadOrigin(7, 3);
    LoadBmp("pad");
    ASSERT_EQ(ImageCount(), 1) << width;
    EXPECT_TRUE(StoreHolds(rows)) << width;
    const VPS_INFO& e = imageStore.Directory[1];
    // The entry runs from the origin (7, 3) to the origin plus the size: (7 + width, 3 + 2).
    EXPECT_EQ((std::vector<std::int32_t>{e.X1, e.Y1, e.X2, e.Y2}), (std::vector<std::int32_t>{7, 3, 7 + width, 5}));
  }
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(BmpTest, TheFirstRowOfTheFileIsTheBottomUnlessTheHeightIsNegative) {
  const COLORREF red = MakeColor(255, 0, 0), blue = MakeColor(0, 0, 255);
  // Both files have the same pixel bytes; only the sign of the height differs.
  std::string bottomUp = BmpHeaderBytes(1, 2, 24, 0) + std::string("\0\0\xFF\0\xFF\0\0\0", 8);
  std::string topDown = BmpHeaderBytes(1, -2, 24, 0) + std::string("\0\0\xFF\0\xFF\0\0\0", 8);
  for (bool isTopDown : {false, true}) {
    const std::string& file = isTopDown ? topDown : bottomUp;
    WriteFile("order.bmp", file);
    ReadBmpFile("order.bmp");
    EXPECT_TRUE(bmpWorkspace.BmpOk);
    EXPECT_EQ(BmpHeight(), 2);
    EXPECT_EQ(BmpPixel(1, 1), isTopDown ? red : blue);
    EXPECT_EQ(BmpPixel(1, 2), isTopDown ? blue : red);
  }
}

TEST_F(BmpTest, PixelDataStartsAtTheOffsetTheFileGives) {
  Rows rows = Numbered(3, 2);
  // With offset 138 the reader must skip 84 filler bytes after the headers.
  for (std::uint32_t offset : {54u, 138u}) {
    ResetImageStore();
    WriteFile("off.bmp", BmpBytes(rows, 24, offset));
    LoadBmp("off");
    EXPECT_TRUE(StoreHolds(rows)) << offset;
  }
  // An offset below the headers' end is taken as 54.
  std::string low = BmpBytes(rows);
  // Offset field zeroed.
  low.replace(10, 4, Le32(0));
  WriteFile("low.bmp", low);
  ResetImageStore();
  LoadBmp("low");
  EXPECT_TRUE(StoreHolds(rows));
}

TEST_F(BmpTest, ThirtyTwoBitPixelsIgnoreTheFourthByte) {
  Rows rows = Numbered(3, 3);
  WriteFile("deep.bmp", BmpBytes(rows, 32));
  LoadBmp("deep");
  EXPECT_TRUE(StoreHolds(rows));
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(BmpTest, TheLargestBitmapLoadsAndOneColumnMoreIsRefused) {
  std::string largest = BmpHeaderBytes(2048, 769, 24, 0);
  // A 2048-pixel row takes 6144 bytes, already a multiple of 4, so there is no padding. The pixels
  // not set below stay 0x40 grey.
  largest.resize(54 + 2048 * 3 * 769, '\x40');
  largest.replace(54, 3, "\x01\x02\x03");  // bottom-left
  largest.replace(largest.size() - 3, 3, "\x04\x05\x06");  // top-right
  WriteFile("big.bmp", largest);
  LoadBmp("big");
  EXPECT_TRUE(Boxes().empty());
  // The file's first row is the bottom one, and its bytes are blue, green, red: 01 02 03 reads as
  // (3, 2, 1).
  EXPECT_EQ(StorePixel(1, 769), MakeColor(3, 2, 1));
  EXPECT_EQ(StorePixel(2048, 1), MakeColor(6, 5, 4));
  EXPECT_EQ(StorePixel(2, 2), MakeColor(0x40, 0x40, 0x40));

  ResetImageStore();
  std::string wide = BmpHeaderBytes(2049, 10, 24, 0);
  // Each row is 2049 × 3 = 6147 bytes plus 1 padding byte.
  wide.resize(54 + (2049 * 3 + 1) * 10, '\x40');
  WriteFile("wide.bmp", wide);
  LoadBmp("wide");
  EXPECT_EQ(Boxes().back(), "Bmp Files|This BMP file is very large (2049x10)");
  EXPECT_EQ(ImageCount(), 0);
  // A refused file writes no pixels.
  EXPECT_EQ(StorePixel(1, 1), 0u);
}

TEST_F(BmpTest, RefusedLayoutsEachGiveTheirMessageInOrder) {
  struct Case {
    std::int32_t width, height;
    int bits;
    std::uint32_t compression;
    std::vector<std::string> boxes;
  };
  // Each refusal that applies adds its own message, in this order: size, then compression, then
  // bit depth. The size message shows the height without its sign.
  const Case cases[] = {
      {2, 2, 8, 1, {"Bmp Files|Cannot load compressed bmp files !", "Bmp Files|Cannot load 8 bit bmp files !"}},
      {2, 2, 1, 0, {"Bmp Files|Cannot load 1 bit bmp files !"}},
      {2, 2, 4, 0, {"Bmp Files|Cannot load 4 bit bmp files !"}},
      {2, 2, 32, 3, {"Bmp Files|Cannot load compressed bmp files !"}},
      {3000, -800, 8, 2,
       {"Bmp Files|This BMP file is very large (3000x800)", "Bmp Files|Cannot load compressed bmp files !",
        "Bmp Files|Cannot load 8 bit bmp files !"}},
      {2, 2, 16, 0, {}},  // no decoder and no message of its own
  };
  for (const Case& c : cases) {
    headless::Reset();
    // 4096 zero bytes after the headers keep the file from looking cut short.
    WriteFile("no.bmp", BmpHeaderBytes(c.width, c.height, c.bits, c.compression) + std::string(4096, '\0'));
    LoadBmp("no");
    EXPECT_EQ(Boxes(), c.boxes) << c.bits;
    EXPECT_EQ(ImageCount(), 0) << c.bits;
    EXPECT_FALSE(bmpWorkspace.BmpOk);
  }
}

TEST_F(BmpTest, DamagedFilesAreNamedAndRegisterNothing) {
  std::string good = BmpBytes(Numbered(3, 2));
  std::string negativeWidth = good;
  // Bytes 18–21 hold the width.
  negativeWidth.replace(18, 4, Le32(static_cast<std::uint32_t>(-3)));
  std::string farOffset = good;
  // The data offset points far past the end of the file.
  farOffset.replace(10, 4, Le32(0xFFFFFFF0u));
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"empty", ""},
      {"header cut short", good.substr(0, 53)},
      {"last byte missing", good.substr(0, good.size() - 1)},
      {"no pixel rows", good.substr(0, 54)},
      {"negative width", negativeWidth},
      {"offset past the end", farOffset},
  };
  for (const Case& c : cases) {
    headless::Reset();
    WriteFile("bad.bmp", c.bytes);
    // Origin (0, 0), so a pixel that got loaded would show at store (1, 1).
    SetLoadOrigin(0, 0);
    LoadBmp("bad");
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Bmp Files|Could not load bmp file bad.bmp, it is damaged or incomplete"})
        << c.what;
    EXPECT_EQ(ImageCount(), 0) << c.what;
    EXPECT_EQ(StorePixel(1, 1), 0u) << c.what;
  }
}

TEST_F(BmpTest, AMissingFileLeavesTheDirectoryUnchanged) {
  // An entry registered beforehand shows that a failed open neither clears nor adds entries.
  AddImageEntry("THERE", 0, 0, 1, 1);
  LoadBmp("nothere");
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Bmp Files|Could not open bmp file nothere.bmp"});
  EXPECT_EQ(headless::MessageBoxes()[0].flags, static_cast<unsigned>(MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL));
  EXPECT_EQ(ImageCount(), 1);
}

TEST_F(BmpTest, TheWorkspaceGridHasEdges) {
  // (2048, 769) is the grid's last cell and the last element of the pixel list.
  SetBmpPixel(2048, 769, 5);
  EXPECT_EQ(BmpPixel(2048, 769), 5u);
  EXPECT_EQ(bmpWorkspace.BmpPixels.back(), 5u);
  // Writes outside 1..2048 × 1..769, including (0, 0), are dropped, and reads there give 0.
  SetBmpPixel(2049, 1, 6);
  SetBmpPixel(1, 770, 6);
  SetBmpPixel(0, 0, 6);
  EXPECT_EQ(BmpPixel(2049, 1), 0u);
  EXPECT_EQ(BmpPixel(1, 770), 0u);
  EXPECT_EQ(BmpPixel(1, 1), 0u);
  EXPECT_EQ(BmpPixel(1, 2), 0u);
}

TEST_F(BmpTest, APictureBeyondTheCanvasIsClipped) {
  Rows rows = Numbered(4, 4);
  WriteFile("edge.bmp", BmpBytes(rows));
  // The origin lies near the canvas edge, so only part of the 4 × 4 picture fits; the entry is
  // still registered.
  SetLoadOrigin(2346, 1422);
  LoadBmp("edge");
  EXPECT_EQ(StorePixel(2348, 1424), rows[1][1]);
  EXPECT_EQ(StorePixel(2348, 1), 0u);  // where a row past the canvas would wrap to
  EXPECT_EQ(ImageCount(), 1);
}

}  // namespace
