// The image store: one canvas of 2348 × 1424 colours holding every picture
// the program shows, a directory that names a rectangle of it per picture
// (kept sorted by name, found by bisection behind a one-entry cache), and the
// drawing of pictures onto the window, pixel by pixel, leaving out one
// transparent colour. Store coordinates are 1-based.
//
// Whatever a caller or a file asks for, nothing outside the canvas, the
// directory or the token table is ever read or written: store positions
// outside the canvas are dropped, and a picture beyond the 128th is refused.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <string>

#include "windows.h"

constexpr std::int32_t STORE_COLUMNS = 2348;
constexpr std::int32_t STORE_ROWS = 1424;
constexpr std::int32_t MAX_IMAGES = 128;

// One directory entry: the picture occupies columns X1+1..X2, rows Y1+1..Y2.
struct VPS_INFO {
  std::string Name;  // upper-case
  std::int32_t X1 = 0;
  std::int32_t Y1 = 0;
  std::int32_t X2 = 0;
  std::int32_t Y2 = 0;
};

// The command texts and numbers of one bracket command or packed command.
constexpr std::int32_t TOKEN_COUNT = 15;
struct TokenTable {
  std::array<std::string, TOKEN_COUNT + 1> texts;  // index 1..15
  std::array<std::int32_t, TOKEN_COUNT + 1> values{};
};

struct ImageStore {
  // The canvas, column by column: Pixels(x, y) is pixels[(x - 1) * STORE_ROWS + (y - 1)].
  // No initialiser: the program's one store is a global, so the canvas is
  // zeros without a word written, and only the pages pictures are put on are
  // ever made real. An initialiser would fill all 13 MB with zeros again
  // before the first frame. (ImageStore() value-initialises, zeros included.)
  std::array<COLORREF, STORE_COLUMNS * STORE_ROWS> pixels;
  // 1: LENGTH of the last .vps picture, 2: its WIDTH, 3: its background,
  // 5: ImageCount; index 1..8.
  std::array<std::int32_t, 9> Settings{};
  std::array<VPS_INFO, MAX_IMAGES + 1> Directory;  // index 1..128
  std::int32_t CurX1 = 0, CurY1 = 0, CurX2 = 0, CurY2 = 0;
  std::int32_t OriginX = 0, OriginY = 0;
  std::string CacheName;
  std::int32_t CacheIndex = 0;
  bool BisectionSearch = true;
  bool TransparencyOn = false;
  COLORREF TransparentColor = 0;
  std::int32_t RotationQuality = 2;
  // The .vps reader's state that carries from file to file.
  COLORREF CurrentColor = 0;
  TokenTable Tokens;
  // The size the last ReadJpegSize read.
  std::int32_t JpegWidth = 0;
  std::int32_t JpegHeight = 0;
  // The effects' random numbers; a pinned seed stands in for the tick count
  // wherever an effect seeds, so that tests can check effects pixel by pixel.
  std::mt19937 Random;
  bool SeedPinned = false;
  std::uint32_t PinnedSeed = 0;
  // The shared off-screen buffer of BeginBufferedDrawing.
  HDC savedWindowDC = nullptr;
  HDC bufferDC = nullptr;
  HBITMAP bufferBitmap = nullptr;
  HGDIOBJ previousBufferBitmap = nullptr;
};

extern ImageStore imageStore;

// Puts the store back as it is at program start (for tests).
void ResetImageStore();

// True when (x, y) is a canvas position.
inline bool InCanvas(std::int64_t x, std::int64_t y) {
  return x >= 1 && x <= STORE_COLUMNS && y >= 1 && y <= STORE_ROWS;
}
// Index of a canvas position; only for positions InCanvas.
inline std::size_t CanvasIndex(std::int64_t x, std::int64_t y) {
  return static_cast<std::size_t>((x - 1) * STORE_ROWS + (y - 1));
}

// Results of arithmetic on caller-given coordinates wrap as 32-bit values
// would, without the undefined behaviour of a signed overflow.
inline std::int32_t Wrap32(std::int64_t value) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

// The canvas part of the current rectangle whose window points, shifted by
// (dx, dy), are 32-bit coordinates.
struct CanvasSpan {
  std::int64_t x1, x2, y1, y2;
  bool empty() const { return x1 > x2 || y1 > y2; }
};
CanvasSpan VisitedSpan(std::int64_t dx, std::int64_t dy);

// Calls change(pixel) for every canvas pixel of the current rectangle,
// column by column from the left, each from the top.
template <typename Change>
void ChangeEachPixel(Change change) {
  CanvasSpan span = VisitedSpan(0, 0);
  for (std::int64_t i = span.x1; i <= span.x2; ++i) {
    for (std::int64_t j = span.y1; j <= span.y2; ++j) change(imageStore.pixels[CanvasIndex(i, j)]);
  }
}

// ---- Store administration ----
void InitImageStore();
void AddImageEntry(const std::string& name, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
void RemoveImageEntry(const std::string& name);
void DeleteImage(const std::string& name);
std::int32_t LocateImage(const std::string& name);
std::int32_t SelectImage(const std::string& name);
std::int32_t ImageInfo(const std::string& name, const std::string& key);
std::int32_t ImageCount();
// True (after an "Error" box naming the picture) when the directory has no
// room for it; loaders ask before they touch the canvas.
bool RefuseWhenDirectoryFull(const std::string& name);
// The loaders' registration: AddImageEntry of the width × height rectangle at
// the load origin; refused, with an "Error" box naming the picture, when its
// corner lies beyond 32-bit coordinates.
void RegisterAtLoadOrigin(const std::string& name, std::int64_t width, std::int64_t height);
void SetLoadOrigin(std::int32_t x, std::int32_t y);
std::int32_t LoadOriginX();
std::int32_t LoadOriginY();
COLORREF StorePixel(std::int32_t x, std::int32_t y);  // CLR_INVALID outside the canvas
void SetStorePixel(std::int32_t x, std::int32_t y, COLORREF colour);
std::int32_t StoreSetting(std::int32_t index);
void SetTransparentColor(COLORREF colour);
COLORREF TransparentColor();
void TransparencyOff();
void PutPixelKeyed(std::int32_t x, std::int32_t y, COLORREF colour);
void WriteStatsLog(const std::string& message);
std::string VpsFilesVersion();

// ---- Drawing ----
void DrawImage(const std::string& name, std::int32_t x, std::int32_t y);
void DrawImageBuffered(const std::string& name, std::int32_t x, std::int32_t y);
void DrawImageInPlace(const std::string& name);
void DrawImageCentered(const std::string& name);
void DrawImageCenteredBuffered(const std::string& name);
void DrawImageToBuffer(const std::string& name, std::int32_t x, std::int32_t y);
void TileImage(const std::string& name);
void TileImageBuffered(const std::string& name);
void FillImageArea(const std::string& name, std::int32_t x, std::int32_t y, COLORREF colour);
void BeginBufferedDrawing();
HDC BufferDC();
void EndBufferedDrawing();
