// JPEG files: the size from the frame header whatever its kind and whatever
// metadata comes first, decoding into the store and onto the window, and
// damaged files, which load nothing and never end the program. The files are
// made at run time by cjpeg from pictures drawn here.
#include "ImageTest.h"
#include "JpegFiles.h"
#include "jpeg.h"

namespace {

using imagetest::BlockColour;
using imagetest::ImageTest;
using imagetest::MakeJpeg;
using imagetest::Near;
using imagetest::Segment;
using imagetest::WithSegmentFirst;

class JpegTest : public ImageTest {
 protected:
  // The block picture, w × h, as the file; its bytes.
  static std::string Blocks(const std::string& file, int w, int h, const std::string& options = "-quality 100 -sample 1x1") {
    return MakeJpeg(file, w, h, BlockColour, options);
  }
  static std::pair<int, int> Measured(const std::string& file) {
    ReadJpegSize(file);
    return {JpegWidth(), JpegHeight()};
  }
  // True when window pixels (x0 + x, y0 + y) show the block picture at the
  // middle of each of its w × h blocks.
  static bool ShowsBlocks(int x0, int y0, int w, int h) {
    for (int x = 3; x < w; x += 8) {
      for (int y = 3; y < h; y += 8) {
        if (!Near(WindowPixel(x0 + x, y0 + y), BlockColour(x, y))) return false;
      }
    }
    return true;
  }
};

TEST_F(JpegTest, SizeComesFromTheMainFrameHeaderOfAnyKind) {
  const std::string baseline = Blocks("baseline.jpg", 40, 24);
  const std::string progressive = Blocks("progressive.jpg", 33, 17, "-progressive");
  Blocks("arithmetic.jpg", 50, 9, "-arithmetic");
  // An odd-length comment first puts the frame header at an odd offset.
  const std::string odd = WithSegmentFirst(baseline, Segment(0xFE, "x"));
  ASSERT_EQ(imagetest::FrameMarkerOffset(odd) % 2, 1u);
  testsupport::WriteFile("odd.jpg", odd);
  // A thumbnail inside the metadata segment comes before the main frame
  // header: a search for the first frame marker would measure the thumbnail.
  const std::string thumbnail = Blocks("thumb.jpg", 8, 6);
  const std::string exif = WithSegmentFirst(progressive, Segment(0xE1, std::string("Exif\0\0II*\0\x08\0\0\0", 14) + thumbnail));
  ASSERT_LT(exif.find("\xFF\xC0"), imagetest::FrameMarkerOffset(exif));
  testsupport::WriteFile("exif.jpg", exif);
  // Fill bytes before a marker.
  testsupport::WriteFile("fill.jpg", baseline.substr(0, 2) + "\xFF\xFF\xFF" + baseline.substr(2));

  struct Case {
    const char* file;
    int width, height;
  };
  const Case cases[] = {
      {"baseline.jpg", 40, 24}, {"progressive.jpg", 33, 17}, {"arithmetic.jpg", 50, 9},
      {"odd.jpg", 40, 24},      {"exif.jpg", 33, 17},        {"fill.jpg", 40, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(Measured(c.file), std::make_pair(c.width, c.height));
    HBITMAP bitmap = LoadJpegBitmap(c.file);
    ASSERT_NE(bitmap, nullptr);
    BITMAP info{};
    ASSERT_EQ(GetObjectA(bitmap, sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmWidth, c.width);
    EXPECT_EQ(info.bmHeight, c.height);
    EXPECT_TRUE(DeleteObject(bitmap));
  }
}

TEST_F(JpegTest, FilesWithoutAFrameHeaderMeasureNothing) {
  const std::string baseline = Blocks("baseline.jpg", 40, 24);
  const std::size_t frame = imagetest::FrameMarkerOffset(baseline);
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"nine bytes", std::string("\xFF\xD8\xFF\xC0\x00\x11\x08\x00\x10", 9)},
      {"empty", ""},
      {"no start of image", baseline.substr(2)},
      {"cut inside the frame header", baseline.substr(0, frame + 6)},
      {"cut before it", baseline.substr(0, frame)},
      {"a segment length below 2", std::string("\xFF\xD8\xFF\xE0\x00\x01", 6) + baseline.substr(frame)},
      {"image data first", std::string("\xFF\xD8\xFF\xDA\x00\x02", 6) + baseline.substr(frame)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Measured("baseline.jpg");  // a size left over must not survive
    testsupport::WriteFile("bad.jpg", c.bytes);
    EXPECT_EQ(Measured("bad.jpg"), std::make_pair(0, 0));
  }
  EXPECT_EQ(Measured("missing.jpg"), std::make_pair(0, 0));
}

TEST_F(JpegTest, LoadJpegNamesThePictureWithoutItsLastExtension) {
  Blocks("photo.small.jpg", 40, 24);
  SetLoadOrigin(5, 7);
  SetStorePixel(46, 8, MakeColor(1, 2, 3));
  LoadJpeg("photo.small.jpg");
  ASSERT_EQ(ImageCount(), 1);
  EXPECT_EQ(imageStore.Directory[1].Name, "PHOTO.SMALL");
  EXPECT_EQ(ImageInfo("photo.small", "X"), 5);
  EXPECT_EQ(ImageInfo("photo.small", "SIZEX"), 39);
  EXPECT_EQ(ImageInfo("photo.small", "SIZEY"), 23);
  for (int x = 0; x < 40; ++x) {
    for (int y = 0; y < 24; ++y) {
      if (x % 8 == 0 || x % 8 == 7 || y % 8 == 0 || y % 8 == 7) continue;  // block edges blur a little
      ASSERT_TRUE(Near(StorePixel(6 + x, 8 + y), BlockColour(x, y))) << x << "," << y;
    }
  }
  EXPECT_EQ(StorePixel(46, 8), MakeColor(1, 2, 3));
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(JpegTest, APictureBeyondTheStoreRegistersWhatWasCopied) {
  Blocks("wide.jpg", 40, 24);
  SetLoadOrigin(STORE_COLUMNS - 10, STORE_ROWS - 4);
  LoadJpeg("wide.jpg");
  EXPECT_EQ(Boxes(), (std::vector<std::string>{
                         "VpsFiles|A picture that is being load on VpsFiles subsystem (40,24) is larger than current "
                         "setting for memory size .. Going for partial load.."}));
  EXPECT_EQ(ImageInfo("wide", "SIZEX"), 9);
  EXPECT_EQ(ImageInfo("wide", "SIZEY"), 3);
  EXPECT_EQ(JpegWidth(), 40);  // the header's size stays what the drawing calls use
  EXPECT_TRUE(Near(StorePixel(STORE_COLUMNS - 6, STORE_ROWS - 1), BlockColour(3, 2)));
}

TEST_F(JpegTest, DamagedFilesLoadNothingAndTheProgramGoesOn) {
  const std::string good = Blocks("good.jpg", 40, 24);
  const std::size_t frame = imagetest::FrameMarkerOffset(good);
  std::string noComponents = good;
  noComponents[frame + 9] = '\0';  // the frame header's component count
  std::string hugeFrame = good;
  hugeFrame.replace(frame + 5, 4, "\xFF\xFF\xFF\xFF");  // 65535 × 65535
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"nine bytes", std::string("\xFF\xD8\xFF\xC0\x00\x11\x08\x00\x10", 9)},
      {"not a JPEG", "GIF89a and then some"},
      {"cut in its headers", good.substr(0, frame + 20)},
      {"a frame without components", noComponents},
      {"a size no bitmap takes", hugeFrame},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetImageStore();
    FreshWindow();
    testsupport::WriteFile("bad.jpg", c.bytes);
    EXPECT_EQ(LoadJpegBitmap("bad.jpg"), nullptr);
    LoadJpeg("bad.jpg");
    EXPECT_EQ(ImageCount(), 0);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Error|Could not load jpeg file bad.jpg"});
    EXPECT_EQ(StorePixel(1, 1), 0u);
    DrawJpegAt("bad.jpg", 0, 0);
    DrawJpegCentered("bad.jpg");
    TileJpeg("bad.jpg");  // a tile step of 0 ends at once
  }
}

TEST_F(JpegTest, AFileCutInItsImageDataLoadsWithWhatItHas) {
  const std::string good = Blocks("good.jpg", 40, 24);
  const std::size_t scan = good.find("\xFF\xDA");
  ASSERT_NE(scan, std::string::npos);
  testsupport::WriteFile("cut.jpg", good.substr(0, scan + (good.size() - scan) / 2));
  LoadJpeg("cut.jpg");
  EXPECT_EQ(ImageInfo("cut", "SIZEX"), 39);
  EXPECT_TRUE(Near(StorePixel(4, 4), BlockColour(3, 3)));
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(JpegTest, DrawingPlacesCentresAndTiles) {
  Blocks("tile.jpg", 40, 24);
  DrawJpegAt("tile.jpg", 10, 20);
  EXPECT_TRUE(ShowsBlocks(10, 20, 40, 24));
  EXPECT_NE(WindowPixel(9, 20), WindowPixel(10, 20));

  const int cx = (ScreenWidth() - 40) / 2, cy = (ScreenHeight() - 24) / 2;
  DrawJpegCentered("tile.jpg");
  EXPECT_TRUE(ShowsBlocks(cx, cy, 40, 24));

  TileJpeg("tile.jpg");
  for (int tx = 0; tx + 40 <= ScreenWidth(); tx += 40) {
    for (int ty = 0; ty + 24 <= ScreenHeight(); ty += 24) ASSERT_TRUE(ShowsBlocks(tx, ty, 40, 24)) << tx << "," << ty;
  }
  const int lastX = ScreenWidth() - 1, lastY = ScreenHeight() - 1;
  EXPECT_TRUE(Near(WindowPixel(lastX, lastY), BlockColour(lastX % 40, lastY % 24), 40));
}

}  // namespace
