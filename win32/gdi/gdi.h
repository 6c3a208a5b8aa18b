// What GDI shares with USER and the backends: the objects behind GDI handles
// and the 32-bit pixel buffers they draw into. Not for the programs above
// win32/.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "windows.h"

namespace win32::gdi {

enum class Kind { Pen, Brush, Bitmap, Font, DC };

struct Object {
  explicit Object(Kind objectKind) : kind(objectKind) {}
  virtual ~Object() = default;
  Kind kind;
  bool stock = false;   // never deleted
  int selections = 0;   // device contexts it is selected into; not deleted meanwhile
};

// A buffer of width × height pixels, 0x00RRGGBB each, rows top to bottom.
// `changed` is raised by every drawing call that writes into it (once per
// call, never per pixel); the window's presenter lowers it.
struct Bitmap : Object {
  Bitmap(int w, int h);
  ~Bitmap() override;
  void Resize(int w, int h);  // new size, contents cleared to black
  int width = 0;
  int height = 0;
  std::uint32_t* pixels = nullptr;
  bool changed = false;
};

struct Pen : Object {
  Pen() : Object(Kind::Pen) {}
  int style = PS_SOLID;
  int width = 1;
  COLORREF colour = 0;
};

struct Brush : Object {
  Brush() : Object(Kind::Brush) {}
  bool hollow = false;
  COLORREF colour = 0;
};

struct RealFont;  // a LOGFONT made real through fontconfig and FreeType (text.cpp)

struct Font : Object {
  Font() : Object(Kind::Font) {}
  LOGFONTA logFont{};
  std::shared_ptr<RealFont> real;  // made on first use
};

struct DC : Object {
  DC() : Object(Kind::DC) {}
  bool memory = false;  // a memory device context (else a window's)
  Bitmap* bitmap = nullptr;
  Pen* pen = nullptr;
  Brush* brush = nullptr;
  Font* font = nullptr;
  COLORREF textColour = 0;
  COLORREF backColour = 0xFFFFFF;
  int backMode = OPAQUE;
  int rop2 = R2_COPYPEN;
  POINT position{0, 0};
  HWND window = nullptr;
};

// The object behind a handle when it is a live object of that kind, else null.
Object* Lookup(HGDIOBJ handle);
template <typename T>
T* As(HGDIOBJ handle, Kind kind) {
  Object* object = Lookup(handle);
  return object != nullptr && object->kind == kind ? static_cast<T*>(object) : nullptr;
}
inline DC* AsDC(HDC handle) { return As<DC>(handle, Kind::DC); }
HGDIOBJ Register(Object* object);
// GDI objects and device contexts that exist now, stock objects left out:
// a call that leaves none behind leaves this count as it was.
std::size_t LiveObjectCount();

// A device context over a window's pixel buffer (USER makes one per window).
HDC CreateWindowDC(HWND window, Bitmap* frame);
void DestroyWindowDC(HDC dc);

// Colours: COLORREF is 0x00BBGGRR, pixels are 0x00RRGGBB.
inline std::uint32_t PixelOf(COLORREF c) {
  return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
inline COLORREF ColourOf(std::uint32_t p) {
  return ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu);
}

// Fills [left, right) × [top, bottom) clipped to the bitmap.
void FillPixels(Bitmap& bitmap, int left, int top, int right, int bottom, std::uint32_t pixel);

// The display's size; USER asks the backend.
void DisplaySize(int* width, int* height);

// Text (text.cpp): the cell of a text, and drawing it.
SIZE TextExtent(DC& dc, const char* text, int length);
void DrawText(DC& dc, int x, int y, const char* text, int length);
// Decodes one byte of the font's charset code page to Unicode.
char32_t DecodeByte(BYTE charset, unsigned char byte);
// The code page of a font charset, and the charset whose fonts show a code page.
unsigned CodePageOfCharset(BYTE charset);
BYTE CharsetOfCodePage(unsigned codePage);

// The font file a LOGFONTA is drawn from, with the weight and slant of that
// file in fontconfig's scale (synthetic bold and italic make up the rest).
struct FontFile {
  std::string file;
  int index = 0;
  int weight = 0;
  int slant = 0;
};
// Chosen by fontconfig, false when it finds nothing.
bool FontFileByFontconfig(const LOGFONTA& lf, FontFile* found);
// Chosen without fontconfig, for the faces whose files we know; false when
// the face, its weight or the file is not one of those.
bool KnownFontFile(const LOGFONTA& lf, FontFile* found);

}  // namespace win32::gdi
