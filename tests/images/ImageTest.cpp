/*
 * Shared helpers for the image tests: the fixture's setup and teardown, readers of the window and
 * the store, and builders of bitmap file bytes. SetUp clears the image store and the picture
 * workspaces, then opens a fresh headless window. TearDown clears the store, the headless state
 * and the window state again. The picture readers turn a rectangle into rows of '#' and '.' so a
 * test can compare a shape as one string. Le16 and Le32 make little-endian fields, which
 * BmpHeaderBytes and BmpBytes put together into a 54-byte header followed by padded pixel rows.
 */
#include "ImageTest.h"

namespace imagetest {

void ImageTest::SetUp() {
  ResetImageStore();
  ResetPictureWorkspaces();
  FreshWindow();
}

void ImageTest::FreshWindow() {
  // The headless reset comes before the window-state reset and the open. A failed ASSERT_TRUE
  // returns only from this helper, not from the calling test.
  headless::Reset();
  ResetWindowState();
  ASSERT_TRUE(OpenMainWindow("VorelPackTool", 320, 250, 0));
}

std::vector<std::uint32_t> ImageTest::Window() {
  // The width and height are written here but thrown away; callers get only the flat pixel list.
  int w = 0, h = 0;
  return headless::WindowPixels(&w, &h);
}

std::string ImageTest::WindowPicture(int x1, int y1, int x2, int y2, COLORREF colour) {
  std::string rows;
  // Both bounds are inclusive: x1 = 2 and x2 = 4 give three characters and a newline on each row.
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) rows += WindowPixel(x, y) == colour ? '#' : '.';
    rows += '\n';
  }
  return rows;
}

void ImageTest::TearDown() {
  ResetImageStore();
  headless::Reset();
  ResetWindowState();
}

std::vector<std::string> ImageTest::Boxes() {
  std::vector<std::string> shown;
  for (const headless::MessageBoxRecord& box : headless::MessageBoxes()) shown.push_back(box.caption + "|" + box.text);
  return shown;
}

COLORREF ImageTest::WindowPixel(int x, int y) { return GetPixelColor(x, y); }

std::string ImageTest::StorePicture(int x1, int y1, int x2, int y2, COLORREF colour) {
  std::string rows;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) rows += StorePixel(x, y) == colour ? '#' : '.';
    rows += '\n';
  }
  return rows;
}

void ImageTest::LoadVpsText(const std::string& name, const std::string& text) {
  LoadVpsBytes(name, reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

// The low byte comes first and bits above 16 are dropped: 0x1234 becomes the bytes 34 12.
std::string Le16(unsigned value) {
  return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

std::string Le32(std::uint32_t value) { return Le16(value & 0xFFFF) + Le16(value >> 16); }

std::string BmpHeaderBytes(std::int32_t width, std::int32_t height, int bitCount, std::uint32_t compression) {
  // The file size and reserved fields stay 0. The data offset is 54, which is the 14-byte file
  // header plus the 40-byte info header.
  std::string bytes = "BM" + Le32(0) + Le32(0) + Le32(54);
  bytes += Le32(40) + Le32(static_cast<std::uint32_t>(width)) + Le32(static_cast<std::uint32_t>(height));
  bytes += Le16(1) + Le16(static_cast<unsigned>(bitCount)) + Le32(compression);
  // Image size, the two resolutions, colours used and important colours are all zero.
  bytes += Le32(0) + Le32(0) + Le32(0) + Le32(0) + Le32(0);
  return bytes;
}

std::string BmpBytes(const std::vector<std::vector<COLORREF>>& rows, int bitCount, std::uint32_t offset, bool topDown,
                     unsigned char filler) {
  // The width comes from the first row; no rows gives a 0 × 0 header.
  auto width = static_cast<std::int32_t>(rows.empty() ? 0 : rows[0].size());
  auto height = static_cast<std::int32_t>(rows.size());
  std::string bytes = BmpHeaderBytes(width, topDown ? -height : height, bitCount, 0);
  // Bytes 10–13 hold the data offset. Any gap between byte 54 and the offset is filled with 0x55,
  // so offset must be at least 54.
  bytes.replace(10, 4, Le32(offset));
  bytes.append(offset - 54, '\x55');
  for (int r = 0; r < height; ++r) {
    // A bottom-up file stores the last picture row first.
    const std::vector<COLORREF>& row = rows[static_cast<std::size_t>(topDown ? r : height - 1 - r)];
    std::string line;
    for (COLORREF c : row) {
      // Pixels are stored blue, green, red. 32-bit pixels add a fourth byte, 0x7F.
      line += {static_cast<char>(GetBValue(c)), static_cast<char>(GetGValue(c)), static_cast<char>(GetRValue(c))};
      if (bitCount == 32) line += '\x7F';
    }
    while (line.size() % 4 != 0) line += static_cast<char>(filler);
    bytes += line;
  }
  return bytes;
}

}  // namespace imagetest
