// Pictures at wide positions, single and tiled.
#include "tiles.h"

#include <algorithm>

#include "graphics.h"
#include "gui.h"
#include "store.h"

namespace {

// A picture starting this far left or above the window cannot reach it.
constexpr std::int64_t kFarBefore = -std::int64_t{STORE_COLUMNS} - STORE_ROWS - 2;

// The copies i = first..last of start + i × step that lie in [low, high].
void VisibleRange(std::int64_t start, std::int64_t step, std::int64_t count, std::int64_t low, std::int64_t high,
                  std::int64_t& first, std::int64_t& last) {
  first = 0;
  last = count - 1;
  if (step == 0) {
    // Every copy lands on the same place; drawing it once draws them all.
    last = start >= low && start <= high ? std::min<std::int64_t>(last, 0) : -1;
    return;
  }
  const std::int64_t away = step > 0 ? step : -step;
  const std::int64_t toFirst = step > 0 ? low - start : start - high;
  const std::int64_t toLast = step > 0 ? high - start : start - low;
  if (toFirst > 0) first = (toFirst + away - 1) / away;
  last = toLast < 0 ? -1 : std::min(last, toLast / away);
}

void Tile(const std::string& picture, std::int64_t x, std::int64_t y, std::int64_t step, std::int64_t count,
          bool across) {
  const std::int64_t start = across ? x : y;
  const std::int64_t high = across ? ScreenWidth() : ScreenHeight();
  std::int64_t first = 0, last = -1;
  VisibleRange(start, step, count, kFarBefore, high, first, last);
  for (std::int64_t i = first; i <= last; ++i) {
    const std::int64_t at = start + i * step;
    DrawPiece(picture, across ? at : x, across ? y : at);
  }
}

}  // namespace

void DrawPiece(const std::string& picture, std::int64_t x, std::int64_t y) {
  if (x < kFarBefore || y < kFarBefore || x > ScreenWidth() || y > ScreenHeight()) return;
  DrawImage(picture, static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
}

void TileAcross(const std::string& picture, std::int64_t x, std::int64_t y, std::int64_t step, std::int64_t count) {
  Tile(picture, x, y, step, count, true);
}

void TileDown(const std::string& picture, std::int64_t x, std::int64_t y, std::int64_t step, std::int64_t count) {
  Tile(picture, x, y, step, count, false);
}
