// The hit map: for every screen point the slot of the topmost object, plus
// a generation base, so that a new screen needs no clearing: cells written
// under an older base read as empty.
#include <algorithm>

#include "graphics.h"
#include "gui.h"

namespace {

GuiState& gs = guiState;

std::int32_t& Cell(std::int32_t x, std::int32_t y) {
  return gs.hitMap[static_cast<std::size_t>(y - 1) * HIT_MAP_WIDTH + static_cast<std::size_t>(x - 1)];
}

// The slot's rectangle cut to the grid; the callback sees every cell.
template <typename Visit>
void ForEachCell(std::int32_t slot, Visit visit) {
  if (slot < 1 || slot > MAX_OBJECTS) return;
  const auto& n = gs.objects[static_cast<std::size_t>(slot)].numbers;
  const std::int32_t left = std::max(n[field::X1], 1), right = std::min(n[field::X2], HIT_MAP_WIDTH);
  const std::int32_t top = std::max(n[field::Y1], 1), bottom = std::min(n[field::Y2], HIT_MAP_HEIGHT);
  for (std::int32_t y = top; y <= bottom; ++y) {
    for (std::int32_t x = left; x <= right; ++x) visit(Cell(x, y));
  }
}

}  // namespace

void PaintHitMap(std::int32_t slot) {
  const std::int32_t mark = slot + gs.hitMapBase;
  ForEachCell(slot, [mark](std::int32_t& cell) { cell = mark; });
}

void ClearHitMap(std::int32_t slot) {
  const std::int32_t mark = slot + gs.hitMapBase;
  ForEachCell(slot, [mark](std::int32_t& cell) {
    if (cell == mark) cell = 0;
  });
}

std::int32_t ObjectAt(std::int32_t x, std::int32_t y) {
  if (x < 1 || x > HIT_MAP_WIDTH || y < 1 || y > HIT_MAP_HEIGHT) return 0;
  const std::int64_t value = Cell(x, y);
  const std::int64_t base = gs.hitMapBase;
  return value > base && value <= base + MAX_OBJECTS ? static_cast<std::int32_t>(value - base) : 0;
}

void ShowHitMap() {
  const std::int32_t width = std::min(ScreenWidth(), HIT_MAP_WIDTH);
  const std::int32_t height = std::min(ScreenHeight(), HIT_MAP_HEIGHT);
  for (std::int32_t y = 1; y <= height; ++y) {
    for (std::int32_t x = 1; x <= width; ++x) {
      if (Cell(x, y) > gs.hitMapBase) PutPixel(x, y, MakeColor(255, 0, 0));
    }
  }
}
