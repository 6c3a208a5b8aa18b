// A memory device context over a bitmap of its own, and a picture of its
// pixels as text, for pixel-exact assertions.
#pragma once

#include <string>

#include "windows.h"

namespace testsupport {

class Canvas {
 public:
  Canvas(int width, int height, COLORREF background = RGB(255, 255, 255));
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  HDC dc() const { return dc_; }
  // Rows of the rectangle [left, right) × [top, bottom), one character per
  // pixel: '#' for the colour, '.' for the background, '?' for others; rows
  // end in '\n'.
  std::string Picture(int left, int top, int right, int bottom, COLORREF colour) const;
  int Count(COLORREF colour) const;  // pixels of that colour in the whole bitmap

 private:
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ previous_;
  int width_, height_;
  COLORREF background_;
};

}  // namespace testsupport
