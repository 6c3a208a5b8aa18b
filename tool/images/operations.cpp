// Image operations on the store's pictures.
#include "operations.h"

#include <algorithm>
#include <cmath>

#include "graphics.h"
#include "words.h"

namespace {

ImageStore& st = imageStore;

constexpr double kPi = 3.14159265358979323846;

// The current rectangle: store columns x1 + 1 .. x1 + w, rows y1 + 1 .. y1 + h.
struct Picture {
  // Widths and heights are 64-bit so that CurX2 − CurX1 + 1 cannot overflow for any 32-bit
  // corners.
  std::int64_t x1, y1, w, h;
};

Picture Current() {
  return {st.CurX1, st.CurY1, std::int64_t{st.CurX2} - st.CurX1 + 1, std::int64_t{st.CurY2} - st.CurY1 + 1};
}

// Reads off the canvas answer CLR_INVALID and writes off it are dropped, so callers may pass any
// position.
COLORREF Get(std::int64_t x, std::int64_t y) { return InCanvas(x, y) ? st.pixels[CanvasIndex(x, y)] : CLR_INVALID; }

void Put(std::int64_t x, std::int64_t y, COLORREF colour) {
  if (InCanvas(x, y)) st.pixels[CanvasIndex(x, y)] = colour;
}

// Nearest integer, halves to the even neighbour.
double RoundHalfEven(double value) { return std::nearbyint(value); }

// The mean colour of a store rectangle given in 64 bits; a position outside
// the canvas counts as its read-back value, all bits set.
COLORREF MeanColour(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2) {
  // An empty or inverted rectangle gives black.
  if (x2 < x1 || y2 < y1) return 0;
  std::uint64_t sums[3] = {0, 0, 0};
  std::uint64_t inside = 0;
  // The loops visit only the part on the canvas; the rest is added below as outside pixels worth
  // 255 in each channel.
  std::int64_t fromX = std::max<std::int64_t>(x1, 1), toX = std::min<std::int64_t>(x2, STORE_COLUMNS);
  std::int64_t fromY = std::max<std::int64_t>(y1, 1), toY = std::min<std::int64_t>(y2, STORE_ROWS);
  for (std::int64_t i = fromX; i <= toX; ++i) {
    for (std::int64_t j = fromY; j <= toY; ++j) {
      COLORREF c = st.pixels[CanvasIndex(i, j)];
      sums[0] += ColorRed(c);
      sums[1] += ColorGreen(c);
      sums[2] += ColorBlue(c);
      ++inside;
    }
  }
  // The pixel count is taken in 128 bits because two 64-bit extents can overflow 64 bits. Example:
  // columns 0 .. 1 of row 1, with pixel (1, 1) at red 100, give red (100 + 255) / 2 = 177.
  unsigned __int128 count = static_cast<unsigned __int128>(x2 - x1 + 1) * static_cast<std::uint64_t>(y2 - y1 + 1);
  unsigned __int128 outside = count - inside;
  auto mean = [&](std::uint64_t sum) { return static_cast<std::int32_t>((sum + 255 * outside) / count); };
  return MakeColor(mean(sums[0]), mean(sums[1]), mean(sums[2]));
}

void PlotOnWindow(double x, double y, COLORREF colour) {
  constexpr double lowest = -2147483648.0, highest = 2147483647.0;
  // Positions beyond the 32-bit range are skipped, since converting them to int32 is undefined.
  if (x < lowest || x > highest || y < lowest || y > highest) return;
  PutPixel(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), colour);
}

std::int32_t Channel(std::int64_t first, std::int64_t second, std::int64_t percent) {
  // Percent 0 gives first and 100 gives second; each term is truncated on its own, so first 200,
  // second 100 and percent 30 give 140 + 30 = 170.
  return Wrap32((100 - percent) * first / 100 + second * percent / 100);
}

void FlipColumns(const Picture& p) {
  // Column c swaps with column w + 1 − c up to the middle; with w = 5 that is 1 with 5 and 2 with
  // 4, and column 3 stays.
  for (std::int64_t c = 1; c <= p.w / 2; ++c) {
    for (std::int64_t j = 1; j <= p.h; ++j) {
      COLORREF left = Get(p.x1 + c, p.y1 + j);
      Put(p.x1 + c, p.y1 + j, Get(p.x1 + p.w + 1 - c, p.y1 + j));
      Put(p.x1 + p.w + 1 - c, p.y1 + j, left);
    }
  }
}

void FlipRows(const Picture& p) {
  for (std::int64_t i = 1; i <= p.w; ++i) {
    // The same swap as FlipColumns, applied to rows.
    for (std::int64_t r = 1; r <= p.h / 2; ++r) {
      COLORREF top = Get(p.x1 + i, p.y1 + r);
      Put(p.x1 + i, p.y1 + r, Get(p.x1 + i, p.y1 + p.h + 1 - r));
      Put(p.x1 + i, p.y1 + p.h + 1 - r, top);
    }
  }
}

}  // namespace

void CopyImage(const std::string& source, const std::string& newName, std::int32_t x, std::int32_t y) {
  if (SelectImage(source) == 0 || RefuseWhenDirectoryFull(newName)) return;
  Picture p = Current();
  // Only where both the source and the copy lie on the canvas; in the order
  // of the columns and rows, so that an overlapping copy reads what it wrote.
  std::int64_t firstI = std::max<std::int64_t>({1, 1 - p.x1, 1 - std::int64_t{x}});
  // The ranges keep both p.x1 + i and x + i within 1 .. STORE_COLUMNS (rows likewise), so a copy
  // partly off the canvas copies only its part on it.
  std::int64_t lastI = std::min<std::int64_t>({p.w, STORE_COLUMNS - p.x1, STORE_COLUMNS - std::int64_t{x}});
  std::int64_t firstJ = std::max<std::int64_t>({1, 1 - p.y1, 1 - std::int64_t{y}});
  std::int64_t lastJ = std::min<std::int64_t>({p.h, STORE_ROWS - p.y1, STORE_ROWS - std::int64_t{y}});
  for (std::int64_t i = firstI; i <= lastI; ++i) {
    for (std::int64_t j = firstJ; j <= lastJ; ++j) {
      st.pixels[CanvasIndex(x + i, y + j)] = st.pixels[CanvasIndex(p.x1 + i, p.y1 + j)];
    }
  }
  // The entry is made from the full source size even when the copied pixels were clipped.
  AddImageEntry(newName, x, y, Wrap32(x + p.w), Wrap32(y + p.h));
}

void ScaleColors(const std::string& name, const std::string& channel, double percent) {
  if (SelectImage(name) == 0) return;
  const std::string word = UpperWord(channel);
  // The channel word is compared upper-cased; any word but ALL, RED, GREEN or BLUE leaves the
  // picture unchanged.
  const bool all = word == "ALL";
  const bool red = all || word == "RED", green = all || word == "GREEN", blue = all || word == "BLUE";
  if (!red && !green && !blue) return;
  const double factor = percent / 100;
  auto scale = [factor](std::int32_t value) {
    double scaled = value * factor;
    // Results are clamped to 0 .. 255: 200 at 150 % gives 255, 101 at 50 % gives 50.5, rounded to
    // 50, and any negative percent gives 0.
    if (scaled >= 255) return 255;
    if (!(scaled > 0)) return 0;  // a factor that is not a number gives 0 too
    return static_cast<std::int32_t>(RoundHalfEven(scaled));
  };
  ChangeEachPixel([&](COLORREF& c) {
    std::int32_t r = ColorRed(c), g = ColorGreen(c), b = ColorBlue(c);
    c = MakeColor(red ? scale(r) : r, green ? scale(g) : g, blue ? scale(b) : b);
  });
}

void ReplaceColor(const std::string& name, COLORREF oldColour, COLORREF newColour) {
  if (SelectImage(name) == 0) return;
  ChangeEachPixel([&](COLORREF& c) {
    // Only exact matches of the whole COLORREF change.
    if (c == oldColour) c = newColour;
  });
}

void FlipImage(const std::string& name, const std::string& mode) {
  if (SelectImage(name) == 0) return;
  const std::string word = UpperWord(mode);
  // The mode words are compared upper-cased and spelled as here; any other word changes nothing.
  if (word == "HORIZONTALY") FlipColumns(Current());
  if (word == "VERTICALY") FlipRows(Current());
  if (word == "COLOR") {
    // Inverts each channel as 255 − value.
    ChangeEachPixel([](COLORREF& c) { c = MakeColor(255 - ColorRed(c), 255 - ColorGreen(c), 255 - ColorBlue(c)); });
  }
}

COLORREF AverageColor(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  return MeanColour(x1, y1, x2, y2);
}

void ResizeImage(const std::string& name, std::int32_t newWidth, std::int32_t newHeight) {
  const std::int32_t index = SelectImage(name);
  if (index == 0) return;
  // These spans are X2 − X1, one less than the width Current reports.
  const std::int64_t w = std::int64_t{st.CurX2} - st.CurX1, h = std::int64_t{st.CurY2} - st.CurY1;
  // A size below 0 asks for nothing, as 0 does.
  std::int64_t nw = std::max(newWidth, 0), nh = std::max(newHeight, 0);
  if (nw == 0 && nh == 0) {
    PrintCentered("Resize to 0 ?");
    return;
  }
  // Tested before any division: a size within the picture keeps every scale
  // factor at 1 or more.
  if (nw > w || nh > h) {
    PrintCentered("Not ready for image to become larger ");
    return;
  }
  double sx, sy;
  // With one size given as 0, the other follows the same scale: w = 100 to nw = 50 gives sx = sy =
  // 2 and nh = h / 2, rounded.
  if (nw > 0 && nh > 0) {
    sx = static_cast<double>(w) / nw;
    sy = static_cast<double>(h) / nh;
  } else if (nw > 0) {
    sx = sy = static_cast<double>(w) / nw;
    nh = static_cast<std::int64_t>(RoundHalfEven(h / sy));
  } else {
    sx = sy = static_cast<double>(h) / nh;
    nw = static_cast<std::int64_t>(RoundHalfEven(w / sx));
  }
  const Picture p = Current();
  const std::int64_t left = p.x1 + 1, top = p.y1 + 1;
  // Each box starts at or after the pixel written for it, so no box reads a
  // pixel already replaced.
  for (std::int64_t r = 0; r < nh; ++r) {
    // Each target pixel averages a box from round(r·sy) to round((r+1)·sy), both ends included;
    // with sx = 2, column 3 averages columns left + 6 .. left + 8.
    const std::int64_t boxTop = top + static_cast<std::int64_t>(RoundHalfEven(r * sy));
    const std::int64_t boxBottom = top + static_cast<std::int64_t>(RoundHalfEven((r + 1) * sy));
    for (std::int64_t c = 0; c < nw; ++c) {
      const std::int64_t boxLeft = left + static_cast<std::int64_t>(RoundHalfEven(c * sx));
      const std::int64_t boxRight = left + static_cast<std::int64_t>(RoundHalfEven((c + 1) * sx));
      Put(left + c, top + r, MeanColour(boxLeft, boxTop, boxRight, boxBottom));
    }
  }
  // Pixels of the old rectangle that lie outside the new size are set to black.
  for (std::int64_t i = 0; i < p.w; ++i) {
    for (std::int64_t j = 0; j < p.h; ++j) {
      if (i >= nw || j >= nh) Put(left + i, top + j, 0);
    }
  }
  if (UpperWord(name) == "ALL") return;  // a pseudo-picture without an entry
  VPS_INFO& entry = st.Directory[index];
  // The entry keeps its top-left corner and takes the new size.
  entry.X2 = Wrap32(std::int64_t{entry.X1} + nw);
  entry.Y2 = Wrap32(std::int64_t{entry.Y1} + nh);
}

void SetRotationQuality(std::int32_t quality) {
  // A negative quality is stored as it is and acts as 0 in DrawRotated; anything above 3 is
  // clamped to 3.
  if (quality < 0) {
    MessageBoxA(nullptr, "Wrong Argument For Rotation Quality , Rotation Quality off!", "VpsFiles",
                MB_ICONINFORMATION);
    st.RotationQuality = quality;
  } else if (quality > 3) {
    MessageBoxA(nullptr,
                "A so high Rotation Quality is not supported by this version of VPSFiles , Rotation Quality set to "
                "maximum possible!",
                "VpsFiles", MB_ICONINFORMATION);
    st.RotationQuality = 3;
  } else {
    st.RotationQuality = quality;
  }
}

void DrawRotated(const std::string& name, std::int32_t x, std::int32_t y, std::int32_t degrees) {
  if (SelectImage(name) == 0) return;
  const Picture p = Current();
  const double angle = degrees * kPi / 180;
  const double cosA = std::cos(angle), sinA = std::sin(angle);
  // The centre is taken with integer division before the conversion, so w = 6 gives cx = 2.
  const double cx = static_cast<double>((p.w - 1) / 2), cy = static_cast<double>((p.h - 1) / 2);
  const std::int32_t quality = st.RotationQuality;
  // Starts at the point where pixel (1, 1) lands, so the first pixel sees no gap.
  double px = cosA * (1 - cx) - sinA * (1 - cy) + cx;
  double py = sinA * (1 - cx) + cosA * (1 - cy) + cy;
  for (std::int64_t u = 1; u <= p.w; ++u) {
    for (std::int64_t v = 1; v <= p.h; ++v) {
      const std::int64_t i = p.x1 + u, j = p.y1 + v;
      const COLORREF k = Get(i, j);
      const double nx = cosA * (u - cx) - sinA * (v - cy) + cx;
      const double ny = sinA * (u - cx) + cosA * (v - cy) + cy;
      const double X = x + RoundHalfEven(nx), Y = y + RoundHalfEven(ny);
      PlotOnWindow(X, Y, k);
      // When a mapped point moved more than one pixel from the previous one (rows inner, columns
      // outer), the gap is filled to its right, below or both: quality 1 repeats the pixel's
      // colour, while 2 and 3 use the mean of it and its source neighbours.
      const bool wideX = std::fabs(px - nx) > 1, wideY = std::fabs(py - ny) > 1;
      if (quality >= 1) {
        const bool plain = quality == 1;
        if (wideX && wideY) PlotOnWindow(X + 1, Y + 1, plain ? k : MeanColour(i, j, i + 1, j + 1));
        if (wideX) PlotOnWindow(X + 1, Y, plain ? k : MeanColour(i, j, i + 1, j));
        if (wideY) PlotOnWindow(X, Y + 1, plain ? k : MeanColour(i, j, i, j + 1));
      }
      px = nx;
      py = ny;
    }
  }
}

void BlendImages(const std::string& first, const std::string& second, const std::string& target, std::int32_t percent,
                 std::int32_t boxSize) {
  if (SelectImage(first) == 0) return;
  const Picture a = Current();
  // Each selection changes the current rectangle, so each rectangle is captured right after its
  // own selection; any missing picture stops the blend.
  if (SelectImage(second) == 0) return;
  const Picture b = Current();
  if (SelectImage(target) == 0) return;
  const Picture t = Current();
  // Never past the target's own rectangle, whatever the two inputs measure.
  const std::int64_t w = std::min({a.w, b.w, t.w}), h = std::min({a.h, b.h, t.h});
  // Each input colour is the mean of a (k + 1) × (k + 1) box starting at the pixel; a boxSize of 0
  // or less uses the pixel alone.
  const std::int64_t k = std::max(boxSize, 0);
  for (std::int64_t i = 1; i <= w; ++i) {
    for (std::int64_t j = 1; j <= h; ++j) {
      const COLORREF c1 = MeanColour(a.x1 + i, a.y1 + j, a.x1 + i + k, a.y1 + j + k);
      const COLORREF c2 = MeanColour(b.x1 + i, b.y1 + j, b.x1 + i + k, b.y1 + j + k);
      // percent is the weight of the second picture, as in Channel.
      Put(t.x1 + i, t.y1 + j,
          MakeColor(Channel(ColorRed(c1), ColorRed(c2), percent), Channel(ColorGreen(c1), ColorGreen(c2), percent),
                    Channel(ColorBlue(c1), ColorBlue(c2), percent)));
    }
  }
}
