// GDI: device contexts over 32-bit pixel buffers, pens, brushes, bitmaps,
// fonts and text, pixels, lines, rectangles, arcs and block transfers.
#pragma once

#include "win32/types.h"

typedef HANDLE HGDIOBJ;
typedef HANDLE HDC;
typedef HANDLE HPEN;
typedef HANDLE HBRUSH;
typedef HANDLE HBITMAP;
typedef HANDLE HFONT;
typedef HANDLE HRGN;
typedef HANDLE HINSTANCE;
typedef HINSTANCE HMODULE;
// Red sits in the low byte, then green, then blue, with the top byte zero: RGB(255, 128, 0) is
// 0x000080FF.
typedef DWORD COLORREF;

typedef struct tagRECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
} RECT, *LPRECT;
typedef const RECT* LPCRECT;

typedef struct tagPOINT {
  LONG x;
  LONG y;
} POINT, *LPPOINT;

typedef struct tagSIZE {
  LONG cx;
  LONG cy;
} SIZE, *LPSIZE;

// Each argument is cast to BYTE before shifting, so an out-of-range value wraps instead of
// spilling into the next channel: RGB(256, 0, 0) is black. The top byte stays zero, so a colour
// built here never equals CLR_INVALID.
#define RGB(r, g, b) \
  (static_cast<COLORREF>((static_cast<BYTE>(r)) | (static_cast<DWORD>(static_cast<BYTE>(g)) << 8) | \
                         (static_cast<DWORD>(static_cast<BYTE>(b)) << 16)))
#define GetRValue(c) (static_cast<BYTE>((c)&0xFF))
#define GetGValue(c) (static_cast<BYTE>(((c) >> 8) & 0xFF))
#define GetBValue(c) (static_cast<BYTE>(((c) >> 16) & 0xFF))

#define CLR_INVALID 0xFFFFFFFFu
#define GDI_ERROR 0xFFFFFFFFu
#define HGDI_ERROR (reinterpret_cast<HGDIOBJ>(static_cast<LONG_PTR>(-1)))

// Stock objects.
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
// The same index as NULL_BRUSH, so both names give one stock object.
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define DEFAULT_PALETTE 15
#define SYSTEM_FIXED_FONT 16
#define DEFAULT_GUI_FONT 17

// Pen styles.
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5
#define PS_INSIDEFRAME 6

// Binary raster operations of pens (SetROP2).
#define R2_BLACK 1
#define R2_NOTMERGEPEN 2
#define R2_MASKNOTPEN 3
#define R2_NOTCOPYPEN 4
#define R2_MASKPENNOT 5
#define R2_NOT 6
// Exclusive-or of pen and destination: drawing the same line twice restores the original pixels.
#define R2_XORPEN 7
#define R2_NOTMASKPEN 8
#define R2_MASKPEN 9
#define R2_NOTXORPEN 10
#define R2_NOP 11
#define R2_MERGENOTPEN 12
#define R2_COPYPEN 13
#define R2_MERGEPENNOT 14
#define R2_MERGEPEN 15
#define R2_WHITE 16

// Ternary raster operations of BitBlt.
#define SRCCOPY 0x00CC0020u
#define SRCPAINT 0x00EE0086u
#define SRCAND 0x008800C6u
#define SRCINVERT 0x00660046u
#define NOTSRCCOPY 0x00330008u
#define DSTINVERT 0x00550009u
#define BLACKNESS 0x00000042u
#define WHITENESS 0x00FF0062u

// Background modes.
#define TRANSPARENT 1
#define OPAQUE 2

// GetDeviceCaps indexes.
#define HORZSIZE 4
#define VERTSIZE 6
// HORZRES and VERTRES give the surface size in pixels, while HORZSIZE and VERTSIZE above give it
// in millimetres.
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define LOGPIXELSX 88
#define LOGPIXELSY 90

// GetObjectType results.
#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_REGION 8
#define OBJ_MEMDC 10

// Fonts.
#define LF_FACESIZE 32
#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_REGULAR 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define FW_HEAVY 900
// Zero, so a zero-filled LOGFONTA asks for ANSI_CHARSET.
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define SYMBOL_CHARSET 2
#define SHIFTJIS_CHARSET 128
#define GREEK_CHARSET 161
#define TURKISH_CHARSET 162
#define HEBREW_CHARSET 177
#define ARABIC_CHARSET 178
#define BALTIC_CHARSET 186
#define RUSSIAN_CHARSET 204
#define EASTEUROPE_CHARSET 238
#define OEM_CHARSET 255

// The face name holds at most LF_FACESIZE - 1 = 31 characters before its terminator. A negative
// lfHeight selects by character height, a positive one by cell height, and 0 takes a default size.
typedef struct tagLOGFONTA {
  LONG lfHeight;
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  CHAR lfFaceName[LF_FACESIZE];
} LOGFONTA, *LPLOGFONTA;

typedef struct tagBITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  // Bytes per row; with only 32 bits per pixel made, a bitmap 100 pixels wide has 400.
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
} BITMAP, *LPBITMAP;

// Device-independent bitmaps: of the formats only 32 bits per pixel with
// uncompressed rows (BI_RGB) is made; bits are blue, green, red, unused.
#define BI_RGB 0
#define DIB_RGB_COLORS 0
// For CreateDIBSection, set biBitCount 32, biCompression BI_RGB and a negative biHeight; a 640 ×
// 480 image has biHeight -480 and 640 × 480 × 4 = 1,228,800 bytes of pixels.
typedef struct tagBITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;  // negative: rows top to bottom
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
} BITMAPINFOHEADER, *LPBITMAPINFOHEADER;
// The field order matches a pixel's bytes in memory, blue first, while COLORREF keeps red in its
// low byte, so red and blue swap places when converting between the two.
typedef struct tagRGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
} RGBQUAD;
typedef struct tagBITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  // 32-bit BI_RGB rows use no colour table; the one-element array only keeps the Win32 layout.
  RGBQUAD bmiColors[1];
} BITMAPINFO, *LPBITMAPINFO;

// Common font dialog. Linux has none: ChooseFontA answers as a cancel.
#define CF_SCREENFONTS 0x00000001u
#define CF_PRINTERFONTS 0x00000002u
#define CF_INITTOLOGFONTSTRUCT 0x00000040u
#define CF_EFFECTS 0x00000100u
#define REGULAR_FONTTYPE 0x0400
typedef struct tagCHOOSEFONTA {
  DWORD lStructSize;
  HANDLE hwndOwner;
  HDC hDC;
  LPLOGFONTA lpLogFont;
  int iPointSize;
  DWORD Flags;
  COLORREF rgbColors;
  LONG_PTR lCustData;
  LPVOID lpfnHook;
  LPCSTR lpTemplateName;
  HINSTANCE hInstance;
  LPSTR lpszStyle;
  WORD nFontType;
  int nSizeMin;
  int nSizeMax;
} CHOOSEFONTA, *LPCHOOSEFONTA;
// FALSE with CommDlgExtendedError at 0 is how a cancel reads, so a caller keeps its current font.
BOOL WINAPI ChooseFontA(LPCHOOSEFONTA chooseFont);
DWORD WINAPI CommDlgExtendedError();

// Device contexts and objects.
HDC WINAPI CreateCompatibleDC(HDC dc);
BOOL WINAPI DeleteDC(HDC dc);
HBITMAP WINAPI CreateCompatibleBitmap(HDC dc, int width, int height);
// 32 bits per pixel only; bits (rows top to bottom, 4 bytes per pixel) may be null.
HBITMAP WINAPI CreateBitmap(int width, int height, UINT planes, UINT bitCount, const void* bits);
// 32-bit BI_RGB rows only, top-down (negative biHeight); *bits receives the
// pixel memory, which lives as long as the bitmap.
HBITMAP WINAPI CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                                DWORD offset);
HGDIOBJ WINAPI GetStockObject(int index);
// Answers the object of the same kind that was selected before; an object still selected into a DC
// should not be deleted, so callers select the old one back first.
HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object);
HGDIOBJ WINAPI GetCurrentObject(HDC dc, UINT type);
BOOL WINAPI DeleteObject(HGDIOBJ object);
DWORD WINAPI GetObjectType(HGDIOBJ object);
int WINAPI GetObjectA(HGDIOBJ object, int size, LPVOID buffer);
int WINAPI GetDeviceCaps(HDC dc, int index);
HPEN WINAPI CreatePen(int style, int width, COLORREF colour);
HBRUSH WINAPI CreateSolidBrush(COLORREF colour);
BOOL WINAPI GdiFlush();

// Pixels, lines, areas.
COLORREF WINAPI SetPixel(HDC dc, int x, int y, COLORREF colour);
// Unlike SetPixel, which answers the colour actually set, this reports only success or failure.
BOOL WINAPI SetPixelV(HDC dc, int x, int y, COLORREF colour);
COLORREF WINAPI GetPixel(HDC dc, int x, int y);
BOOL WINAPI MoveToEx(HDC dc, int x, int y, LPPOINT previous);
// Draws from the current position set by MoveToEx up to, but not including, (x, y), then makes (x,
// y) the current position.
BOOL WINAPI LineTo(HDC dc, int x, int y);
// The rectangle bounds the ellipse; the start and end points only fix the rays where the arc
// begins and ends.
BOOL WINAPI Arc(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
                int yEnd);
// Answers the previous mode, so the caller can restore it.
int WINAPI SetROP2(HDC dc, int mode);
int WINAPI GetROP2(HDC dc);
BOOL WINAPI BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int xSource,
                   int ySource, DWORD rop);

// Text.
HFONT WINAPI CreateFontIndirectA(const LOGFONTA* logFont);
// length counts bytes, so the text needs no terminator.
BOOL WINAPI TextOutA(HDC dc, int x, int y, LPCSTR text, int length);
BOOL WINAPI GetTextExtentPoint32A(HDC dc, LPCSTR text, int length, LPSIZE size);
// Answers the previous colour, or CLR_INVALID on failure.
COLORREF WINAPI SetTextColor(HDC dc, COLORREF colour);
COLORREF WINAPI GetTextColor(HDC dc);
COLORREF WINAPI SetBkColor(HDC dc, COLORREF colour);
COLORREF WINAPI GetBkColor(HDC dc);
int WINAPI SetBkMode(HDC dc, int mode);
int WINAPI GetBkMode(HDC dc);
