// A fresh store, fresh workspaces, a 320 × 250 headless window and a scratch
// working folder for every test, and readers of what the window and the
// message boxes show.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TempDir.h"
#include "bmpico.h"
#include "graphics.h"
#include "store.h"
#include "testapi.h"
#include "vps.h"

namespace imagetest {

class ImageTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The boxes shown so far as "caption|text".
  static std::vector<std::string> Boxes();
  // The window pixel at (x, y) as a colour.
  static COLORREF WindowPixel(int x, int y);
  // Rows of the store rectangle [x1..x2] × [y1..y2], one character per pixel:
  // '#' for the colour, '.' for any other.
  static std::string StorePicture(int x1, int y1, int x2, int y2, COLORREF colour);

  // LoadVps of a file holding the text.
  static void LoadVpsText(const std::string& name, const std::string& text);

  // A fresh 320 × 250 window and no boxes, as at the start of a test.
  static void FreshWindow();
  // The window's pixels, 0x00RRGGBB.
  static std::vector<std::uint32_t> Window();
  // Rows of the window rectangle [x1..x2] × [y1..y2]: '#' for the colour,
  // '.' for any other.
  static std::string WindowPicture(int x1, int y1, int x2, int y2, COLORREF colour);
  // A w × h picture at store origin (ox, oy) whose pixel (i, j) is
  // colourOf(i, j), registered as name.
  template <typename ColourOf>
  static void MakePicture(const std::string& name, int ox, int oy, int w, int h, ColourOf colourOf) {
    for (int i = 1; i <= w; ++i) {
      for (int j = 1; j <= h; ++j) SetStorePixel(ox + i, oy + j, colourOf(i, j));
    }
    AddImageEntry(name, ox, oy, ox + w, oy + h);
  }
  static void MakeFlat(const std::string& name, int ox, int oy, int w, int h, COLORREF colour) {
    MakePicture(name, ox, oy, w, h, [colour](int, int) { return colour; });
  }

  testsupport::TempDir folder;
};

// Byte strings of little-endian fields.
std::string Le16(unsigned value);
std::string Le32(std::uint32_t value);

// A 24- or 32-bit bitmap file of the picture, rows given top first as colours;
// the pixel data at offset (54 or more); bottom-up unless topDown.
std::string BmpBytes(const std::vector<std::vector<COLORREF>>& rows, int bitCount = 24, std::uint32_t offset = 54,
                     bool topDown = false, unsigned char filler = 0xEE);
// A bitmap file header and info header only.
std::string BmpHeaderBytes(std::int32_t width, std::int32_t height, int bitCount, std::uint32_t compression);

}  // namespace imagetest
