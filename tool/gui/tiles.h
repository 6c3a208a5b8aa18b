// Pictures placed at 64-bit positions: the sizes and positions of objects
// come from callers and files and may lie far outside the window, so the
// arithmetic is done wide and pictures that cannot reach the window are
// skipped (they would draw nothing).
#pragma once

#include <cstdint>
#include <string>

// A position handed to the drawing layer: held far outside any window yet
// far from the ends of the 32-bit range, where the layer's own arithmetic
// would overflow. Whatever lies beyond is invisible either way.
inline std::int32_t OnScreen(std::int64_t value) {
  constexpr std::int64_t kFar = std::int64_t{1} << 30;
  return static_cast<std::int32_t>(value < -kFar ? -kFar : (value > kFar ? kFar : value));
}

// a div b, truncating toward zero; 0 when b is 0.
inline std::int64_t Quotient(std::int64_t a, std::int64_t b) { return b == 0 ? 0 : a / b; }

void DrawPiece(const std::string& picture, std::int64_t x, std::int64_t y);
// count copies, each step further right (TileAcross) or down (TileDown).
void TileAcross(const std::string& picture, std::int64_t x, std::int64_t y, std::int64_t step, std::int64_t count);
void TileDown(const std::string& picture, std::int64_t x, std::int64_t y, std::int64_t step, std::int64_t count);
