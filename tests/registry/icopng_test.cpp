// Icons as PNG for the desktop: the shipped icons' pictures, the
// transparency mask of pictures without alpha, and damaged files.
#include <gtest/gtest.h>

#include <png.h>

#include <string>
#include <vector>

#include "TempDir.h"
#include "icopng.h"

namespace {

using win32::registry::IconPngs;

// Decodes png to 8-bit RGBA with libpng's simplified API; an empty result means it could not be
// read, was not side × side, or failed partway, so callers test emptiness alone.
std::vector<unsigned char> Decoded(const std::string& png, int side) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  std::vector<unsigned char> rgba;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return rgba;
  image.format = PNG_FORMAT_RGBA;
  if (static_cast<int>(image.width) != side || static_cast<int>(image.height) != side) return rgba;
  rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) rgba.clear();
  return rgba;
}

std::string Le(unsigned value, int size) {
  std::string bytes;
  for (int i = 0; i < size; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
  return bytes;
}

// A 2 × 2 icon of 24-bit colours; the mask makes the top-left pixel clear.
std::string TwoByTwoWithMask() {
  // A 40-byte header with width 2 and height 4, because an icon's bitmap counts its colour rows
  // and its mask rows together, then one plane, 24 bits, and 24 zero bytes for the header's
  // remaining fields.
  std::string bitmap = Le(40, 4) + Le(2, 4) + Le(4, 4) + Le(1, 2) + Le(24, 2) + std::string(24, '\0');
  // Rows bottom-up, blue-green-red, each padded to 4 bytes.
  bitmap += std::string("\x01\x02\x03\x04\x05\x06", 6) + std::string(2, '\0');
  bitmap += std::string("\x10\x20\x30\x40\x50\x60", 6) + std::string(2, '\0');
  bitmap += Le(0, 4) + Le(0x80, 4);  // mask rows bottom-up: top row's first pixel clear
  std::string ico = Le(0, 2) + Le(1, 2) + Le(1, 2);
  // One 16-byte directory entry: 2 × 2, the bitmap's size, and offset 22, which is the 6-byte file
  // header plus this entry.
  ico += std::string("\x02\x02\x00\x00", 4) + Le(1, 2) + Le(24, 2) + Le(static_cast<unsigned>(bitmap.size()), 4) + Le(22, 4);
  return ico + bitmap;
}

TEST(IconPngs, TheShippedIconsGiveOneTruePngPerSize) {
  for (const char* name : {"vrp.ico", "vrjob.ico"}) {
    SCOPED_TRACE(name);
    auto pngs = IconPngs(testsupport::ReadFile(std::string(RESOURCES_DIR) + "/" + name));
    for (int side : {16, 24, 32, 48, 64}) {
      ASSERT_EQ(pngs.count(side), 1u) << side;
      std::vector<unsigned char> rgba = Decoded(pngs[side], side);
      ASSERT_FALSE(rgba.empty()) << side;
      // Transparent corners, an opaque middle.
      EXPECT_EQ(rgba[3], 0) << side;
      // The centre pixel's alpha: for side 16 the index is (8 × 16 + 8) × 4 + 3 = 547.
      EXPECT_EQ(rgba[(side / 2 * side + side / 2) * 4 + 3], 255) << side;
    }
  }
}

TEST(IconPngs, AMaskMakesPixelsOfAPictureWithoutAlphaClear) {
  auto pngs = IconPngs(TwoByTwoWithMask());
  ASSERT_EQ(pngs.count(2), 1u);
  std::vector<unsigned char> rgba = Decoded(pngs[2], 2);
  ASSERT_EQ(rgba.size(), 16u);
  const std::vector<unsigned char> expected = {0x30, 0x20, 0x10, 0,    0x60, 0x50, 0x40, 255,
                                               0x03, 0x02, 0x01, 255,  0x06, 0x05, 0x04, 255};
  EXPECT_EQ(rgba, expected);
}

TEST(IconPngs, DamagedFilesGiveNoPictureOrWholeOnes) {
  std::string ico = testsupport::ReadFile(std::string(RESOURCES_DIR) + "/vrp.ico");
  // Cuts the file at every 997th byte; each cut file may yield only pictures that decode whole.
  for (std::size_t length = 0; length < ico.size(); length += 997) {
    for (const auto& [side, png] : IconPngs(ico.substr(0, length))) {
      EXPECT_FALSE(Decoded(png, side).empty()) << length << " " << side;
    }
  }
  std::string wrongSize = TwoByTwoWithMask();
  // Byte 14 is the low byte of the directory entry's size field, which starts 8 bytes into the
  // entry after the 6-byte header.
  wrongSize[6 + 8] = '\x7F';  // more bytes than the file holds
  EXPECT_TRUE(IconPngs(wrongSize).empty());
  std::string paletted = TwoByTwoWithMask();
  // Byte 36 is the bit count, 14 bytes into the bitmap header at 22; 8 bits per pixel means a
  // paletted picture, and the test expects no pictures at all.
  paletted[22 + 14] = 8;
  EXPECT_TRUE(IconPngs(paletted).empty());
}

}  // namespace
