/*
 * Owns a memory device context over its own bitmap, which is filled with the background when made;
 * the destructor selects the DC's earlier object back before deleting the bitmap and the DC.
 * Picture and Count read pixels back with GetPixel.
 */
#include "Canvas.h"

namespace testsupport {

Canvas::Canvas(int width, int height, COLORREF background)
    : dc_(CreateCompatibleDC(nullptr)),
      bitmap_(CreateCompatibleBitmap(dc_, width, height)),
      previous_(SelectObject(dc_, bitmap_)),
      width_(width),
      height_(height),
      background_(background) {
  HBRUSH brush = CreateSolidBrush(background);
  RECT all{0, 0, width, height};
  FillRect(dc_, &all, brush);
  DeleteObject(brush);
}

Canvas::~Canvas() {
  SelectObject(dc_, previous_);
  DeleteObject(bitmap_);
  DeleteDC(dc_);
}

// A pixel off the bitmap reads as CLR_INVALID and shows as '?'; if colour equals the background,
// '#' wins because it is tested first.
std::string Canvas::Picture(int left, int top, int right, int bottom, COLORREF colour) const {
  std::string picture;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      COLORREF p = GetPixel(dc_, x, y);
      picture += p == colour ? '#' : p == background_ ? '.' : '?';
    }
    picture += '\n';
  }
  return picture;
}

int Canvas::Count(COLORREF colour) const {
  int count = 0;
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) count += GetPixel(dc_, x, y) == colour ? 1 : 0;
  }
  return count;
}

}  // namespace testsupport
