// Cursors: the system arrow and cursors read from .cur files (size, hot spot,
// colours and AND mask), shown through the backend.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <unordered_map>

#include "../kernel/internal.h"
#include "user.h"

namespace win32::user {

namespace {

struct CursorTable {
  std::unordered_map<std::uintptr_t, std::unique_ptr<Cursor>> cursors;
  std::uintptr_t next = 0x30000;
  HCURSOR arrow = nullptr;
};

CursorTable& Cursors() {
  static CursorTable table;
  return table;
}

HCURSOR Keep(std::unique_ptr<Cursor> cursor) {
  CursorTable& table = Cursors();
  std::uintptr_t handle = table.next;
  table.next += 4;
  table.cursors.emplace(handle, std::move(cursor));
  return reinterpret_cast<HCURSOR>(handle);
}

HCURSOR Arrow() {
  CursorTable& table = Cursors();
  if (table.arrow == nullptr) {
    auto arrow = std::make_unique<Cursor>();
    arrow->system = true;
    table.arrow = Keep(std::move(arrow));
  }
  return table.arrow;
}

std::uint32_t U16(const std::string& b, std::size_t at) {
  return static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8);
}
std::uint32_t U32(const std::string& b, std::size_t at) {
  return U16(b, at) | (U16(b, at + 2) << 16);
}

// One image of the file: a DIB whose height counts the colour rows and the
// AND mask rows. Every size is checked against the bytes there are.
std::unique_ptr<Cursor> ReadImage(const std::string& b, std::size_t offset, std::size_t size,
                                  int hotX, int hotY) {
  if (offset > b.size() || size > b.size() - offset || size < 40) return nullptr;
  std::size_t end = offset + size;
  std::size_t headerSize = U32(b, offset);
  auto width = static_cast<std::int32_t>(U32(b, offset + 4));
  auto doubled = static_cast<std::int32_t>(U32(b, offset + 8));
  int bits = static_cast<int>(U16(b, offset + 14));
  std::uint32_t compression = U32(b, offset + 16);
  std::uint32_t used = U32(b, offset + 32);
  int height = doubled / 2;
  if (headerSize < 40 || headerSize > size || compression != 0 || width <= 0 || width > 256 ||
      height <= 0 || height > 256) {
    return nullptr;
  }
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return nullptr;
  std::size_t paletteCount = bits <= 8 ? (used != 0 && used <= (1u << bits) ? used : 1u << bits) : 0;
  std::size_t palette = offset + headerSize;
  std::size_t colourStride = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
  std::size_t maskStride = ((static_cast<std::size_t>(width) + 31) / 32) * 4;
  std::size_t colours = palette + paletteCount * 4;
  std::size_t mask = colours + colourStride * height;
  bool hasMask = mask + maskStride * height <= end;
  if (mask > end) return nullptr;

  auto cursor = std::make_unique<Cursor>();
  cursor->width = width;
  cursor->height = height;
  cursor->hotX = std::min(hotX, width - 1);
  cursor->hotY = std::min(hotY, height - 1);
  cursor->pixels.resize(static_cast<std::size_t>(width) * height);
  bool anyAlpha = false;
  for (int row = 0; row < height; ++row) {
    std::size_t line = colours + colourStride * (height - 1 - row);  // rows are stored bottom-up
    for (int x = 0; x < width; ++x) {
      std::uint32_t argb = 0;
      if (bits == 32) {
        std::size_t at = line + x * 4;
        argb = (U32(b, at) & 0xFFFFFFu) | (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24);
        anyAlpha = anyAlpha || (argb >> 24) != 0;
      } else if (bits == 24) {
        std::size_t at = line + x * 3;
        argb = U16(b, at) | (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16);
      } else {
        std::size_t bit = static_cast<std::size_t>(x) * bits;
        unsigned byte = static_cast<unsigned char>(b[line + bit / 8]);
        unsigned index = (byte >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
        argb = index < paletteCount ? U32(b, palette + index * 4) & 0xFFFFFFu : 0;
      }
      cursor->pixels[static_cast<std::size_t>(row) * width + x] = argb;
    }
  }
  // Without alpha the AND mask decides: 1 is transparent (over a black colour)
  // or inverts the screen, which we show black.
  if (!anyAlpha) {
    for (int row = 0; row < height; ++row) {
      for (int x = 0; x < width; ++x) {
        std::uint32_t& p = cursor->pixels[static_cast<std::size_t>(row) * width + x];
        bool andBit = false;
        if (hasMask) {
          unsigned byte = static_cast<unsigned char>(b[mask + maskStride * (height - 1 - row) + x / 8]);
          andBit = (byte >> (7 - x % 8)) & 1u;
        }
        if (!andBit) {
          p |= 0xFF000000u;
        } else {
          p = (p & 0xFFFFFFu) == 0 ? 0 : 0xFF000000u;
        }
      }
    }
  }
  return cursor;
}

}  // namespace

// A .cur (kind 2) or .ico (kind 1) file: its image whose side is nearest
// the one wanted. An icon's entries carry planes and depth where a cursor's
// carry its hot spot.
std::unique_ptr<Cursor> ReadPictureFile(const std::string& hostPath, unsigned kind, int wantedSide) {
  std::ifstream in(hostPath, std::ios::binary);
  if (!in) return nullptr;
  std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (b.size() < 6 || U16(b, 0) != 0 || U16(b, 2) != kind) return nullptr;
  std::size_t count = U16(b, 4);
  if (count == 0 || 6 + count * 16 > b.size()) return nullptr;
  std::size_t best = 0;
  int bestDistance = 1 << 30;
  for (std::size_t i = 0; i < count; ++i) {
    int w = static_cast<unsigned char>(b[6 + i * 16]);
    int distance = std::abs((w == 0 ? 256 : w) - wantedSide);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
    }
  }
  std::size_t entry = 6 + best * 16;
  int hotX = kind == 2 ? static_cast<int>(U16(b, entry + 4)) : 0;
  int hotY = kind == 2 ? static_cast<int>(U16(b, entry + 6)) : 0;
  return ReadImage(b, U32(b, entry + 12), U32(b, entry + 8), hotX, hotY);
}

std::unique_ptr<Cursor> ReadCursorFile(const std::string& hostPath) {
  return ReadPictureFile(hostPath, 2, 32);  // the system cursor size
}

const Cursor* CursorOf(HCURSOR handle) {
  auto found = Cursors().cursors.find(reinterpret_cast<std::uintptr_t>(handle));
  return found == Cursors().cursors.end() ? nullptr : found->second.get();
}

}  // namespace win32::user

using namespace win32::user;

HCURSOR WINAPI LoadCursorA(HINSTANCE, LPCSTR) { return Arrow(); }  // every system cursor: the arrow

HICON WINAPI LoadIconA(HINSTANCE, LPCSTR) { return Arrow(); }

HCURSOR WINAPI LoadCursorFromFileA(LPCSTR fileName) {
  if (fileName == nullptr) return nullptr;
  std::unique_ptr<Cursor> cursor = ReadCursorFile(win32::HostPath(fileName));
  if (cursor == nullptr) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  return Keep(std::move(cursor));
}

HCURSOR WINAPI SetCursor(HCURSOR handle) {
  State& state = Get();
  HCURSOR previous = state.cursor;
  state.cursor = handle;
  if (!BackendReady()) return previous;
  const Cursor* cursor = CursorOf(handle);
  if (cursor != nullptr && cursor->system) {
    Backend().setCursor(nullptr);
  } else {
    // A null or unknown handle: no cursor over the window.
    win32::backend::CursorImage image;
    if (cursor != nullptr) {
      image = {cursor->width, cursor->height, cursor->hotX, cursor->hotY, cursor->pixels.data()};
    }
    Backend().setCursor(&image);
  }
  return previous;
}

HCURSOR WINAPI GetCursor() { return Get().cursor; }

// Icons and cursors from files; an icon of the size asked for, or with
// LR_DEFAULTSIZE or no size its largest picture (what a desktop shows
// best at every size it scales to).
HANDLE WINAPI LoadImageA(HINSTANCE, LPCSTR name, UINT type, int width, int, UINT flags) {
  if (name == nullptr || (flags & LR_LOADFROMFILE) == 0 || (type != IMAGE_ICON && type != IMAGE_CURSOR)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  int side = type == IMAGE_CURSOR ? 32 : 256;
  if (width > 0 && (flags & LR_DEFAULTSIZE) == 0) side = width;
  std::unique_ptr<Cursor> picture = ReadPictureFile(win32::HostPath(name), type == IMAGE_ICON ? 1 : 2, side);
  if (picture == nullptr) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  return Keep(std::move(picture));
}

BOOL WINAPI DestroyIcon(HICON handle) { return DestroyCursor(handle); }

BOOL WINAPI DestroyCursor(HCURSOR handle) {
  const Cursor* cursor = CursorOf(handle);
  if (cursor == nullptr || cursor->system || handle == Get().cursor) return FALSE;
  Cursors().cursors.erase(reinterpret_cast<std::uintptr_t>(handle));
  return TRUE;
}
