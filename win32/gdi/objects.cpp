// GDI objects and device contexts: handles, stock objects, pens, brushes,
// bitmaps, selection and deletion.
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "gdi.h"

namespace win32::gdi {

namespace {

// Handles are numbers that are never used twice, so a stale handle (a pen
// deleted earlier, say) never reaches a newer object.
struct HandleTable {
  // objects owns each registered object through its handle number, and handles maps back from the
  // pointer a DC holds to that number for HandleOf. Register adds to both maps and Forget removes
  // from both, so they always hold the same objects.
  std::unordered_map<std::uintptr_t, std::unique_ptr<Object>> objects;
  std::unordered_map<const Object*, std::uintptr_t> handles;
  // Handles start here and grow by 4 with each Register. For example, the first three objects get
  // 0x10000, 0x10004 and 0x10008, so no handle is ever null.
  std::uintptr_t next = 0x10000;
  // The last handle looked up: drawing calls in a row use the same DC.
  std::uintptr_t lastHandle = 0;
  // A one-entry cache for Lookup. Forget must clear it when its object goes, or Lookup would
  // return a freed pointer.
  Object* lastObject = nullptr;
};

// A function-local static, so the table is built on first use by whichever caller comes first.
HandleTable& Table() {
  static HandleTable table;
  return table;
}

// CreateCompatibleBitmap and NewBitmap refuse any bitmap larger than this. At 4 bytes a pixel, one
// buffer is at most 256 MiB.
constexpr long long kMaxBitmapPixels = 1LL << 26;  // 8192 × 8192

}  // namespace

// Resize does the allocation, so a new bitmap starts black and marked changed.
Bitmap::Bitmap(int w, int h) : Object(Kind::Bitmap) { Resize(w, h); }

Bitmap::~Bitmap() { std::free(pixels); }

// Sizes are not checked here; callers cap them. Allocating w × h + 1 pixels means a 0 × 0 request
// still gets a one-pixel buffer. A failed allocation aborts, so pixels is never null once Resize
// returns.
void Bitmap::Resize(int w, int h) {
  std::free(pixels);
  width = w;
  height = h;
  // calloc: a large bitmap costs only the pages that are drawn on.
  pixels = static_cast<std::uint32_t*>(std::calloc(static_cast<std::size_t>(w) * h + 1, 4));
  if (pixels == nullptr) std::abort();
  changed = true;
}

// The table takes ownership: its unique_ptr deletes the object when Forget erases the entry.
HGDIOBJ Register(Object* object) {
  HandleTable& table = Table();
  std::uintptr_t handle = table.next;
  table.next += 4;
  table.objects.emplace(handle, std::unique_ptr<Object>(object));
  table.handles.emplace(object, handle);
  return reinterpret_cast<HGDIOBJ>(handle);
}

// The cache is tried first, and key 0 is kept out of it. A miss answers null and leaves the cache
// as it was; a hit through the map refills it.
Object* Lookup(HGDIOBJ handle) {
  HandleTable& table = Table();
  auto key = reinterpret_cast<std::uintptr_t>(handle);
  if (key == table.lastHandle && key != 0) return table.lastObject;
  auto found = table.objects.find(key);
  if (found == table.objects.end()) return nullptr;
  table.lastHandle = key;
  table.lastObject = found->second.get();
  return table.lastObject;
}

// Walks the whole table. Stock objects are in it but are skipped, while window DCs are counted.
std::size_t LiveObjectCount() {
  std::size_t count = 0;
  for (const auto& entry : Table().objects) count += entry.second->stock ? 0 : 1;
  return count;
}

namespace {

// A null slot and an object missing from the table both answer a null handle.
HGDIOBJ HandleOf(const Object* object) {
  if (object == nullptr) return nullptr;
  auto found = Table().handles.find(object);
  return found == Table().handles.end() ? nullptr : reinterpret_cast<HGDIOBJ>(found->second);
}

// Unknown handles are ignored, so forgetting a handle twice does nothing. Erasing from objects
// deletes the object, so the pointer key in handles is erased first.
void Forget(HGDIOBJ handle) {
  HandleTable& table = Table();
  auto key = reinterpret_cast<std::uintptr_t>(handle);
  auto found = table.objects.find(key);
  if (found == table.objects.end()) return;
  table.handles.erase(found->second.get());
  if (table.lastHandle == key) {
    table.lastHandle = 0;
    table.lastObject = nullptr;
  }
  table.objects.erase(found);
}

// Stock objects are registered like the rest, but the flag makes DeleteObject answer TRUE without
// freeing them and makes LiveObjectCount skip them.
HGDIOBJ MakeStock(Object* object) {
  object->stock = true;
  return Register(object);
}

HGDIOBJ StockPen(int style, COLORREF colour) {
  auto* pen = new Pen;
  pen->style = style;
  pen->colour = colour;
  return MakeStock(pen);
}

HGDIOBJ StockBrush(bool hollow, COLORREF colour) {
  auto* brush = new Brush;
  brush->hollow = hollow;
  brush->colour = colour;
  return MakeStock(brush);
}

// Font's logFont is zero-initialised and strncpy copies at most LF_FACESIZE - 1 bytes, so the last
// byte stays zero and the face name is terminated.
HGDIOBJ StockFont(const char* face, LONG height, LONG weight) {
  auto* font = new Font;
  font->logFont.lfHeight = height;
  font->logFont.lfWeight = weight;
  std::strncpy(font->logFont.lfFaceName, face, LF_FACESIZE - 1);
  return MakeStock(font);
}

// Indexed by the GetStockObject constants; an index with no entry below stays null.
struct Stock {
  HGDIOBJ objects[DEFAULT_GUI_FONT + 1] = {};
  HGDIOBJ bitmap = nullptr;  // the 1 × 1 bitmap of a new memory DC
};

// The lambda runs once, on the first call, and registers every stock object together. A positive
// font height asks for a cell of that many pixels and a negative one for the em, so
// DEFAULT_GUI_FONT's -11 is an 11-pixel em.
const Stock& Stocks() {
  static const Stock stock = [] {
    Stock s;
    s.objects[WHITE_BRUSH] = StockBrush(false, RGB(255, 255, 255));
    s.objects[LTGRAY_BRUSH] = StockBrush(false, RGB(192, 192, 192));
    s.objects[GRAY_BRUSH] = StockBrush(false, RGB(128, 128, 128));
    s.objects[DKGRAY_BRUSH] = StockBrush(false, RGB(64, 64, 64));
    s.objects[BLACK_BRUSH] = StockBrush(false, RGB(0, 0, 0));
    s.objects[NULL_BRUSH] = StockBrush(true, 0);
    s.objects[WHITE_PEN] = StockPen(PS_SOLID, RGB(255, 255, 255));
    s.objects[BLACK_PEN] = StockPen(PS_SOLID, RGB(0, 0, 0));
    s.objects[NULL_PEN] = StockPen(PS_NULL, 0);
    s.objects[OEM_FIXED_FONT] = StockFont("Liberation Mono", 12, FW_NORMAL);
    s.objects[ANSI_FIXED_FONT] = StockFont("Liberation Mono", 12, FW_NORMAL);
    s.objects[ANSI_VAR_FONT] = StockFont("Liberation Sans", 12, FW_NORMAL);
    s.objects[SYSTEM_FONT] = StockFont("Liberation Sans", 16, FW_BOLD);
    s.objects[DEVICE_DEFAULT_FONT] = StockFont("Liberation Sans", 16, FW_BOLD);
    s.objects[SYSTEM_FIXED_FONT] = StockFont("Liberation Mono", 15, FW_NORMAL);
    s.objects[DEFAULT_GUI_FONT] = StockFont("Liberation Sans", -11, FW_NORMAL);
    // This 1 × 1 bitmap is selected by CreateCompatibleDC and returned by CreateCompatibleBitmap
    // for a zero size.
    s.bitmap = MakeStock(new Bitmap(1, 1));
    return s;
  }();
  return stock;
}

template <typename T>
T* StockObject(int index) {
  // The cast holds only when index names an object of type T, as the indexes NewDC passes do.
  return static_cast<T*>(Lookup(Stocks().objects[index]));
}

// Puts object into a DC's slot and answers the handle of what was there.
template <typename T>
HGDIOBJ Swap(T*& slot, T* object) {
  // Selection counts are what stop DeleteObject from freeing a selected object. For example,
  // selecting pen B over pen A drops A from 1 to 0 and raises B, so A can now be deleted and B
  // cannot.
  HGDIOBJ previous = HandleOf(slot);
  if (slot != nullptr) --slot->selections;
  slot = object;
  if (object != nullptr) ++object->selections;
  return previous;
}

// Each new DC holds the black pen, the white brush and the system font, each counted. The caller
// chooses the bitmap.
DC* NewDC(bool memory) {
  auto* dc = new DC;
  dc->memory = memory;
  Swap(dc->pen, StockObject<Pen>(BLACK_PEN));
  Swap(dc->brush, StockObject<Brush>(WHITE_BRUSH));
  Swap(dc->font, StockObject<Font>(SYSTEM_FONT));
  return dc;
}

// Lowers all four counts so those objects can be deleted. This must run before Forget deletes the
// DC.
void ReleaseSelections(DC* dc) {
  Swap(dc->pen, static_cast<Pen*>(nullptr));
  Swap(dc->brush, static_cast<Brush*>(nullptr));
  Swap(dc->font, static_cast<Font*>(nullptr));
  Swap(dc->bitmap, static_cast<Bitmap*>(nullptr));
}

}  // namespace

HDC CreateWindowDC(HWND window, Bitmap* frame) {
  DC* dc = NewDC(false);
  dc->window = window;
  // Counting this DC in the frame's selections keeps DeleteObject from freeing the frame while the
  // window DC exists.
  Swap(dc->bitmap, frame);
  return Register(dc);
}

void DestroyWindowDC(HDC handle) {
  DC* dc = AsDC(handle);
  // Only window DCs are taken here; memory DCs go through DeleteDC, and each function refuses the
  // other kind.
  if (dc == nullptr || dc->memory) return;
  ReleaseSelections(dc);
  Forget(handle);
}

void FillPixels(Bitmap& bitmap, int left, int top, int right, int bottom, std::uint32_t pixel) {
  // Clips to the bitmap first. For example, in a bitmap 10 wide, left -5 and right 3 fill columns
  // 0 to 2. An empty result returns without raising changed.
  if (left < 0) left = 0;
  if (top < 0) top = 0;
  if (right > bitmap.width) right = bitmap.width;
  if (bottom > bitmap.height) bottom = bitmap.height;
  if (left >= right || top >= bottom) return;
  for (int y = top; y < bottom; ++y) {
    std::uint32_t* row = bitmap.pixels + static_cast<std::size_t>(y) * bitmap.width;
    for (int x = left; x < right; ++x) row[x] = pixel;
  }
  bitmap.changed = true;
}

}  // namespace win32::gdi

using namespace win32::gdi;

HGDIOBJ WINAPI GetStockObject(int index) {
  // Indexes outside the array, and gaps inside it with no stock object, both answer null.
  if (index < 0 || index > DEFAULT_GUI_FONT) return nullptr;
  return Stocks().objects[index];
}

HDC WINAPI CreateCompatibleDC(HDC) {
  // The DC argument is ignored. Every memory DC starts on the shared stock bitmap, which
  // SelectObject lets any number of DCs hold.
  DC* dc = NewDC(true);
  Swap(dc->bitmap, static_cast<Bitmap*>(Lookup(Stocks().bitmap)));
  return Register(dc);
}

BOOL WINAPI DeleteDC(HDC handle) {
  DC* dc = AsDC(handle);
  // A window DC answers FALSE here.
  if (dc == nullptr || !dc->memory) return FALSE;
  ReleaseSelections(dc);
  Forget(handle);
  return TRUE;
}

HBITMAP WINAPI CreateCompatibleBitmap(HDC, int width, int height) {
  // A negative size fails without an error code. A zero size returns the shared stock bitmap,
  // which DeleteObject never frees. The product is taken in long long, so 65536 × 65536 does not
  // overflow.
  if (width < 0 || height < 0) return nullptr;
  if (width == 0 || height == 0) return Stocks().bitmap;
  if (static_cast<long long>(width) * height > kMaxBitmapPixels) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return Register(new Bitmap(width, height));
}

namespace {

// A new bitmap of 32-bit pixels, or null when the size is refused.
Bitmap* NewBitmap(long long width, long long height) {
  // Taken as long long so the product cannot overflow. For example, 0 × 5 sets
  // ERROR_INVALID_PARAMETER, and 10000 × 10000 = 10^8, above 2^26, sets ERROR_NOT_ENOUGH_MEMORY.
  if (width <= 0 || height <= 0 || width * height > kMaxBitmapPixels) {
    SetLastError(width * height > kMaxBitmapPixels ? ERROR_NOT_ENOUGH_MEMORY : ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return new Bitmap(static_cast<int>(width), static_cast<int>(height));
}

}  // namespace

HBITMAP WINAPI CreateBitmap(int width, int height, UINT planes, UINT bitCount, const void* bits) {
  // Only one plane of 32 bits is accepted. The caller's bits must hold width × height × 4 bytes,
  // rows top to bottom with no padding.
  if (planes != 1 || bitCount != 32) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Bitmap* bitmap = NewBitmap(width, height);
  if (bitmap == nullptr) return nullptr;
  if (bits != nullptr) {
    // Blue, green, red, unused in memory is 0x00RRGGBB once the unused byte is cleared.
    std::memcpy(bitmap->pixels, bits, static_cast<std::size_t>(width) * height * 4);
    // For example, 0xFF112233 becomes 0x00112233.
    for (std::size_t i = 0; i < static_cast<std::size_t>(width) * height; ++i) bitmap->pixels[i] &= 0xFFFFFFu;
  }
  return Register(bitmap);
}

HBITMAP WINAPI CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD) {
  // Cleared first so every failure leaves the caller's pointer null.
  if (bits != nullptr) *bits = nullptr;
  if (info == nullptr || usage != DIB_RGB_COLORS || section != nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const BITMAPINFOHEADER& header = info->bmiHeader;
  // Only uncompressed, top-down (negative biHeight), 32-bit DIBs are accepted.
  if (header.biPlanes != 1 || header.biBitCount != 32 || header.biCompression != BI_RGB || header.biHeight >= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Negated in long long so the most negative LONG cannot overflow. For example, biHeight -480
  // gives a height of 480.
  Bitmap* bitmap = NewBitmap(header.biWidth, -static_cast<long long>(header.biHeight));
  if (bitmap == nullptr) return nullptr;
  // This is the bitmap's own buffer, so writes through it change the bitmap directly without
  // raising changed.
  if (bits != nullptr) *bits = bitmap->pixels;
  return Register(bitmap);
}

HPEN WINAPI CreatePen(int style, int width, COLORREF colour) {
  auto* pen = new Pen;
  pen->style = style;
  // The style is not checked; negative widths become 0.
  pen->width = width < 0 ? 0 : width;
  pen->colour = colour & 0xFFFFFFu;
  return Register(pen);
}

HBRUSH WINAPI CreateSolidBrush(COLORREF colour) {
  auto* brush = new Brush;
  brush->colour = colour & 0xFFFFFFu;
  return Register(brush);
}

HGDIOBJ WINAPI SelectObject(HDC handle, HGDIOBJ object) {
  DC* dc = AsDC(handle);
  Object* selected = Lookup(object);
  // Fails with null; on success it returns the previous handle of the same kind. Pens, brushes and
  // fonts can be selected into any number of DCs.
  if (dc == nullptr || selected == nullptr) return nullptr;
  switch (selected->kind) {
    case Kind::Pen: return Swap(dc->pen, static_cast<Pen*>(selected));
    case Kind::Brush: return Swap(dc->brush, static_cast<Brush*>(selected));
    case Kind::Font: return Swap(dc->font, static_cast<Font*>(selected));
    case Kind::Bitmap: {
      auto* bitmap = static_cast<Bitmap*>(selected);
      // A bitmap belongs to one memory DC at a time; a window's DC keeps its own.
      if (!dc->memory || (bitmap->selections > 0 && !bitmap->stock && dc->bitmap != bitmap)) {
        return nullptr;
      }
      return Swap(dc->bitmap, bitmap);
    }
    case Kind::DC: return nullptr;
  }
  return nullptr;
}

HGDIOBJ WINAPI GetCurrentObject(HDC handle, UINT type) {
  DC* dc = AsDC(handle);
  // Answers null for an unknown DC, an unsupported type or an empty slot.
  if (dc == nullptr) return nullptr;
  switch (type) {
    case OBJ_PEN: return HandleOf(dc->pen);
    case OBJ_BRUSH: return HandleOf(dc->brush);
    case OBJ_FONT: return HandleOf(dc->font);
    case OBJ_BITMAP: return HandleOf(dc->bitmap);
    default: return nullptr;
  }
}

BOOL WINAPI DeleteObject(HGDIOBJ handle) {
  Object* object = Lookup(handle);
  // The order matters: DCs are refused, stock objects answer TRUE and stay, and selected objects
  // are refused so no DC keeps a pointer to a freed object.
  if (object == nullptr || object->kind == Kind::DC) return FALSE;
  if (object->stock) return TRUE;
  if (object->selections > 0) return FALSE;
  Forget(handle);
  return TRUE;
}

DWORD WINAPI GetObjectType(HGDIOBJ handle) {
  Object* object = Lookup(handle);
  if (object == nullptr) return 0;
  switch (object->kind) {
    case Kind::Pen: return OBJ_PEN;
    case Kind::Brush: return OBJ_BRUSH;
    case Kind::Font: return OBJ_FONT;
    case Kind::Bitmap: return OBJ_BITMAP;
    // Memory DCs and window DCs answer different types.
    case Kind::DC: return static_cast<DC*>(object)->memory ? OBJ_MEMDC : OBJ_DC;
  }
  return 0;
}

int WINAPI GetObjectA(HGDIOBJ handle, int size, LPVOID buffer) {
  Object* object = Lookup(handle);
  if (object == nullptr) return 0;
  if (object->kind == Kind::Bitmap) {
    auto* bitmap = static_cast<Bitmap*>(object);
    BITMAP info{};
    info.bmWidth = bitmap->width;
    info.bmHeight = bitmap->height;
    info.bmWidthBytes = bitmap->width * 4;
    info.bmPlanes = 1;
    info.bmBitsPixel = 32;
    // With a null buffer this answers the size needed; a buffer that is too small gets 0 and
    // nothing copied. For example, a bitmap 640 wide reports 2560 bytes per row.
    if (buffer == nullptr) return sizeof info;
    if (size < static_cast<int>(sizeof info)) return 0;
    std::memcpy(buffer, &info, sizeof info);
    return sizeof info;
  }
  if (object->kind == Kind::Font) {
    if (buffer == nullptr) return sizeof(LOGFONTA);
    if (size < static_cast<int>(sizeof(LOGFONTA))) return 0;
    std::memcpy(buffer, &static_cast<Font*>(object)->logFont, sizeof(LOGFONTA));
    return sizeof(LOGFONTA);
  }
  // Pens, brushes and DCs answer 0.
  return 0;
}

int WINAPI GetDeviceCaps(HDC handle, int index) {
  if (AsDC(handle) == nullptr) return 0;
  int width = 0, height = 0;
  DisplaySize(&width, &height);
  switch (index) {
    case HORZRES: return width;
    case VERTRES: return height;
    // Integer division truncates. For example, 1920 pixels gives 1920 × 254 / 960 = 508 mm.
    case HORZSIZE: return width * 254 / 960;   // millimetres at 96 dots per inch
    case VERTSIZE: return height * 254 / 960;
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    default: return 0;
  }
}

BOOL WINAPI GdiFlush() { return TRUE; }  // drawing is never batched
