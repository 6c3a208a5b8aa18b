// The image store: administration, lookup, the statistics log and drawing.
#include "store.h"
#include "words.h"

#include <algorithm>
#include <limits>

#include "filebytes.h"
#include "graphics.h"

// The program's one store; every function of this file reaches it through the alias st below.
ImageStore imageStore;

namespace {

ImageStore& st = imageStore;

constexpr char kStatsLog[] = "vps_stats.dat";

// The directory's entry count lives in Settings[5], so StoreSetting(5) reports it and
// InitImageStore's Settings.fill(0) empties the directory.
std::int32_t& Count() { return st.Settings[5]; }

// One less than the picture's width: SelectImage sets CurX2 to X2 - 1, so X1 = 0, X2 = 10 (columns
// 1..10) gives SizeX 9.
std::int32_t SizeX() { return Wrap32(std::int64_t{st.CurX2} - st.CurX1); }
std::int32_t SizeY() { return Wrap32(std::int64_t{st.CurY2} - st.CurY1); }
// The shift dx that puts the picture mid-window: with a screen 800 wide and SizeX 9 it is 400 - 4
// - 0 = 396, so columns 1..10 land at window x 397..406.
std::int32_t CenterX() {
  return Wrap32(std::int64_t{ScreenWidth() / 2} - SizeX() / 2 - st.CurX1);
}
std::int32_t CenterY() {
  return Wrap32(std::int64_t{ScreenHeight() / 2} - SizeY() / 2 - st.CurY1);
}

// Calls plot(window x, window y, colour) for every canvas pixel of the current
// rectangle, column by column as the canvas lies in memory.
template <typename Plot>
void PlotCurrent(std::int64_t dx, std::int64_t dy, Plot plot) {
  // VisitedSpan has already clipped to the canvas and kept dx + i and dy + j within 32 bits, so
  // the casts below cannot overflow.
  CanvasSpan span = VisitedSpan(dx, dy);
  if (span.empty()) return;
  for (std::int64_t i = span.x1; i <= span.x2; ++i) {
    // A pointer to row 1 of column i, so column[j - 1] is row j; this holds only because the
    // canvas is stored column by column.
    const COLORREF* column = &st.pixels[CanvasIndex(i, 1)];
    auto wx = static_cast<std::int32_t>(dx + i);
    for (std::int64_t j = span.y1; j <= span.y2; ++j) {
      plot(wx, static_cast<std::int32_t>(dy + j), column[j - 1]);
    }
  }
}

// The key only counts while transparency is on; a colour equal to TransparentColor is drawn when
// it is off.
bool KeyedOut(COLORREF colour) { return st.TransparencyOn && colour == st.TransparentColor; }

void PlotKeyed(std::int64_t dx, std::int64_t dy) {
  PlotCurrent(dx, dy, [](std::int32_t x, std::int32_t y, COLORREF c) { PutPixelKeyed(x, y, c); });
}

// With keyed false every colour is set, the key colour included.
void PlotToDC(HDC dc, std::int64_t dx, std::int64_t dy, bool keyed) {
  PlotCurrent(dx, dy, [dc, keyed](std::int32_t x, std::int32_t y, COLORREF c) {
    if (!keyed || !KeyedOut(c)) SetPixelV(dc, x, y, c);
  });
}

// The picture's target rectangle on the window, through a buffer of the
// display's size, so that it shows up in one copy.
void PlotThroughOwnBuffer(std::int64_t dx, std::int64_t dy) {
  // The buffer first takes a copy of the window under the target rectangle, so pixels skipped for
  // the key keep what was on screen when the buffer is copied back.
  HDC window = WindowDC();
  HDC buffer = CreateCompatibleDC(window);
  HBITMAP bitmap =
      CreateCompatibleBitmap(window, GetDeviceCaps(window, HORZRES), GetDeviceCaps(window, VERTRES));
  HGDIOBJ previous = SelectObject(buffer, bitmap);
  // The window x of the picture's first column, CurX1 + 1, after the shift dx; width SizeX + 1 is
  // its column count.
  int left = Wrap32(dx + st.CurX1 + 1);
  int top = Wrap32(dy + st.CurY1 + 1);
  int width = Wrap32(std::int64_t{SizeX()} + 1);
  int height = Wrap32(std::int64_t{SizeY()} + 1);
  BitBlt(buffer, left, top, width, height, window, left, top, SRCCOPY);
  PlotToDC(buffer, dx, dy, true);
  BitBlt(window, left, top, width, height, buffer, left, top, SRCCOPY);
  // The previous bitmap is selected back before the DC and the bitmap are deleted, as GDI requires
  // for a selected object.
  SelectObject(buffer, previous);
  DeleteDC(buffer);
  DeleteObject(bitmap);
}

// Tiles the current picture over the window from (1, 1); a step is the
// picture's size minus one, so neighbouring tiles share an edge. A picture
// one pixel wide or high would step by nothing: it is drawn once.
template <typename DrawTile>
void Tile(DrawTile drawTile) {
  // An empty rectangle draws no tile at all.
  if (std::int64_t{st.CurX2} < st.CurX1 || std::int64_t{st.CurY2} < st.CurY1) return;
  std::int64_t stepX = SizeX();
  std::int64_t stepY = SizeY();
  std::int64_t tx = 1, ty = 1;
  // Zero when one pixel wide or high, or negative when the 64-bit difference wraps in Wrap32.
  if (stepX <= 0 || stepY <= 0) {
    drawTile(tx - st.CurX1, ty - st.CurY1);
    return;
  }
  // A do-while, so one tile is drawn even on a tiny window; with a screen 800 wide and step 9, tx
  // runs 1, 10, …, 793, then 802 starts the next row at tx = 1.
  do {
    drawTile(tx - st.CurX1, ty - st.CurY1);
    tx += stepX;
    if (tx >= ScreenWidth()) {
      tx = 1;
      ty += stepY;
    }
  } while (ty < ScreenHeight());
}

// Back to the defaults: an empty name and all corners 0.
void Blank(VPS_INFO& entry) { entry = VPS_INFO(); }

// For example "1=A 2=B ", with a space after each entry.
std::string DirectoryLine() {
  std::string line;
  for (std::int32_t i = 1; i <= Count(); ++i) {
    line += std::to_string(i) + "=" + st.Directory[i].Name + " ";
  }
  return line;
}

}  // namespace

CanvasSpan VisitedSpan(std::int64_t dx, std::int64_t dy) {
  constexpr std::int64_t lowest = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t highest = std::numeric_limits<std::int32_t>::max();
  CanvasSpan span;
  // The lower bound lowest - dx keeps dx + x1 at or above the smallest 32-bit value; the upper
  // bounds do the same for the largest. For CurX1 = -5, CurX2 = 3 and dx = 0 the span is columns
  // 1..4.
  span.x1 = std::max({std::int64_t{st.CurX1} + 1, std::int64_t{1}, lowest - dx});
  span.x2 = std::min({std::int64_t{st.CurX2} + 1, std::int64_t{STORE_COLUMNS}, highest - dx});
  span.y1 = std::max({std::int64_t{st.CurY1} + 1, std::int64_t{1}, lowest - dy});
  span.y2 = std::min({std::int64_t{st.CurY2} + 1, std::int64_t{STORE_ROWS}, highest - dy});
  return span;
}

// Any open buffer is copied to the window and released first, so no handles outlive the reset; the
// assignments after InitImageStore restore the ImageStore member defaults.
void ResetImageStore() {
  EndBufferedDrawing();
  InitImageStore();
  st.CacheName.clear();
  st.CacheIndex = 0;
  st.BisectionSearch = true;
  st.TransparencyOn = false;
  st.TransparentColor = 0;
  st.RotationQuality = 2;
  st.CurrentColor = 0;
  st.Tokens = TokenTable();
  st.JpegWidth = 0;
  st.JpegHeight = 0;
  st.Random = std::mt19937();
  st.SeedPinned = false;
  st.PinnedSeed = 0;
}

// The cache, transparency and buffer are left alone; a cached name now meets a blank entry and
// LocateImage drops it.
void InitImageStore() {
  st.CurX1 = st.CurY1 = st.CurX2 = st.CurY2 = 0;
  st.OriginX = st.OriginY = 0;
  st.Settings.fill(0);
  st.pixels.fill(0);
  for (VPS_INFO& entry : st.Directory) Blank(entry);
}

std::int32_t ImageCount() { return Count(); }

bool RefuseWhenDirectoryFull(const std::string& name) {
  if (Count() < MAX_IMAGES) return false;
  ShowImageMessage("Error", "Could not add picture " + name + ", the store holds " +
                                std::to_string(MAX_IMAGES) + " pictures already");
  return true;
}

void AddImageEntry(const std::string& name, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  if (RefuseWhenDirectoryFull(name)) return;
  std::string upper = UpperWord(name);
  // The count grows first, so p starts at the new empty slot; this is one insertion-sort step.
  // Adding B to A, C: C moves to 3, A stays, B goes to 2.
  std::int32_t p = ++Count();
  // Entries after the new name move up one place; an older entry of the same
  // name stays in front of the new one.
  while (p > 1 && st.Directory[p - 1].Name > upper) {
    st.Directory[p] = st.Directory[p - 1];
    --p;
  }
  st.Directory[p] = VPS_INFO{upper, x1, y1, x2, y2};
  // The new entry is cached, so selecting it straight after skips the search.
  st.CacheName = upper;
  st.CacheIndex = p;
}

void RegisterAtLoadOrigin(const std::string& name, std::int64_t width, std::int64_t height) {
  std::int64_t x2 = std::int64_t{st.OriginX} + width;
  std::int64_t y2 = std::int64_t{st.OriginY} + height;
  // The corner is checked before AddImageEntry, so a refused picture takes no directory slot.
  if (Wrap32(x2) != x2 || Wrap32(y2) != y2) {
    ShowImageMessage("Error", "Could not add picture " + name + ", its place lies beyond the coordinates");
    return;
  }
  AddImageEntry(name, st.OriginX, st.OriginY, Wrap32(x2), Wrap32(y2));
}

std::int32_t LocateImage(const std::string& name) {
  std::string upper = UpperWord(name);
  // Index 0 is never an entry, so 0 means no cache hit; a cached miss also has index 0 and is
  // searched again.
  std::int32_t found = upper == st.CacheName ? st.CacheIndex : 0;
  if (found == 0 && st.BisectionSearch) {
    // With two entries of one name, bisection returns whichever it meets, the linear scan the
    // earlier one.
    std::int32_t lo = 1, hi = Count();
    while (lo <= hi && found == 0) {
      std::int32_t mid = lo + (hi - lo) / 2;
      const std::string& entry = st.Directory[mid].Name;
      if (entry == upper) {
        found = mid;
      } else if (upper < entry) {
        hi = mid - 1;
      } else {
        lo = mid + 1;
      }
    }
  } else if (found == 0) {
    for (std::int32_t i = 1; i <= Count() && found == 0; ++i) {
      if (st.Directory[i].Name == upper) found = i;
    }
  }
  // A cached index that no longer names this picture: an entry was removed.
  if (found != 0 && st.Directory[found].Name != upper) {
    // The message itself is not written: WriteStatsLog appends the session block of count, search
    // mode and directory.
    WriteStatsLog("VPS Locate (" + upper + ") as " + std::to_string(found) + st.Directory[found].Name);
    found = 0;
  }
  st.CacheName = upper;
  st.CacheIndex = found;
  return found;
}

// Later entries move down one place, so the order stays sorted; the canvas pixels are left as they
// are.
void RemoveImageEntry(const std::string& name) {
  std::int32_t r = LocateImage(name);
  if (r == 0) return;
  for (std::int32_t i = r; i < Count(); ++i) st.Directory[i] = st.Directory[i + 1];
  Blank(st.Directory[Count()]);
  --Count();
}

void DeleteImage(const std::string& name) {
  // SelectImage sets the current rectangle, whose clipped canvas pixels are then set to 0 before
  // the entry goes.
  if (SelectImage(name) == 0) return;
  CanvasSpan span = VisitedSpan(0, 0);
  for (std::int64_t i = span.x1; i <= span.x2; ++i) {
    for (std::int64_t j = span.y1; j <= span.y2; ++j) st.pixels[CanvasIndex(i, j)] = 0;
  }
  RemoveImageEntry(name);
}

std::int32_t SelectImage(const std::string& name) {
  // "ALL" is answered before the directory, so a picture named ALL can never be selected.
  if (UpperWord(name) == "ALL") {
    st.CurX1 = 1;
    st.CurY1 = 1;
    st.CurX2 = st.Settings[1];
    st.CurY2 = st.Settings[2];
    return 1;
  }
  std::int32_t r = LocateImage(name);
  if (r != 0) {
    const VPS_INFO& entry = st.Directory[r];
    st.CurX1 = entry.X1;
    st.CurY1 = entry.Y1;
    // X2 - 1 makes the visited columns CurX1 + 1..CurX2 + 1 equal X1 + 1..X2, as VPS_INFO lays
    // down.
    st.CurX2 = Wrap32(std::int64_t{entry.X2} - 1);
    st.CurY2 = Wrap32(std::int64_t{entry.Y2} - 1);
  }
  // On a miss the current rectangle keeps the previous selection.
  return r;
}

std::int32_t ImageInfo(const std::string& name, const std::string& key) {
  // The result is ignored, so an unknown name reports the previous current rectangle; an unknown
  // key gives 0.
  SelectImage(name);
  std::string k = UpperWord(key);
  if (k == "NUMBER" || k == "MAXX" || k == "X2") return st.CurX2;
  if (k == "MAXY" || k == "Y2") return st.CurY2;
  if (k == "SIZEX") return SizeX();
  if (k == "SIZEY") return SizeY();
  if (k == "X") return st.CurX1;
  if (k == "Y") return st.CurY1;
  if (k == "CENTERX") return CenterX();
  if (k == "CENTERY") return CenterY();
  if (k == "CENTERX2") return Wrap32(std::int64_t{CenterX()} + st.CurX2);
  if (k == "CENTERY2") return Wrap32(std::int64_t{CenterY()} + st.CurY2);
  return 0;
}

// Read by RegisterAtLoadOrigin and by the .vps reader when it paints.
void SetLoadOrigin(std::int32_t x, std::int32_t y) {
  st.OriginX = x;
  st.OriginY = y;
}

std::int32_t LoadOriginX() { return st.OriginX; }
std::int32_t LoadOriginY() { return st.OriginY; }

COLORREF StorePixel(std::int32_t x, std::int32_t y) {
  return InCanvas(x, y) ? st.pixels[CanvasIndex(x, y)] : CLR_INVALID;
}

void SetStorePixel(std::int32_t x, std::int32_t y, COLORREF colour) {
  if (InCanvas(x, y)) st.pixels[CanvasIndex(x, y)] = colour;
}

std::int32_t StoreSetting(std::int32_t index) {
  // 100 and 101 give the canvas size; 1..8 the settings, with 5 the entry count; anything else 0.
  if (index == 100) return STORE_COLUMNS;
  if (index == 101) return STORE_ROWS;
  if (index >= 1 && index <= 8) return st.Settings[index];
  return 0;
}

// Setting a colour also switches transparency on; TransparencyOff keeps the colour.
void SetTransparentColor(COLORREF colour) {
  st.TransparentColor = colour;
  st.TransparencyOn = true;
}

COLORREF TransparentColor() { return st.TransparentColor; }
void TransparencyOff() { st.TransparencyOn = false; }

void PutPixelKeyed(std::int32_t x, std::int32_t y, COLORREF colour) {
  if (!KeyedOut(colour)) PutPixel(x, y, colour);
}

// Each call appends a whole session block with CRLF line ends to the file in the current
// directory.
void WriteStatsLog(const std::string&) {
  std::string block = "VPS SESSION START 0.706------------------\r\n";
  block += "VPS loaded : " + std::to_string(Count()) + "\r\n";
  block += std::string("BINARY SEARCH WAS ") + (st.BisectionSearch ? "ON" : "OFF") + "\r\n";
  block += DirectoryLine() + "\r\n";
  block += "SESSION END---------------------------------\r\n";
  AppendFileBytes(kStatsLog, block);
}

std::string VpsFilesVersion() { return "0.706"; }

void DrawImage(const std::string& name, std::int32_t x, std::int32_t y) {
  if (SelectImage(name) == 0) return;
  // Column CurX1 + 1 lands at window x + 1: with x = 100 and X1 = 0 column 1 is at 101.
  PlotKeyed(std::int64_t{x} - st.CurX1, std::int64_t{y} - st.CurY1);
}

void DrawImageBuffered(const std::string& name, std::int32_t x, std::int32_t y) {
  if (SelectImage(name) == 0) return;
  PlotThroughOwnBuffer(std::int64_t{x} - st.CurX1, std::int64_t{y} - st.CurY1);
}

void DrawImageInPlace(const std::string& name) {
  if (SelectImage(name) == 0) return;
  // No shift: window coordinates equal canvas coordinates.
  PlotKeyed(0, 0);
}

void DrawImageCentered(const std::string& name) {
  if (SelectImage(name) == 0) return;
  PlotKeyed(CenterX(), CenterY());
}

void DrawImageCenteredBuffered(const std::string& name) {
  if (SelectImage(name) == 0) return;
  PlotThroughOwnBuffer(CenterX(), CenterY());
}

void DrawImageToBuffer(const std::string& name, std::int32_t x, std::int32_t y) {
  if (SelectImage(name) == 0) return;
  // Draws into the buffer of BeginBufferedDrawing; it shows only after EndBufferedDrawing copies
  // the buffer out.
  PlotToDC(st.bufferDC, std::int64_t{x} - st.CurX1, std::int64_t{y} - st.CurY1, true);
}

void TileImage(const std::string& name) {
  if (SelectImage(name) == 0) return;
  Tile([](std::int64_t dx, std::int64_t dy) { PlotKeyed(dx, dy); });
}

void TileImageBuffered(const std::string& name) {
  if (SelectImage(name) == 0) return;
  BeginBufferedDrawing();
  // Unkeyed into a buffer holding the window, then shown in one copy.
  Tile([](std::int64_t dx, std::int64_t dy) { PlotToDC(st.bufferDC, dx, dy, false); });
  EndBufferedDrawing();
}

void FillImageArea(const std::string& name, std::int32_t x, std::int32_t y, COLORREF colour) {
  if (SelectImage(name) == 0) return;
  // SizeX + 1 lines, columns x + 1..x + SizeX + 1; only the picture's size is used, not its
  // pixels.
  std::int64_t last = std::int64_t{x} + SizeX() + 1;
  auto bottom = Wrap32(std::int64_t{y} + SizeY());
  for (std::int64_t c = std::int64_t{x} + 1; c <= last; ++c) {
    DrawLine(static_cast<std::int32_t>(c), y, static_cast<std::int32_t>(c), bottom, colour);
  }
}

void BeginBufferedDrawing() {
  EndBufferedDrawing();  // a bracket left open is closed first, so no buffer is lost
  // The window and buffer handles live in the store, so BufferDC and DrawImageToBuffer share them
  // until EndBufferedDrawing.
  st.savedWindowDC = WindowDC();
  st.bufferDC = CreateCompatibleDC(st.savedWindowDC);
  st.bufferBitmap = CreateCompatibleBitmap(st.savedWindowDC, GetDeviceCaps(st.savedWindowDC, HORZRES),
                                           GetDeviceCaps(st.savedWindowDC, VERTRES));
  st.previousBufferBitmap = SelectObject(st.bufferDC, st.bufferBitmap);
  // The buffer starts as the whole window, so anything not drawn over is copied back unchanged.
  BitBlt(st.bufferDC, 0, 0, ScreenWidth(), ScreenHeight(), st.savedWindowDC, 0, 0, SRCCOPY);
}

HDC BufferDC() { return st.bufferDC; }

void EndBufferedDrawing() {
  // Without an open buffer this does nothing, so ResetImageStore and BeginBufferedDrawing may call
  // it at any time.
  if (st.bufferDC == nullptr) return;
  BitBlt(st.savedWindowDC, 0, 0, ScreenWidth(), ScreenHeight(), st.bufferDC, 0, 0, SRCCOPY);
  SelectObject(st.bufferDC, st.previousBufferBitmap);
  DeleteDC(st.bufferDC);
  DeleteObject(st.bufferBitmap);
  // The handles are cleared so later calls see no open buffer.
  st.bufferDC = nullptr;
  st.bufferBitmap = nullptr;
  st.previousBufferBitmap = nullptr;
  st.savedWindowDC = nullptr;
}
