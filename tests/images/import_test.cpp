// Bitmaps into the store (any bitmap, the clipboard's) with the warning and
// partial load, LoadImageFile's choice of reader, and the source export in
// both languages byte for byte.
#include "ImageTest.h"
#include "jpeg.h"

namespace {

using imagetest::ImageTest;

// Feeds bitmaps into the image store, directly and through the clipboard, and checks where their
// pixels land, the warning for a bitmap wider than the store, and which handles are deleted.
// LoadImageFile is checked for choosing its reader by extension, and ExportImageSource for the
// exact Pascal and C++ text it writes. MakeBitmap builds 32-bit bitmaps whose colours Coded
// derives from each pixel's position, so any stored pixel shows which bitmap pixel it came from.
class ImportTest : public ImageTest {
 protected:
  // A 32-bit bitmap whose pixel (x, y), 0-based, is colourOf(x, y).
  template <typename ColourOf>
  static HBITMAP MakeBitmap(int w, int h, ColourOf colourOf) {
    std::vector<std::uint32_t> bits(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        COLORREF c = colourOf(x, y);
        // Packs the colour as 0x00RRGGBB, with row y starting at index y × w.
        bits[static_cast<std::size_t>(y) * w + x] = GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c);
      }
    }
    return CreateBitmap(w, h, 1, 32, bits.data());
  }
  // Red is x mod 256 and green x / 256, so all 3000 columns differ; blue is the row.
  static COLORREF Coded(int x, int y) { return MakeColor(x % 256, x / 256, y); }
  static std::string Warning(int w, int h) {
    return "VpsFiles|A picture that is being load on VpsFiles subsystem (" + std::to_string(w) + "," + std::to_string(h) +
           ") is larger than current setting for memory size .. Going for partial load..";
  }
};

TEST_F(ImportTest, ABitmapWiderThanTheStoreLoadsThePartThatFits) {
  struct Case {
    int originX;
    int columns;  // loaded
  };
  // The store has STORE_COLUMNS (2348) columns, so an x origin of 100 leaves room for 2248 of the
  // 3000.
  for (const Case& c : {Case{0, 2348}, Case{100, 2248}}) {
    SCOPED_TRACE(c.originX);
    ResetImageStore();
    FreshWindow();
    HBITMAP bitmap = MakeBitmap(3000, 100, Coded);
    ASSERT_NE(bitmap, nullptr);
    SetLoadOrigin(c.originX, 0);
    ImportBitmap(bitmap);
    EXPECT_EQ(Boxes(), std::vector<std::string>{Warning(3000, 100)});
    EXPECT_EQ(headless::MessageBoxes()[0].flags, MB_ICONWARNING);
    EXPECT_EQ(StorePixel(c.originX + 1, 1), Coded(0, 0));  // the bitmap's (0, 0) is pixel (1, 1)
    EXPECT_EQ(StorePixel(c.originX + 7, 100), Coded(6, 99));
    // The last store column holds bitmap column columns − 1: 100 + 1 + 2247 = 2348.
    EXPECT_EQ(StorePixel(STORE_COLUMNS, 100), Coded(c.columns - 1, 99));
    EXPECT_EQ(StorePixel(c.originX + 1, 101), 0u);
    EXPECT_EQ(ImageCount(), 0);                  // importing registers nothing
    // Object type 0 shows the bitmap handle no longer exists.
    EXPECT_EQ(GetObjectType(bitmap), 0u);        // and deletes the bitmap
  }
}

TEST_F(ImportTest, ClipboardBitmapLoadsShowsAndStaysOnTheClipboard) {
  HBITMAP bitmap = MakeBitmap(6, 4, Coded);
  ASSERT_TRUE(OpenClipboard(nullptr));
  ASSERT_NE(SetClipboardData(CF_BITMAP, bitmap), nullptr);
  ASSERT_TRUE(CloseClipboard());
  SetLoadOrigin(30, 40);
  const std::int32_t lineBefore = TextCursorY();
  LoadClipboardImage("pasted");
  EXPECT_GT(TextCursorY(), lineBefore);  // the "Found size" line
  EXPECT_EQ(ImageInfo("PASTED", "X"), 30);
  EXPECT_EQ(ImageInfo("PASTED", "SIZEX"), 5);
  EXPECT_EQ(ImageInfo("PASTED", "SIZEY"), 3);
  EXPECT_EQ(StorePixel(31, 41), Coded(0, 0));
  EXPECT_EQ(StorePixel(36, 44), Coded(5, 3));
  // Bitmap pixel (5, 3) shows at window (6, 4), one past in each direction, as in the store.
  EXPECT_EQ(WindowPixel(6, 4), Coded(5, 3));  // shown at the window's corner as it loads
  ASSERT_TRUE(OpenClipboard(nullptr));
  // The same handle is still on the clipboard, so this load neither takes nor deletes it.
  EXPECT_EQ(GetClipboardData(CF_BITMAP), bitmap);
  EXPECT_TRUE(CloseClipboard());
}

TEST_F(ImportTest, NoClipboardBitmapLoadsNothing) {
  LoadClipboardImage("pasted");
  EXPECT_EQ(ImageCount(), 0);
  // Opening succeeds only if the load did not leave the clipboard open.
  ASSERT_TRUE(OpenClipboard(nullptr));  // and the clipboard was closed again
  EXPECT_TRUE(CloseClipboard());
}

TEST_F(ImportTest, LoadImageFileChoosesTheReaderByExtension) {
  testsupport::WriteFile("logo.bmp", imagetest::BmpBytes({{MakeColor(255, 0, 0), MakeColor(0, 0, 255)}}));
  testsupport::WriteFile("skin.vps", "*id=vps*[LENGTH(3)][BK(0,255,0)][WIDTH(2)]");
  struct Case {
    const char* file;
    const char* registered;  // or the box shown
    const char* box;
  };
  // .rle and .bmp in any case register the file's stem in upper case; other extensions, an empty
  // one too, get a box naming the extension as written, and photo.jpeg, which does not exist, gets
  // the jpeg load error.
  const Case cases[] = {
      {"logo.rle", "LOGO", nullptr},
      {"logo.BMP", "LOGO", nullptr},
      {"skin.vps", "SKIN", nullptr},
      {"logo.gif", nullptr, "Error| Cannot open files of filetype \"gif\""},
      {"LOGO.GIF", nullptr, "Error| Cannot open files of filetype \"GIF\""},
      {"logo", nullptr, "Error| Cannot open files of filetype \"\""},
      {"photo.jpeg", nullptr, "Error|Could not load jpeg file photo.jpeg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ResetImageStore();
    FreshWindow();
    LoadImageFile(c.file);
    if (c.registered != nullptr) {
      ASSERT_EQ(ImageCount(), 1);
      EXPECT_EQ(imageStore.Directory[1].Name, c.registered);
      EXPECT_TRUE(Boxes().empty());
    } else {
      EXPECT_EQ(ImageCount(), 0);
      EXPECT_EQ(Boxes(), std::vector<std::string>{c.box});
    }
  }
}

TEST_F(ImportTest, ExportWritesEitherLanguageByteForByte) {
  SetStorePixel(11, 21, 0);
  SetStorePixel(12, 21, 255);
  AddImageEntry("two", 10, 20, 12, 21);
  // The picture is 2 × 1 with (11, 21) = 0 and (12, 21) = 255; the Pascal form (1) fills the array
  // with the given colour 0 and then assigns only differing pixels, so just logo[2,1].
  ExportImageSource("two", "logo.pas", "logo", 0, 1);
  EXPECT_EQ(testsupport::ReadFile("logo.pas"),
            "var\r\n"
            "logo:array[1..2,1..1] of integer;\r\n"
            "for x:=1 to 2 do \r\n"
            " for y:=1 to 1 do logo[x,y]:=0;\r\n"
            "logo[2,1]:=255;\r\n");
  // The C++ form (2) declares each dimension one larger, indexes from 0 so the 255 pixel is
  // logo[1][0], and adds a function putting each entry at xdraw, ydraw; the closing braces carry
  // 34 and 46 spaces.
  ExportImageSource("TWO", "logo.cpp", "logo", 0, 2);
  EXPECT_EQ(testsupport::ReadFile("logo.cpp"),
            "//using namespace std;\r\n"
            "void draw_logo(int xdraw,int ydraw) {\r\n"
            "int logo[3][2];\r\n"
            "for (int x=0; x<2; x++) { \r\n"
            " for (int y=0; y<1; y++) { logo[x][y]=0; }\r\n" +
                std::string(34, ' ') + "}  \r\n" +
                "logo[1][0]=255;\r\n"
                "for (int x=xdraw; x<xdraw+2; x++) { \r\n"
                " for (int y=ydraw; y<ydraw+1; y++) { PutPixel(x,y,logo[x-xdraw][y-ydraw]); }\r\n" +
                std::string(46, ' ') + "}  \r\n" + "}\r\n");
}

TEST_F(ImportTest, ExportWritesSignedColoursAndNothingForAMissingPicture) {
  SetStorePixel(1, 1, MakeColor(255, 255, 255));
  SetStorePixel(1, 2, CLR_INVALID);
  AddImageEntry("column", 0, 0, 1, 2);
  // With white as the fill only the second pixel is written, and CLR_INVALID comes out as -1, its
  // signed 32-bit value.
  ExportImageSource("column", "c.pas", "c", MakeColor(255, 255, 255), 1);
  EXPECT_EQ(testsupport::ReadFile("c.pas"),
            "var\r\nc:array[1..1,1..2] of integer;\r\nfor x:=1 to 1 do \r\n for y:=1 to 2 do c[x,y]:=16777215;\r\n"
            "c[1,2]:=-1;\r\n");
  // Language 3 writes an empty file; an unknown picture creates no file at all.
  ExportImageSource("column", "other.txt", "c", 0, 3);
  EXPECT_EQ(testsupport::ReadFile("other.txt"), "");
  ExportImageSource("missing", "missing.pas", "c", 0, 1);
  EXPECT_FALSE(std::filesystem::exists("missing.pas"));
}

}  // namespace
