// The store: directory order, lookup and its stale cache, the statistics
// log, sizes, the canvas's bounds and the 128-entry directory.
#include <climits>

#include "ImageTest.h"

namespace {

using imagetest::ImageTest;
using testsupport::ReadFile;

// Adds only a helper that reads the directory back in order, so that insertions and removals can
// be checked as one string.
class StoreTest : public ImageTest {
 protected:
  // Lists entries 1 to ImageCount() with a space after each name, so three sorted entries read "A
  // B C " and an empty directory reads "".
  static std::string Names() {
    std::string names;
    for (std::int32_t i = 1; i <= ImageCount(); ++i) names += imageStore.Directory[i].Name + " ";
    return names;
  }
};

TEST_F(StoreTest, NamesAreStoredUpperCaseAndFoundInAnyCase) {
  AddImageEntry("btnExit", 0, 0, 4, 3);
  EXPECT_EQ(imageStore.Directory[1].Name, "BTNEXIT");
  for (const char* spelling : {"btnExit", "BTNEXIT", "btnexit"}) {
    // Both cache fields are cleared so that each spelling is found by the directory search rather
    // than answered from the lookup before it.
    imageStore.CacheName.clear();
    imageStore.CacheIndex = 0;
    EXPECT_EQ(LocateImage(spelling), 1) << spelling;
    // SIZEX is X2 − X1 − 1, here 4 − 0 − 1 = 3, and the key is matched in any case.
    EXPECT_EQ(ImageInfo(spelling, "sizex"), 3) << spelling;
  }
}

TEST_F(StoreTest, TheTenBySixPictureAtOneHundredTwoHundred) {
  SetLoadOrigin(100, 200);
  // LENGTH and WIDTH are added to the load origin, so X2 = 100 + 10 and Y2 = 200 + 6.
  LoadVpsText("ten", "*id=vps*[LENGTH(10)][WIDTH(6)]");
  const VPS_INFO& entry = imageStore.Directory[1];
  EXPECT_EQ((std::vector<std::int32_t>{entry.X1, entry.Y1, entry.X2, entry.Y2}),
            (std::vector<std::int32_t>{100, 200, 110, 206}));
  struct Case {
    const char* key;
    std::int32_t answer;
  };
  // Sizes are one less than the spans (110 − 100 − 1 = 9); MAXX, NUMBER and the X2 key answer 109,
  // one below the entry's X2. The centre keys are spelled as the expected sums, 160 − 4 − 100 = 56
  // and 56 + 109 = 165, and an unknown key answers 0.
  for (const Case& c : {Case{"SIZEX", 9}, {"SIZEY", 5}, {"X", 100}, {"Y", 200}, {"MAXX", 109}, {"NUMBER", 109},
                        {"X2", 109}, {"MAXY", 205}, {"Y2", 205}, {"CENTERX", 160 - 4 - 100},
                        {"CENTERY", 125 - 2 - 200}, {"CENTERX2", 160 - 4 - 100 + 109},
                        {"CENTERY2", 125 - 2 - 200 + 205}, {"nothing", 0}}) {
    EXPECT_EQ(ImageInfo("TEN", c.key), c.answer) << c.key;
  }
}

// The name ALL, in any case, reaches the picture just read. Selecting it sets the current
// rectangle's corner to 1, one past the entry's corner at origin (0, 0).
TEST_F(StoreTest, AllIsTheLastVpsPictureRead) {
  LoadVpsText("wide", "*x=vps*[LENGTH(40)][WIDTH(7)]");
  EXPECT_EQ(ImageInfo("ALL", "SIZEX"), 39);
  EXPECT_EQ(ImageInfo("all", "SIZEY"), 6);
  EXPECT_EQ(SelectImage("All"), 1);
  EXPECT_EQ(imageStore.CurX1, 1);
  EXPECT_EQ(imageStore.CurY1, 1);
}

// Insertion keeps the names sorted whatever order they are added in. Removal shifts later entries
// down and clears the freed last slot, so Directory[3] reads empty afterwards.
TEST_F(StoreTest, EntriesStaySortedAndRemovalCloses) {
  AddImageEntry("C", 0, 0, 1, 1);
  AddImageEntry("a", 0, 0, 1, 1);
  AddImageEntry("B", 0, 0, 1, 1);
  EXPECT_EQ(Names(), "A B C ");
  RemoveImageEntry("b");
  EXPECT_EQ(Names(), "A C ");
  EXPECT_EQ(ImageCount(), 2);
  EXPECT_EQ(imageStore.Directory[3].Name, "");
  EXPECT_EQ(imageStore.Directory[3].X2, 0);
}

// A duplicate name goes after the entries already there under that name, so the first SAME keeps
// X1 1 and the new one, with X1 2, sits before ZZZ.
TEST_F(StoreTest, AnOlderEntryOfTheSameNameStaysInFront) {
  AddImageEntry("SAME", 1, 0, 0, 0);
  AddImageEntry("ZZZ", 9, 0, 0, 0);
  AddImageEntry("SAME", 2, 0, 0, 0);
  EXPECT_EQ(Names(), "SAME SAME ZZZ ");
  EXPECT_EQ(imageStore.Directory[1].X1, 1);
  EXPECT_EQ(imageStore.Directory[2].X1, 2);
  EXPECT_EQ(LocateImage("same"), 2);  // the cache holds the newest
}

// After B is removed the cache still names it. The lookup answers 0 and appends one block with the
// count, the search method and each index=name pair, all with CRLF line ends.
TEST_F(StoreTest, AStaleCacheAnswersZeroOnceAndLogsTheDirectory) {
  AddImageEntry("C", 0, 0, 1, 1);
  AddImageEntry("A", 0, 0, 1, 1);
  AddImageEntry("B", 0, 0, 1, 1);
  RemoveImageEntry("B");
  EXPECT_EQ(LocateImage("B"), 0);
  const std::string block =
      "VPS SESSION START 0.706------------------\r\n"
      "VPS loaded : 2\r\n"
      "BINARY SEARCH WAS ON\r\n"
      "1=A 2=C \r\n"
      "SESSION END---------------------------------\r\n";
  EXPECT_EQ(ReadFile("vps_stats.dat"), block);
  // The second miss leaves the file unchanged, so the block is written once; C has moved up to
  // index 2.
  EXPECT_EQ(LocateImage("B"), 0);
  EXPECT_EQ(ReadFile("vps_stats.dat"), block);
  EXPECT_EQ(LocateImage("C"), 2);
}

// The log appends after what the file already holds and ignores the text passed in. It reports OFF
// when bisection is off and writes an empty directory as a bare CRLF.
TEST_F(StoreTest, TheLogAppendsAndListsAnEmptyDirectoryAsAnEmptyLine) {
  testsupport::WriteFile("vps_stats.dat", "earlier\r\n");
  imageStore.BisectionSearch = false;
  WriteStatsLog("not written");
  EXPECT_EQ(ReadFile("vps_stats.dat"),
            "earlier\r\n"
            "VPS SESSION START 0.706------------------\r\n"
            "VPS loaded : 0\r\n"
            "BINARY SEARCH WAS OFF\r\n"
            "\r\n"
            "SESSION END---------------------------------\r\n");
}

// P sorts in front, so the first of the two Q entries is index 2; with bisection off the scan
// stops there.
TEST_F(StoreTest, TheScanFindsTheFirstOfEqualNamesWhenBisectionIsOff) {
  imageStore.BisectionSearch = false;
  AddImageEntry("Q", 1, 0, 0, 0);
  AddImageEntry("Q", 2, 0, 0, 0);
  AddImageEntry("P", 3, 0, 0, 0);
  EXPECT_EQ(LocateImage("q"), 2);
  EXPECT_EQ(LocateImage("nothing"), 0);
}

// Inserting from MAX_IMAGES down puts each new name at the front. The 1000 offset keeps every
// number four digits, so text order is number order. P0999 falls before the first entry and P2000
// after the last.
TEST_F(StoreTest, BisectionFindsEveryEntryOfAFullDirectory) {
  for (int i = MAX_IMAGES; i >= 1; --i) AddImageEntry("P" + std::to_string(1000 + i), i, 0, 0, 0);
  for (int i = 1; i <= MAX_IMAGES; ++i) {
    std::int32_t r = LocateImage("p" + std::to_string(1000 + i));
    ASSERT_NE(r, 0) << i;
    EXPECT_EQ(imageStore.Directory[r].X1, i);
  }
  EXPECT_EQ(LocateImage("P0999"), 0);
  EXPECT_EQ(LocateImage("P2000"), 0);
}

// MAX_IMAGES entries fill the directory without a box. The next one is not registered and is
// reported once, in a task-modal box with an exclamation icon.
TEST_F(StoreTest, TheHundredAndTwentyNinthPictureIsRefused) {
  for (int i = 1; i <= MAX_IMAGES; ++i) AddImageEntry("P" + std::to_string(i), 0, 0, 1, 1);
  EXPECT_TRUE(Boxes().empty());
  AddImageEntry("OneTooMany", 0, 0, 1, 1);
  EXPECT_EQ(ImageCount(), MAX_IMAGES);
  EXPECT_EQ(LocateImage("ONETOOMANY"), 0);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0], "Error|Could not add picture OneTooMany, the store holds 128 pictures already");
  EXPECT_EQ(headless::MessageBoxes()[0].flags, static_cast<unsigned>(MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL));
}

// Keys 100 and 101 answer 2348 and 1424, the last column and row the canvas test writes. Key 8
// reads Settings[8], and keys 0 and 9 answer 0 here.
TEST_F(StoreTest, SettingsAndTheCanvasSize) {
  EXPECT_EQ(StoreSetting(100), 2348);
  EXPECT_EQ(StoreSetting(101), 1424);
  imageStore.Settings[8] = 77;
  EXPECT_EQ(StoreSetting(8), 77);
  EXPECT_EQ(StoreSetting(0), 0);
  EXPECT_EQ(StoreSetting(9), 0);
}

// Pixel (x, y) sits at index (x − 1) × STORE_ROWS + y − 1, so (1, 2) is index 1, (2, 1) is index
// STORE_ROWS and (2348, 1424) is the last element.
TEST_F(StoreTest, TheCanvasIsStoredColumnByColumnAndHasEdges) {
  SetStorePixel(1, 2, 5);
  SetStorePixel(2, 1, 6);
  EXPECT_EQ(imageStore.pixels[1], 5u);
  EXPECT_EQ(imageStore.pixels[STORE_ROWS], 6u);
  SetStorePixel(2348, 1424, 7);
  EXPECT_EQ(imageStore.pixels.back(), 7u);
  struct Outside {
    std::int32_t x, y;
  };
  // Writes off the canvas on any side, the int extremes included, are dropped, and reads there
  // answer CLR_INVALID.
  for (const Outside& p : {Outside{0, 1}, {1, 0}, {2349, 1}, {1, 1425}, {INT_MIN, INT_MIN}, {INT_MAX, 5}}) {
    SetStorePixel(p.x, p.y, 9);
    EXPECT_EQ(StorePixel(p.x, p.y), CLR_INVALID) << p.x << "," << p.y;
  }
  // A position one row below the canvas would be the next column's first pixel.
  EXPECT_EQ(StorePixel(2, 1), 6u);
  // None of the dropped writes reached the first pixel either.
  EXPECT_EQ(StorePixel(1, 1), 0u);
}

// Init clears the directory, the canvas and the load origin. The cache name, the transparency key
// and the search method survive it, and the rotation quality reads 2 afterwards.
TEST_F(StoreTest, InitEmptiesTheStoreButKeepsKeyCacheAndMethod) {
  SetTransparentColor(MakeColor(123, 123, 0));
  AddImageEntry("A", 1, 2, 3, 4);
  SetStorePixel(5, 5, 9);
  SetLoadOrigin(7, 8);
  imageStore.BisectionSearch = false;
  InitImageStore();
  EXPECT_EQ(ImageCount(), 0);
  EXPECT_EQ(imageStore.Directory[1].Name, "");
  EXPECT_EQ(StorePixel(5, 5), 0u);
  EXPECT_EQ(LoadOriginX(), 0);
  EXPECT_EQ(LoadOriginY(), 0);
  EXPECT_EQ(imageStore.CacheName, "A");
  EXPECT_TRUE(imageStore.TransparencyOn);
  EXPECT_EQ(TransparentColor(), MakeColor(123, 123, 0));
  EXPECT_FALSE(imageStore.BisectionSearch);
  TransparencyOff();
  EXPECT_FALSE(imageStore.TransparencyOn);
  // This is the version printed in each stats log header.
  EXPECT_EQ(VpsFilesVersion(), "0.706");
  EXPECT_EQ(imageStore.RotationQuality, 2);
}

// Deleting paints black the pixels from X1 + 1 to X2 and from Y1 + 1 to Y2, here columns 2 to 4
// and rows 2 to 3, and leaves the rest white.
TEST_F(StoreTest, DeleteImagePaintsBlackAndRemoves) {
  for (int x = 1; x <= 6; ++x) {
    for (int y = 1; y <= 4; ++y) SetStorePixel(x, y, 0xFFFFFF);
  }
  AddImageEntry("GONE", 1, 1, 4, 3);
  DeleteImage("gone");
  EXPECT_EQ(StorePicture(1, 1, 6, 4, 0xFFFFFF),
            "######\n"
            "#...##\n"
            "#...##\n"
            "######\n");
  EXPECT_EQ(ImageCount(), 0);
  DeleteImage("gone");  // not there: nothing happens
  EXPECT_EQ(StorePixel(1, 1), 0xFFFFFFu);
}

// A failed select returns 0 and keeps the rectangle of KNOWN, so SIZEX still answers 15 − 10 − 1 =
// 4. Removing an unknown name removes nothing.
TEST_F(StoreTest, AnUnknownNameLeavesTheCurrentRectangle) {
  AddImageEntry("KNOWN", 10, 20, 15, 28);
  EXPECT_EQ(SelectImage("known"), 1);
  EXPECT_EQ(SelectImage("unknown"), 0);
  EXPECT_EQ(ImageInfo("unknown", "SIZEX"), 4);
  RemoveImageEntry("unknown");
  EXPECT_EQ(ImageCount(), 1);
}

// INT_MAX − 5 + 10 does not fit in 32 bits, so FAR is refused with a box naming it. INT_MAX − 10 +
// 10 lands exactly on INT_MAX, so NEAR registers.
TEST_F(StoreTest, SizesThatOverflowThirtyTwoBitsAreRefused) {
  SetLoadOrigin(INT_MAX - 5, 0);
  RegisterAtLoadOrigin("FAR", 10, 1);
  EXPECT_EQ(ImageCount(), 0);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].find("FAR"), std::string::npos);
  SetLoadOrigin(INT_MAX - 10, INT_MIN);
  RegisterAtLoadOrigin("NEAR", 10, 0);
  EXPECT_EQ(ImageCount(), 1);
  // Answers that would overflow wrap instead of trapping.
  AddImageEntry("HUGE", INT_MIN, INT_MIN, INT_MAX, INT_MAX);
  // INT_MAX − INT_MIN is 2^32 − 1, which wraps to −1, and one less gives −2.
  EXPECT_EQ(ImageInfo("HUGE", "SIZEX"), -2);
}

}  // namespace
