// Drawing into device contexts: pixels, lines with thin and wide pens, arcs,
// filled rectangles and block transfers.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "gdi.h"

namespace win32::gdi {
namespace {

// A pen's binary raster operation: R2 code − 1 is a truth table whose bit
// (pen << 1 | destination) gives the result bit.
std::uint32_t ApplyRop2(int rop, std::uint32_t pen, std::uint32_t dest) {
  if (rop == R2_COPYPEN) return pen;
  unsigned table = static_cast<unsigned>(rop - 1) & 15u;
  std::uint32_t result = 0;
  if (table & 1u) result |= ~pen & ~dest;
  if (table & 2u) result |= ~pen & dest;
  if (table & 4u) result |= pen & ~dest;
  if (table & 8u) result |= pen & dest;
  return result & 0xFFFFFFu;
}

// Lines with more steps than this are clipped before they are stepped.
constexpr long long kLongLine = 1 << 16;

// Writes one pen pixel with the DC's raster operation; outside is skipped.
struct PenPlotter {
  Bitmap& bitmap;
  std::uint32_t pixel;
  int rop;
  void operator()(int x, int y) const {
    if (x < 0 || y < 0 || x >= bitmap.width || y >= bitmap.height) return;
    std::uint32_t& p = bitmap.pixels[static_cast<std::size_t>(y) * bitmap.width + x];
    p = ApplyRop2(rop, pixel, p);
  }
};

// n + 1 points from a to b, point k at a + k (b − a) / n rounded.
long long Along(long long a, long long b, long long k, long long n) {
  long long d = (b - a) * k;
  return a + (d >= 0 ? (d + n / 2) / n : -((-d + n / 2) / n));
}

// A line far longer than any bitmap: only the steps whose main coordinate
// falls inside the bitmap are visited.
void LongLine(const PenPlotter& plot, int x0, int y0, int x1, int y1) {
  long long dx = static_cast<long long>(x1) - x0, dy = static_cast<long long>(y1) - y0;
  bool alongX = std::llabs(dx) >= std::llabs(dy);
  long long n = alongX ? std::llabs(dx) : std::llabs(dy);
  long long start = alongX ? x0 : y0, step = (alongX ? dx : dy) > 0 ? 1 : -1;
  long long limit = alongX ? plot.bitmap.width : plot.bitmap.height;
  // The main coordinate is start + step · k; keep it within [−1, limit].
  long long k0 = step > 0 ? -1 - start : start - limit;
  long long k1 = step > 0 ? limit - start : start + 1;
  for (long long k = std::max(0LL, k0); k < std::min(n, k1 + 1); ++k) {
    plot(static_cast<int>(Along(x0, x1, k, n)), static_cast<int>(Along(y0, y1, k, n)));
  }
}

// A one-pixel line from (x0, y0) to (x1, y1), the end point left out.
void ThinLine(const PenPlotter& plot, int x0, int y0, int x1, int y1) {
  long long dx = std::llabs(static_cast<long long>(x1) - x0);
  long long dy = -std::llabs(static_cast<long long>(y1) - y0);
  int sx = x0 < x1 ? 1 : -1;
  int sy = y0 < y1 ? 1 : -1;
  if (dy == 0 && plot.rop == R2_COPYPEN) {  // horizontal: one span
    int from = sx > 0 ? x0 : x1 + 1;
    int to = sx > 0 ? x1 : x0 + 1;
    FillPixels(plot.bitmap, from, y0, to, y0 + 1, plot.pixel);
    return;
  }
  if (std::max(dx, -dy) > kLongLine) {
    LongLine(plot, x0, y0, x1, y1);
    return;
  }
  long long err = dx + dy;
  while (x0 != x1 || y0 != y1) {
    plot(x0, y0);
    long long e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

// A coordinate of a bounding box, held to the pixels 0 … size − 1.
int ClampToBitmap(double v, int size) { return static_cast<int>(std::clamp(v, 0.0, size - 1.0)); }

// A line of a wide pen, as GDI draws geometric pens: round ends, end point
// included. Every pixel whose point lies within width / 2 of the segment is
// covered; for even widths the segment sits half a pixel up and left, so
// that a line of width w covers exactly w rows or columns.
void WideLine(const PenPlotter& plot, int x0, int y0, int x1, int y1, int width) {
  double shift = width % 2 == 0 ? -0.5 : 0.0;
  double ax = x0 + shift, ay = y0 + shift, bx = x1 + shift, by = y1 + shift;
  double r = width / 2.0;
  double vx = bx - ax, vy = by - ay;
  double length2 = vx * vx + vy * vy;
  int left = ClampToBitmap(std::floor(std::min(ax, bx) - r), plot.bitmap.width);
  int right = ClampToBitmap(std::ceil(std::max(ax, bx) + r), plot.bitmap.width);
  int top = ClampToBitmap(std::floor(std::min(ay, by) - r), plot.bitmap.height);
  int bottom = ClampToBitmap(std::ceil(std::max(ay, by) + r), plot.bitmap.height);
  // A level line copied onto the pixels (a screen cleared by one very wide
  // line is one) covers, on every row well inside its width, every pixel
  // strictly between its ends: those are filled as one span, and only the
  // round ends and the edge rows are tested pixel by pixel.
  const bool level = vy == 0 && plot.rop == R2_COPYPEN;
  const int spanLeft = level ? std::max(left, static_cast<int>(std::floor(std::min(ax, bx))) + 1) : 0;
  const int spanRight = level ? std::min(right, static_cast<int>(std::ceil(std::max(ax, bx))) - 1) : -1;
  for (int y = top; y <= bottom; ++y) {
    const double rowOffset = y - ay;
    const bool spanned = level && spanLeft <= spanRight && rowOffset * rowOffset < r * r - 0.25;
    if (spanned) FillPixels(plot.bitmap, spanLeft, y, spanRight + 1, y + 1, plot.pixel);
    for (int x = left; x <= right; ++x) {
      if (spanned && x == spanLeft) x = spanRight + 1;
      if (x > right) break;
      double px = x - ax, py = y - ay;
      double t = length2 > 0 ? std::clamp((px * vx + py * vy) / length2, 0.0, 1.0) : 0.0;
      double ex = px - t * vx, ey = py - t * vy;
      if (ex * ex + ey * ey <= r * r) plot(x, y);
    }
  }
}

void PenLine(DC& dc, int x0, int y0, int x1, int y1) {
  if (dc.pen == nullptr || dc.pen->style == PS_NULL || dc.bitmap == nullptr) return;
  if (dc.rop2 == R2_NOP) return;
  PenPlotter plot{*dc.bitmap, PixelOf(dc.pen->colour), dc.rop2};
  if (dc.pen->width <= 1) {
    ThinLine(plot, x0, y0, x1, y1);
  } else {
    WideLine(plot, x0, y0, x1, y1, dc.pen->width);
  }
  dc.bitmap->changed = true;
}

// Whether the direction (dx, dy) (y down) lies on the counter-clockwise arc
// from the start direction to the end direction; equal directions: the whole
// ellipse.
struct ArcRange {
  double start, sweep;
  bool full;
  bool Contains(double dx, double dy) const {
    if (full) return true;
    double a = std::atan2(-dy, dx) - start;
    while (a < 0) a += 2 * M_PI;
    return a <= sweep + 1e-9;
  }
};

ArcRange RangeOf(double cx, double cy, int xs, int ys, int xe, int ye) {
  double start = std::atan2(-(ys - cy), xs - cx);
  double end = std::atan2(-(ye - cy), xe - cx);
  double sweep = end - start;
  while (sweep < 0) sweep += 2 * M_PI;
  return {start, sweep, sweep < 1e-9};
}

// The one-pixel outline of a circle with a whole-numbered centre (midpoint
// algorithm, every point once).
void ThinCircle(const PenPlotter& plot, int cx, int cy, int r, const ArcRange& range) {
  std::vector<std::pair<int, int>> points;
  int x = r, y = 0, err = 1 - r;
  while (x >= y) {
    const int octants[8][2] = {{x, y}, {y, x}, {-y, x}, {-x, y}, {-x, -y}, {-y, -x}, {y, -x}, {x, -y}};
    for (const auto& o : octants) points.emplace_back(o[0], o[1]);
    ++y;
    if (err < 0) {
      err += 2 * y + 1;
    } else {
      --x;
      err += 2 * (y - x) + 1;
    }
  }
  std::sort(points.begin(), points.end());
  points.erase(std::unique(points.begin(), points.end()), points.end());
  for (const auto& p : points) {
    if (range.Contains(p.first, p.second)) plot(cx + p.first, cy + p.second);
  }
}

// The one-pixel outline of any ellipse: every column and every row of the
// box meets the outline in its rounded points.
void ThinEllipse(const PenPlotter& plot, double cx, double cy, double rx, double ry,
                 const ArcRange& range) {
  std::vector<std::pair<int, int>> points;
  auto add = [&](double x, double y) {  // far outside stays outside, as an int
    points.emplace_back(static_cast<int>(std::lround(std::clamp(x, -2.0, 1e8))),
                        static_cast<int>(std::lround(std::clamp(y, -2.0, 1e8))));
  };
  // Only columns and rows of the bitmap (and one beyond) are visited.
  double left = std::max(std::ceil(cx - rx), -1.0), right = std::min(cx + rx, double(plot.bitmap.width));
  double top = std::max(std::ceil(cy - ry), -1.0), bottom = std::min(cy + ry, double(plot.bitmap.height));
  for (int x = static_cast<int>(left); x <= right; ++x) {
    double u = rx > 0 ? (x - cx) / rx : 0;
    double h = ry * std::sqrt(std::max(0.0, 1 - u * u));
    add(x, cy - h);
    add(x, cy + h);
  }
  for (int y = static_cast<int>(top); y <= bottom; ++y) {
    double v = ry > 0 ? (y - cy) / ry : 0;
    double w = rx * std::sqrt(std::max(0.0, 1 - v * v));
    add(cx - w, y);
    add(cx + w, y);
  }
  std::sort(points.begin(), points.end());
  points.erase(std::unique(points.begin(), points.end()), points.end());
  for (const auto& p : points) {
    if (range.Contains(p.first - cx, p.second - cy)) plot(p.first, p.second);
  }
}

// A wide pen's outline: the pixels between the ellipse shrunk and grown by
// half the pen width (inner edge left out, outer edge included).
void WideEllipse(const PenPlotter& plot, double cx, double cy, double rx, double ry, int width,
                 const ArcRange& range) {
  double half = width / 2.0;
  double ox = rx + half, oy = ry + half, ix = rx - half, iy = ry - half;
  int left = ClampToBitmap(std::floor(cx - ox), plot.bitmap.width);
  int right = ClampToBitmap(std::ceil(cx + ox), plot.bitmap.width);
  int top = ClampToBitmap(std::floor(cy - oy), plot.bitmap.height);
  int bottom = ClampToBitmap(std::ceil(cy + oy), plot.bitmap.height);
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      double dx = x - cx, dy = y - cy;
      bool inOuter = (dx * dx) / (ox * ox) + (dy * dy) / (oy * oy) <= 1.0;
      bool inInner = ix > 0 && iy > 0 && (dx * dx) / (ix * ix) + (dy * dy) / (iy * iy) < 1.0;
      if (inOuter && !inInner && range.Contains(dx, dy)) plot(x, y);
    }
  }
}

enum class SourceUse { None, Copy, Op };

// Combines source and destination pixels by a ternary raster operation that
// does not use the brush.
bool BlitOp(DWORD rop, std::uint32_t s, std::uint32_t d, std::uint32_t* out) {
  switch (rop) {
    case SRCCOPY: *out = s; return true;
    case SRCPAINT: *out = s | d; return true;
    case SRCAND: *out = s & d; return true;
    case SRCINVERT: *out = (s ^ d) & 0xFFFFFFu; return true;
    case NOTSRCCOPY: *out = ~s & 0xFFFFFFu; return true;
    case DSTINVERT: *out = ~d & 0xFFFFFFu; return true;
    case BLACKNESS: *out = 0; return true;
    case WHITENESS: *out = 0xFFFFFFu; return true;
    default: return false;
  }
}

bool UsesSource(DWORD rop) { return rop != DSTINVERT && rop != BLACKNESS && rop != WHITENESS; }

}  // namespace
}  // namespace win32::gdi

using namespace win32::gdi;

COLORREF WINAPI SetPixel(HDC handle, int x, int y, COLORREF colour) {
  DC* dc = AsDC(handle);
  if (dc == nullptr || dc->bitmap == nullptr) return CLR_INVALID;
  Bitmap& b = *dc->bitmap;
  if (x < 0 || y < 0 || x >= b.width || y >= b.height) return CLR_INVALID;
  b.pixels[static_cast<std::size_t>(y) * b.width + x] = PixelOf(colour);
  b.changed = true;
  return colour & 0xFFFFFFu;
}

BOOL WINAPI SetPixelV(HDC handle, int x, int y, COLORREF colour) {
  return SetPixel(handle, x, y, colour) != CLR_INVALID;
}

COLORREF WINAPI GetPixel(HDC handle, int x, int y) {
  DC* dc = AsDC(handle);
  if (dc == nullptr || dc->bitmap == nullptr) return CLR_INVALID;
  const Bitmap& b = *dc->bitmap;
  if (x < 0 || y < 0 || x >= b.width || y >= b.height) return CLR_INVALID;
  return ColourOf(b.pixels[static_cast<std::size_t>(y) * b.width + x]);
}

BOOL WINAPI MoveToEx(HDC handle, int x, int y, LPPOINT previous) {
  DC* dc = AsDC(handle);
  if (dc == nullptr) return FALSE;
  if (previous != nullptr) *previous = dc->position;
  dc->position = {x, y};
  return TRUE;
}

BOOL WINAPI LineTo(HDC handle, int x, int y) {
  DC* dc = AsDC(handle);
  if (dc == nullptr) return FALSE;
  PenLine(*dc, dc->position.x, dc->position.y, x, y);
  dc->position = {x, y};
  return TRUE;
}

BOOL WINAPI Arc(HDC handle, int left, int top, int right, int bottom, int xStart, int yStart,
                int xEnd, int yEnd) {
  DC* dc = AsDC(handle);
  if (dc == nullptr) return FALSE;
  if (dc->pen == nullptr || dc->pen->style == PS_NULL || dc->bitmap == nullptr || dc->rop2 == R2_NOP) {
    return TRUE;
  }
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  // In double: the sums and differences of far-off corners overflow an int.
  double cx = (double(left) + right) / 2.0, cy = (double(top) + bottom) / 2.0;
  double rx = (double(right) - left) / 2.0, ry = (double(bottom) - top) / 2.0;
  ArcRange range = RangeOf(cx, cy, xStart, yStart, xEnd, yEnd);
  PenPlotter plot{*dc->bitmap, PixelOf(dc->pen->colour), dc->rop2};
  if (dc->pen->width > 1) {
    WideEllipse(plot, cx, cy, rx, ry, dc->pen->width, range);
  } else if (rx == ry && rx <= 4096 && cx == std::floor(cx) && cy == std::floor(cy)) {
    ThinCircle(plot, static_cast<int>(cx), static_cast<int>(cy), static_cast<int>(rx), range);
  } else {
    ThinEllipse(plot, cx, cy, rx, ry, range);
  }
  dc->bitmap->changed = true;
  return TRUE;
}

int WINAPI SetROP2(HDC handle, int mode) {
  DC* dc = AsDC(handle);
  if (dc == nullptr || mode < R2_BLACK || mode > R2_WHITE) return 0;
  int previous = dc->rop2;
  dc->rop2 = mode;
  return previous;
}

int WINAPI GetROP2(HDC handle) {
  DC* dc = AsDC(handle);
  return dc == nullptr ? 0 : dc->rop2;
}

int WINAPI FillRect(HDC handle, LPCRECT rect, HBRUSH brushHandle) {
  DC* dc = AsDC(handle);
  auto* brush = As<Brush>(brushHandle, Kind::Brush);
  if (dc == nullptr || rect == nullptr || brush == nullptr) return 0;
  if (brush->hollow || dc->bitmap == nullptr) return 1;
  FillPixels(*dc->bitmap, rect->left, rect->top, rect->right, rect->bottom, PixelOf(brush->colour));
  return 1;
}

BOOL WINAPI BitBlt(HDC destHandle, int x, int y, int width, int height, HDC sourceHandle,
                   int xSource, int ySource, DWORD rop) {
  DC* dest = AsDC(destHandle);
  if (dest == nullptr || dest->bitmap == nullptr) return FALSE;
  std::uint32_t probe;
  if (!BlitOp(rop, 0, 0, &probe)) return FALSE;
  DC* source = nullptr;
  if (UsesSource(rop)) {
    source = AsDC(sourceHandle);
    if (source == nullptr || source->bitmap == nullptr) return FALSE;
  }
  Bitmap& d = *dest->bitmap;
  if (width <= 0 || height <= 0) return TRUE;
  // Clip against the destination, then against the source, moving both sides.
  auto clip = [&](int& at, int& other, int& extent, int limit) {
    if (at < 0) {
      other -= at;
      extent += at;
      at = 0;
    }
    if (at + extent > limit) extent = limit - at;
  };
  clip(x, xSource, width, d.width);
  clip(y, ySource, height, d.height);
  if (source != nullptr) {
    clip(xSource, x, width, source->bitmap->width);
    clip(ySource, y, height, source->bitmap->height);
  }
  if (width <= 0 || height <= 0) return TRUE;
  if (source == nullptr) {
    for (int row = 0; row < height; ++row) {
      std::uint32_t* out = d.pixels + static_cast<std::size_t>(y + row) * d.width + x;
      for (int col = 0; col < width; ++col) BlitOp(rop, 0, out[col], &out[col]);
    }
    d.changed = true;
    return TRUE;
  }
  const Bitmap& s = *source->bitmap;
  bool overlapping = &s == &d && y > ySource;  // copy bottom-up so rows are read before written
  std::vector<std::uint32_t> rowCopy(static_cast<std::size_t>(width));
  for (int i = 0; i < height; ++i) {
    int row = overlapping ? height - 1 - i : i;
    const std::uint32_t* in = s.pixels + static_cast<std::size_t>(ySource + row) * s.width + xSource;
    std::uint32_t* out = d.pixels + static_cast<std::size_t>(y + row) * d.width + x;
    if (rop == SRCCOPY) {
      std::memmove(out, in, static_cast<std::size_t>(width) * 4);
      continue;
    }
    std::memcpy(rowCopy.data(), in, static_cast<std::size_t>(width) * 4);
    for (int col = 0; col < width; ++col) BlitOp(rop, rowCopy[col], out[col], &out[col]);
  }
  d.changed = true;
  return TRUE;
}
