/*
 * Gives the loader fuzz runs a known store to load into, and the checks made on it afterwards.
 * PrepareStore must run first: it picks the headless backend once, clears every store field but
 * the canvas, and sets the load origin. The canvas gets a sentinel colour only on the first call,
 * so each run relies on CheckCanvasChangedOnlyWithin to put that colour back.
 */
#include "ImageFuzz.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "FuzzScratch.h"
#include "store.h"
#include "testapi.h"

namespace fuzzing {

namespace {

constexpr COLORREF kUntouched = 0xA5C3E1F7u;

// One canvas column as the store holds it before a run.
const std::vector<COLORREF>& UntouchedColumn() {
  static const std::vector<COLORREF> column(STORE_ROWS, kUntouched);
  return column;
}

bool ColumnUntouched(const COLORREF* column) {
  // Comparing the whole column with memcmp lets unchanged columns be skipped without a per-pixel
  // loop.
  return std::memcmp(column, UntouchedColumn().data(), STORE_ROWS * sizeof(COLORREF)) == 0;
}

std::string Where(std::int64_t x, std::int64_t y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

}  // namespace

void PrepareStore(std::int32_t originX, std::int32_t originY) {
  static const bool chosen = setenv("VORELPACK_BACKEND", "headless", 1) == 0;
  if (!chosen) Fail("cannot choose the headless backend");
  headless::Reset();
  // Everything but the canvas as at program start; the canvas is filled
  // once and put back column by column after each check.
  static const bool filled = (imageStore.pixels.fill(kUntouched), true);
  (void)filled;
  ImageStore& st = imageStore;
  st.Settings.fill(0);
  for (VPS_INFO& entry : st.Directory) entry = VPS_INFO();
  st.CurX1 = st.CurY1 = st.CurX2 = st.CurY2 = 0;
  st.CacheName.clear();
  st.CacheIndex = 0;
  st.CurrentColor = 0;
  st.Tokens = TokenTable();
  SetLoadOrigin(originX, originY);
}

void CheckDirectory(std::int32_t count) {
  if (ImageCount() != count) Fail("the directory holds " + std::to_string(ImageCount()) + " entries");
  // The directory is indexed from 1; entries 1..count must have non-decreasing names.
  for (std::int32_t i = 2; i <= count; ++i) {
    if (imageStore.Directory[i - 1].Name > imageStore.Directory[i].Name) Fail("the directory is out of order");
  }
  for (std::int32_t i = count + 1; i <= MAX_IMAGES; ++i) {
    if (!imageStore.Directory[i].Name.empty()) Fail("an entry past the count is not blank");
  }
}

void CheckCanvasChangedOnlyWithin(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2) {
  for (std::int64_t x = 1; x <= STORE_COLUMNS; ++x) {
    COLORREF* column = &imageStore.pixels[CanvasIndex(x, 1)];
    if (ColumnUntouched(column)) continue;
    for (std::int64_t y = 1; y <= STORE_ROWS; ++y) {
      // Pixels are 1-based, hence y - 1. An empty rectangle such as (1, 1)-(0, 0) makes any change
      // fail.
      if (column[y - 1] != kUntouched && (x < x1 || x > x2 || y < y1 || y > y2)) {
        Fail("the canvas changed at " + Where(x, y) + " outside " + Where(x1, y1) + "-" + Where(x2, y2));
      }
    }
    // Only columns that changed are refilled, which restores the canvas for the next run.
    std::fill(column, column + STORE_ROWS, kUntouched);
  }
}

void CheckRegistered(const std::string& name, std::int64_t w, std::int64_t h) {
  CheckDirectory(1);
  const VPS_INFO& e = imageStore.Directory[1];
  std::int64_t ox = LoadOriginX(), oy = LoadOriginY();
  // The box ends at origin plus size: origin (10, 20) with a 5 × 3 picture needs (10, 20)-(15,
  // 23).
  if (e.Name != name || e.X1 != ox || e.Y1 != oy || e.X2 != ox + w || e.Y2 != oy + h) {
    Fail("the entry " + e.Name + " " + Where(e.X1, e.Y1) + "-" + Where(e.X2, e.Y2) + " is not the picture's");
  }
}

std::int32_t OriginFromByte(std::uint8_t byte, std::int32_t extent) {
  // Spans -100 to extent + 100: byte 0 gives -100, byte 255 gives extent + 100, byte 128 with
  // extent 640 gives 107520 / 255 = 421, then 321.
  return static_cast<std::int32_t>(byte) * (extent + 200) / 255 - 100;
}

}  // namespace fuzzing
