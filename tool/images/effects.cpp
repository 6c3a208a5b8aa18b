// Effects and animation: on the window (directly or through the shared
// buffer for "SCREEN") and on pictures of the store.
#include "effects.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "graphics.h"
#include "keys.h"
#include "services.h"
#include "words.h"

namespace {

// Alias for the shared store that SelectImage fills with the current picture's bounds.
ImageStore& st = imageStore;

const COLORREF kBlack = 0;

// Any target whose UpperWord form is SCREEN means the window; every other target names a stored
// picture.
bool IsScreen(const std::string& target) { return UpperWord(target) == "SCREEN"; }

// Out-of-range values saturate: 5,000,000,000 becomes 2147483647.
std::int32_t Clamp32(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

// CLR_INVALID is returned for points outside the canvas, so reads past the store's edge need no
// check by callers.
COLORREF Get(std::int64_t x, std::int64_t y) { return InCanvas(x, y) ? st.pixels[CanvasIndex(x, y)] : CLR_INVALID; }

void Put(std::int64_t x, std::int64_t y, COLORREF colour) {
  if (InCanvas(x, y)) st.pixels[CanvasIndex(x, y)] = colour;
}

// A black vertical line through DrawLine, end point left out. Columns far
// outside the window draw nothing and are not drawn at all, so that a huge
// strip costs no more than the window's width.
void BlackColumn(std::int64_t column, std::int64_t from, std::int64_t to) {
  // The margin is lineSettings[2] plus 1, with negatives counted as 0. With 3, columns from -4 to
  // ScreenWidth() + 4 are drawn.
  const std::int64_t margin = std::int64_t{windowState.lineSettings[2] < 0 ? 0 : windowState.lineSettings[2]} + 1;
  if (column < -margin || column > ScreenWidth() + margin) return;
  DrawLine(Clamp32(column), Clamp32(from), Clamp32(column), Clamp32(to), kBlack);
}

// Blackens the strip that a picture at (x, y), spanning s + 1 by t + 1, no longer covers after
// moving by dx, dy. With dx = 2, columns x to x + 2 are blackened from y to y + t. The span comes
// from the current selection, so SelectImage must run first.
void EraseTrail(std::int64_t x, std::int64_t y, std::int64_t dx, std::int64_t dy) {
  const std::int64_t s = std::int64_t{st.CurX2} - st.CurX1, t = std::int64_t{st.CurY2} - st.CurY1;
  if (dx < 0) {
    for (std::int64_t c = x + s + dx; c <= x + s; ++c) BlackColumn(c, y, y + t);
  }
  if (dx > 0) {
    for (std::int64_t c = x; c <= x + dx; ++c) BlackColumn(c, y, y + t);
  }
  if (dy > 0) {
    for (std::int64_t c = x; c <= x + s; ++c) BlackColumn(c, y, y + dy + 1);
  }
  if (dy < 0) {
    for (std::int64_t c = x; c <= x + s; ++c) BlackColumn(c, y + t, y + t + dy + 1);
  }
}

// The softened colour of p from its right, lower and diagonal neighbours.
std::int32_t SoftChannel(std::int32_t p, std::int32_t right, std::int32_t down, std::int32_t diagonal) {
  // Each channel averages in integers: p = 100, right = 50, down = 50, diagonal = 200 gives (75 +
  // 75 + 150) / 3 = 100.
  return ((p + right) / 2 + (p + down) / 2 + (p + diagonal) / 2) / 3;
}

COLORREF Softened(COLORREF p, COLORREF right, COLORREF down, COLORREF diagonal) {
  return MakeColor(SoftChannel(ColorRed(p), ColorRed(right), ColorRed(down), ColorRed(diagonal)),
                   SoftChannel(ColorGreen(p), ColorGreen(right), ColorGreen(down), ColorGreen(diagonal)),
                   SoftChannel(ColorBlue(p), ColorBlue(right), ColorBlue(down), ColorBlue(diagonal)));
}

// The window through the shared buffer: a working copy of its pixels is
// read first, so every pixel is softened from unchanged neighbours.
void SmoothScreen() {
  BeginBufferedDrawing();
  HDC buffer = BufferDC();
  // One less than the window, so x + 1 and y + 1 always fall inside the copy; only x < columns and
  // y < rows are written.
  const std::int64_t columns = ScreenWidth() - 1, rows = ScreenHeight() - 1;  // the region and its neighbours
  if (columns >= 2 && rows >= 2) {
    // The copy is column-major: (x, y) sits at (x - 1) × rows + (y - 1).
    std::vector<COLORREF> copy(static_cast<std::size_t>(columns * rows));
    auto at = [&](std::int64_t x, std::int64_t y) -> COLORREF& {
      return copy[static_cast<std::size_t>((x - 1) * rows + (y - 1))];
    };
    for (std::int64_t x = 1; x <= columns; ++x) {
      for (std::int64_t y = 1; y <= rows; ++y) at(x, y) = GetPixel(buffer, static_cast<int>(x), static_cast<int>(y));
    }
    for (std::int64_t x = 1; x < columns; ++x) {
      for (std::int64_t y = 1; y < rows; ++y) {
        SetPixelV(buffer, static_cast<int>(x), static_cast<int>(y),
                  Softened(at(x, y), at(x + 1, y), at(x, y + 1), at(x + 1, y + 1)));
      }
    }
  }
  EndBufferedDrawing();
}

// A picture in place: walking down each column from the left, the right,
// lower and diagonal neighbours of a pixel are still unchanged.
void SmoothPicture() {
  // Only inner pixels of the selected picture are softened, clipped to the store, so every right
  // and lower neighbour still lies within the picture.
  const std::int64_t firstX = std::max<std::int64_t>(std::int64_t{st.CurX1} + 1, 1);
  const std::int64_t lastX = std::min<std::int64_t>(std::int64_t{st.CurX2} - 1, STORE_COLUMNS);
  const std::int64_t firstY = std::max<std::int64_t>(std::int64_t{st.CurY1} + 1, 1);
  const std::int64_t lastY = std::min<std::int64_t>(std::int64_t{st.CurY2} - 1, STORE_ROWS);
  for (std::int64_t x = firstX; x <= lastX; ++x) {
    for (std::int64_t y = firstY; y <= lastY; ++y) {
      Put(x, y, Softened(Get(x, y), Get(x + 1, y), Get(x, y + 1), Get(x + 1, y + 1)));
    }
  }
}

}  // namespace

// While a seed is pinned, every reseed replays the same sequence; otherwise the tick count seeds
// it.
void SeedRandomFromTicks() { st.Random.seed(st.SeedPinned ? st.PinnedSeed : TickCount()); }

void PinRandomSeed(std::uint32_t seed) {
  st.SeedPinned = true;
  st.PinnedSeed = seed;
  st.Random.seed(seed);
}

void UnpinRandomSeed() { st.SeedPinned = false; }

// Scales a draw by 2^-32; for a 32-bit draw the result lies in [0, 1).
double RandomReal() { return st.Random() * (1.0 / 4294967296.0); }

std::int32_t RandomBelow(std::int32_t bound) {
  if (bound <= 1) return 0;
  // Multiply-and-shift maps a 32-bit draw onto 0 .. bound − 1: a draw of 2^31 with bound 10 gives
  // 5.
  return static_cast<std::int32_t>((static_cast<std::uint64_t>(st.Random()) * static_cast<std::uint32_t>(bound)) >>
                                   32);
}

// Draws base_1 to base_count in turn until a key arrives, then starts again at base_1. A count of
// 1 or less repeats base_1.
void AnimateImage(const std::string& base, std::int32_t x, std::int32_t y, std::uint32_t delay, std::int32_t count) {
  std::int64_t frame = 0;
  while (PollKey().empty()) {
    ++frame;
    DrawImage(base + "_" + std::to_string(frame), x, y);
    Wait(delay);
    if (frame >= count) frame = 0;
  }
}

// Draws frame current and returns the one to draw next. next wraps to 1 once it reaches count, so
// with count 4 the frames run 1, 2, 3, 1.
std::int32_t AnimateImageStep(const std::string& base, std::int32_t x, std::int32_t y, std::uint32_t delay,
                              std::int32_t current, std::int32_t count) {
  DrawImage(base + "_" + std::to_string(current), x, y);
  std::int64_t next = std::int64_t{current} + 1;
  if (next >= count) next = 1;
  Wait(delay);
  return static_cast<std::int32_t>(next);
}

void EraseImageTrail(const std::string& name, std::int32_t x, std::int32_t y, std::int32_t dx, std::int32_t dy) {
  // SelectImage returning 0 means no such picture; otherwise it sets the bounds EraseTrail reads.
  if (SelectImage(name) == 0) return;
  EraseTrail(x, y, dx, dy);
}

void MoveImage(const std::string& name, std::int32_t x, std::int32_t y, std::int32_t newX, std::int32_t newY) {
  if (SelectImage(name) == 0) return;
  EraseTrail(x, y, std::int64_t{newX} - x, std::int64_t{newY} - y);
  DrawImage(name, newX, newY);
}

void DissolveToBlack(const std::string& target, double percent) {
  // A percent of 25 gives a threshold of 0.75, so about a quarter of the pixels turn black.
  const double threshold = (100 - percent) / 100;
  if (IsScreen(target)) {
    BeginBufferedDrawing();
    // Reseeded on each call, from the ticks unless a seed is pinned.
    SeedRandomFromTicks();
    HDC buffer = BufferDC();
    for (std::int32_t x = 1; x <= ScreenWidth(); ++x) {
      for (std::int32_t y = 1; y <= ScreenHeight(); ++y) {
        if (RandomReal() > threshold) SetPixelV(buffer, x, y, kBlack);
      }
    }
    EndBufferedDrawing();
    return;
  }
  if (SelectImage(target) == 0) return;
  SeedRandomFromTicks();
  ChangeEachPixel([threshold](COLORREF& c) {
    if (RandomReal() > threshold) c = kBlack;
  });
}

void DrawScanLines(const std::string& target, std::int32_t step) {
  const bool screen = IsScreen(target);
  if (!screen && SelectImage(target) == 0) return;
  // The step also serves as DrawLine's width here, and the width is put back to 1 at the end.
  SetLineWidth(step, step, step);
  const std::int64_t left = screen ? 1 : std::int64_t{st.CurX1} + 1;
  const std::int64_t right = screen ? ScreenWidth() : std::int64_t{st.CurX2} + 1;
  const std::int64_t top = screen ? 1 : std::int64_t{st.CurY1} + 1;
  const std::int64_t bottom = screen ? ScreenHeight() : std::int64_t{st.CurY2} + 1;
  // A step below 0 would walk back up for ever; it blackens every row as 0 does.
  const std::int64_t advance = std::max(step, 0);
  // Each pass blackens row y, skips advance rows, then steps one more. From top 1 with step 2,
  // rows 1, 4, 7 are blackened. The loop stops once y reaches bottom after skipping.
  for (std::int64_t y = top; y <= bottom;) {
    if (screen) {
      DrawLine(Clamp32(left), Clamp32(y), Clamp32(right), Clamp32(y), kBlack);
    } else {
      // Columns are clipped to the store; Put checks both coordinates again.
      for (std::int64_t x = std::max<std::int64_t>(left, 1); x <= std::min<std::int64_t>(right, STORE_COLUMNS); ++x) {
        Put(x, y, kBlack);
      }
    }
    y += advance;
    if (y >= bottom) break;
    ++y;
  }
  SetLineWidth(1, 1, 1);
}

void SmoothImage(const std::string& target) {
  if (IsScreen(target)) {
    SmoothScreen();
  } else if (SelectImage(target) != 0) {
    SmoothPicture();
  }
}

void MeltImage(const std::string& name, std::int32_t x, std::int32_t y, std::int32_t speed) {
  if (SelectImage(name) == 0) return;
  const std::int64_t storeX = st.CurX1, storeY = st.CurY1;  // picture pixel (i, j) is store (storeX + i, storeY + j)
  const std::int64_t w = std::int64_t{st.CurX2} - st.CurX1 + 1, h = std::int64_t{st.CurY2} - st.CurY1 + 1;
  const std::int32_t steps = std::max(speed, 1);  // a random step of 0 .. steps − 1 rows
  const std::int64_t screenHeight = ScreenHeight();
  SetTextBackground("OPAQUE");
  // Working copies sized to the picture's columns that the window shows and
  // to the window's rows below y: nothing else is read back or drawn.
  const std::int64_t firstI = std::max<std::int64_t>(1, -std::int64_t{x});
  // Only picture columns that the window shows are kept. x = -5 gives firstI = 5, window column 0.
  const std::int64_t lastI = std::min<std::int64_t>(w, std::int64_t{ScreenWidth()} - x);
  const std::int64_t top = std::max<std::int64_t>(y, 0);
  const std::int64_t columns = std::max<std::int64_t>(lastI - firstI + 1, 0);
  // Window rows from top down to ScreenHeight() inclusive; the count is never negative.
  const std::int64_t rows = std::max<std::int64_t>(screenHeight - top + 1, 0);
  const std::int64_t heights = std::max<std::int64_t>(h, 0);
  std::vector<COLORREF> saved(static_cast<std::size_t>(columns * rows));
  std::vector<std::int64_t> position(static_cast<std::size_t>(columns * heights));
  // The window under the picture is saved before drawing, and each picture pixel (i, j) starts at
  // row y + j.
  for (std::int64_t i = firstI; i <= lastI; ++i) {
    for (std::int64_t r = top; r < top + rows; ++r) {
      saved[static_cast<std::size_t>((i - firstI) * rows + (r - top))] =
          GetPixelColor(static_cast<std::int32_t>(x + i), static_cast<std::int32_t>(r));
    }
    for (std::int64_t j = 1; j <= heights; ++j) position[static_cast<std::size_t>((i - firstI) * heights + j - 1)] = y + j;
  }
  DrawImageBuffered(name, x, y);
  // One frame per window row below y, enough for a pixel moving at least one row a frame to reach
  // the bottom.
  for (std::int64_t frame = 0; frame < screenHeight - y + 1; ++frame) {
    for (std::int64_t i = firstI; i <= lastI; ++i) {
      const auto column = static_cast<std::int32_t>(x + i);
      for (std::int64_t j = 1; j <= heights; ++j) {
        std::int64_t& row = position[static_cast<std::size_t>((i - firstI) * heights + j - 1)];
        // Pixels at or below the window's last row stop moving.
        if (row >= screenHeight) continue;
        if (row >= top) {
          // The window's saved colour is restored where the pixel was before it moves.
          PutPixel(column, static_cast<std::int32_t>(row), saved[static_cast<std::size_t>((i - firstI) * rows + (row - top))]);
        }
        // Each frame moves a pixel 0 to steps − 1 rows; speed 3 gives 0, 1 or 2.
        row += RandomBelow(steps);
        // The pixel is redrawn from the picture's colour in the store at its new row.
        PutPixelKeyed(column, Clamp32(row), Get(storeX + i, storeY + j));
      }
    }
  }
  // Puts the text background back from the OPAQUE setting used while melting.
  SetTextBackground("TRANSPARENT");
}
