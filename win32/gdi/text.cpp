// Fonts and text: a LOGFONTA is matched through fontconfig, its glyphs come
// from FreeType, anti-aliased and blended onto what lies under them. Bytes
// are decoded by the code page of the font's charset.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "../kernel/codepage.h"
#include "gdi.h"

namespace win32::gdi {

struct Glyph {
  int left = 0, top = 0, width = 0, rows = 0;
  std::vector<unsigned char> coverage;
  int advance = 0;             // whole pixels along the baseline
  double stepX = 0, stepY = 0; // the advance turned by the escapement (y down)
};

struct RealFont {
  FT_Face face = nullptr;
  int ascent = 0;
  int descent = 0;
  double angle = 0;  // radians, counter-clockwise
  bool embolden = false;
  bool slant = false;
  bool underline = false;
  bool strikeOut = false;
  BYTE charset = ANSI_CHARSET;
  std::unordered_map<char32_t, Glyph> glyphs;
  ~RealFont() {
    if (face != nullptr) FT_Done_Face(face);
  }
};

namespace {

FT_Library Library() {
  static FT_Library library = [] {
    FT_Library made = nullptr;
    if (FT_Init_FreeType(&made) != 0) made = nullptr;
    return made;
  }();
  return library;
}

UINT CodePageNumber(BYTE charset) {
  switch (charset) {
    case GREEK_CHARSET: return 1253;
    case RUSSIAN_CHARSET: return 1251;
    case ARABIC_CHARSET: return 1256;
    case TURKISH_CHARSET: return 1254;
    case HEBREW_CHARSET: return 1255;
    case BALTIC_CHARSET: return 1257;
    case EASTEUROPE_CHARSET: return 1250;
    case OEM_CHARSET: return 437;
    default: return 1252;  // ANSI, DEFAULT, SYMBOL and the rest
  }
}

using CodePage = win32::CodePageCharacters;

const CodePage& CodePageOf(BYTE charset) { return win32::CharactersOf(CodePageNumber(charset)); }

std::string Upper(const char* text) {
  std::string s(text);
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

// Windows face names whose metric-compatible twins Linux ships.
std::string FamilyOf(const LOGFONTA& lf) {
  char face[LF_FACESIZE + 1] = {};
  std::memcpy(face, lf.lfFaceName, LF_FACESIZE);
  std::string upper = Upper(face);
  if (upper.empty() || upper == "ARIAL" || upper == "SYSTEM" || upper == "MS SANS SERIF") {
    return "Liberation Sans";
  }
  if (upper == "TIMES NEW ROMAN") return "Liberation Serif";
  if (upper == "COURIER NEW" || upper == "COURIER") return "Liberation Mono";
  return face;
}

const char* LanguageOf(BYTE charset) {
  switch (charset) {
    case GREEK_CHARSET: return "el";
    case RUSSIAN_CHARSET: return "ru";
    case ARABIC_CHARSET: return "ar";
    case HEBREW_CHARSET: return "he";
    case TURKISH_CHARSET: return "tr";
    default: return nullptr;
  }
}

struct Match {
  std::string file;
  int index = 0;
  int weight = FC_WEIGHT_REGULAR;
  int slant = FC_SLANT_ROMAN;
};

bool FindFace(const LOGFONTA& lf, int wantWeight, bool italic, Match* match) {
  if (!FcInit()) return false;
  FcPattern* pattern = FcPatternCreate();
  std::string family = FamilyOf(lf);
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, wantWeight);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  if (const char* lang = LanguageOf(lf.lfCharSet)) {
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(lang));
  }
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* found = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (found == nullptr) return false;
  FcChar8* file = nullptr;
  bool ok = FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch;
  if (ok) {
    match->file = reinterpret_cast<const char*>(file);
    FcPatternGetInteger(found, FC_INDEX, 0, &match->index);
    FcPatternGetInteger(found, FC_WEIGHT, 0, &match->weight);
    FcPatternGetInteger(found, FC_SLANT, 0, &match->slant);
  }
  FcPatternDestroy(found);
  return ok;
}

// Sizes the face as GDI sizes a TrueType font: a positive height is the cell
// (ascent + descent by the Windows metrics), a negative one the em.
void SizeFace(RealFont& font, LONG height) {
  FT_Face face = font.face;
  double em = face->units_per_EM > 0 ? face->units_per_EM : 2048;
  double winAscent = face->ascender, winDescent = -face->descender;
  if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2))) {
    if (os2->usWinAscent + os2->usWinDescent > 0) {
      winAscent = os2->usWinAscent;
      winDescent = os2->usWinDescent;
    }
  }
  if (height == 0) height = 16;
  long cell = height > 0 ? height : 0;
  double ppem = height > 0 ? height * em / (winAscent + winDescent) : -static_cast<double>(height);
  long pixels = std::clamp(std::lround(ppem), 1L, 2048L);  // glyphs of at most 2048 pixels
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels));
  font.ascent = static_cast<int>(std::lround(winAscent * pixels / em));
  font.descent = cell > 0 ? static_cast<int>(cell) - font.ascent
                          : static_cast<int>(std::lround(winDescent * pixels / em));
}

std::shared_ptr<RealFont> Realize(const LOGFONTA& lf) {
  static std::map<std::string, std::shared_ptr<RealFont>> cache;
  char key[160];
  char face[LF_FACESIZE + 1] = {};
  std::memcpy(face, lf.lfFaceName, LF_FACESIZE);
  std::snprintf(key, sizeof key, "%ld|%ld|%d|%d|%d|%d|%ld|%s", static_cast<long>(lf.lfHeight),
                static_cast<long>(lf.lfWeight), lf.lfItalic ? 1 : 0, lf.lfUnderline ? 1 : 0,
                lf.lfStrikeOut ? 1 : 0, lf.lfCharSet, static_cast<long>(lf.lfEscapement),
                Upper(face).c_str());
  auto cached = cache.find(key);
  if (cached != cache.end()) return cached->second;

  auto font = std::make_shared<RealFont>();
  font->charset = lf.lfCharSet;
  font->angle = lf.lfEscapement / 10.0 * M_PI / 180.0;
  font->underline = lf.lfUnderline != 0;
  font->strikeOut = lf.lfStrikeOut != 0;
  int weight = lf.lfWeight == FW_DONTCARE ? FW_NORMAL : static_cast<int>(lf.lfWeight);
  int fcWeight = FcWeightFromOpenType(std::clamp(weight, 1, 1000));
  Match match;
  if (Library() != nullptr && FindFace(lf, fcWeight, lf.lfItalic != 0, &match) &&
      FT_New_Face(Library(), match.file.c_str(), match.index, &font->face) == 0) {
    font->embolden = weight >= FW_SEMIBOLD && match.weight < FC_WEIGHT_DEMIBOLD;
    font->slant = lf.lfItalic != 0 && match.slant == FC_SLANT_ROMAN;
    FT_Select_Charmap(font->face, FT_ENCODING_UNICODE);
    SizeFace(*font, lf.lfHeight);
    if (font->angle != 0) {
      FT_Matrix turn;
      turn.xx = static_cast<FT_Fixed>(std::cos(font->angle) * 65536.0);
      turn.xy = static_cast<FT_Fixed>(-std::sin(font->angle) * 65536.0);
      turn.yx = static_cast<FT_Fixed>(std::sin(font->angle) * 65536.0);
      turn.yy = turn.xx;
      FT_Set_Transform(font->face, &turn, nullptr);
    }
  } else {
    std::fprintf(stderr, "win32: no font found for \"%s\"\n", face);
    font->face = nullptr;
    font->ascent = lf.lfHeight > 0 ? static_cast<int>(lf.lfHeight) : 12;
  }
  cache.emplace(key, font);
  return font;
}

const Glyph& GlyphOf(RealFont& font, char32_t code) {
  auto found = font.glyphs.find(code);
  if (found != font.glyphs.end()) return found->second;
  Glyph glyph;
  FT_Face face = font.face;
  if (face != nullptr) {
    FT_UInt index = FT_Get_Char_Index(face, code);
    if (index == 0 && font.charset == SYMBOL_CHARSET && code < 256) {
      index = FT_Get_Char_Index(face, 0xF000 + code);
    }
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) == 0) {
      FT_GlyphSlot slot = face->glyph;
      if (font.embolden) FT_GlyphSlot_Embolden(slot);
      if (font.slant) FT_GlyphSlot_Oblique(slot);
      glyph.advance = static_cast<int>((slot->metrics.horiAdvance + 32) >> 6);
      glyph.stepX = glyph.advance * std::cos(font.angle);
      glyph.stepY = -glyph.advance * std::sin(font.angle);
      if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0) {
        const FT_Bitmap& bm = slot->bitmap;
        glyph.left = slot->bitmap_left;
        glyph.top = slot->bitmap_top;
        glyph.width = static_cast<int>(bm.width);
        glyph.rows = static_cast<int>(bm.rows);
        glyph.coverage.resize(static_cast<std::size_t>(glyph.width) * glyph.rows);
        for (int r = 0; r < glyph.rows; ++r) {
          std::memcpy(&glyph.coverage[static_cast<std::size_t>(r) * glyph.width],
                      bm.buffer + static_cast<std::ptrdiff_t>(r) * bm.pitch, glyph.width);
        }
      }
    }
  }
  return font.glyphs.emplace(code, std::move(glyph)).first->second;
}

RealFont& FontOf(DC& dc) {
  static Font fallback;
  Font* font = dc.font != nullptr ? dc.font : &fallback;
  if (!font->real) font->real = Realize(font->logFont);
  return *font->real;
}

std::uint32_t Blend(std::uint32_t under, std::uint32_t over, unsigned a) {
  if (a == 255) return over;
  std::uint32_t result = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    int u = (under >> shift) & 0xFF, o = (over >> shift) & 0xFF;
    int c = u + ((o - u) * static_cast<int>(a) + (o >= u ? 127 : -127)) / 255;
    result |= static_cast<std::uint32_t>(c) << shift;
  }
  return result;
}

void DrawGlyph(Bitmap& bitmap, const Glyph& glyph, int originX, int originY, std::uint32_t colour) {
  int x0 = originX + glyph.left, y0 = originY - glyph.top;
  for (int r = 0; r < glyph.rows; ++r) {
    int y = y0 + r;
    if (y < 0 || y >= bitmap.height) continue;
    std::uint32_t* row = bitmap.pixels + static_cast<std::size_t>(y) * bitmap.width;
    const unsigned char* cover = &glyph.coverage[static_cast<std::size_t>(r) * glyph.width];
    for (int c = 0; c < glyph.width; ++c) {
      int x = x0 + c;
      if (cover[c] == 0 || x < 0 || x >= bitmap.width) continue;
      row[x] = Blend(row[x], colour, cover[c]);
    }
  }
}

}  // namespace

char32_t DecodeByte(BYTE charset, unsigned char byte) { return CodePageOf(charset)[byte]; }

SIZE TextExtent(DC& dc, const char* text, int length) {
  RealFont& font = FontOf(dc);
  SIZE size{0, font.ascent + font.descent};
  const CodePage& page = CodePageOf(font.charset);
  for (int i = 0; i < length; ++i) {
    size.cx += GlyphOf(font, page[static_cast<unsigned char>(text[i])]).advance;
  }
  return size;
}

void DrawText(DC& dc, int x, int y, const char* text, int length) {
  if (dc.bitmap == nullptr) return;
  RealFont& font = FontOf(dc);
  Bitmap& bitmap = *dc.bitmap;
  std::uint32_t colour = PixelOf(dc.textColour);
  if (dc.backMode == OPAQUE && font.angle == 0) {
    SIZE cell = TextExtent(dc, text, length);
    FillPixels(bitmap, x, y, x + cell.cx, y + cell.cy, PixelOf(dc.backColour));
  }
  // The reference point is the cell's top-left corner; glyphs sit on the
  // baseline, ascent pixels below it (turned with the escapement).
  double penX = x + font.ascent * std::sin(font.angle);
  double penY = y + font.ascent * std::cos(font.angle);
  const CodePage& page = CodePageOf(font.charset);
  int width = 0;
  for (int i = 0; i < length; ++i) {
    const Glyph& glyph = GlyphOf(font, page[static_cast<unsigned char>(text[i])]);
    DrawGlyph(bitmap, glyph, static_cast<int>(std::lround(penX)), static_cast<int>(std::lround(penY)),
              colour);
    penX += glyph.stepX;
    penY += glyph.stepY;
    width += glyph.advance;
  }
  if (font.angle == 0 && font.face != nullptr) {
    int baseline = y + font.ascent;
    int thickness = std::max(1, static_cast<int>(font.face->underline_thickness *
                                                 font.face->size->metrics.y_ppem /
                                                 std::max<int>(1, font.face->units_per_EM)));
    if (font.underline) FillPixels(bitmap, x, baseline + 1, x + width, baseline + 1 + thickness, colour);
    if (font.strikeOut) {
      int middle = baseline - font.ascent / 3;
      FillPixels(bitmap, x, middle, x + width, middle + thickness, colour);
    }
  }
  bitmap.changed = true;
}

}  // namespace win32::gdi

using namespace win32::gdi;

HFONT WINAPI CreateFontIndirectA(const LOGFONTA* logFont) {
  if (logFont == nullptr) return nullptr;
  auto* font = new Font;
  font->logFont = *logFont;
  return Register(font);
}

BOOL WINAPI TextOutA(HDC handle, int x, int y, LPCSTR text, int length) {
  DC* dc = AsDC(handle);
  if (dc == nullptr || length < 0 || (text == nullptr && length > 0)) return FALSE;
  DrawText(*dc, x, y, text, length);
  return TRUE;
}

BOOL WINAPI GetTextExtentPoint32A(HDC handle, LPCSTR text, int length, LPSIZE size) {
  DC* dc = AsDC(handle);
  if (dc == nullptr || size == nullptr || length < 0 || (text == nullptr && length > 0)) return FALSE;
  *size = TextExtent(*dc, text, length);
  return TRUE;
}

COLORREF WINAPI SetTextColor(HDC handle, COLORREF colour) {
  DC* dc = AsDC(handle);
  if (dc == nullptr) return CLR_INVALID;
  COLORREF previous = dc->textColour;
  dc->textColour = colour & 0xFFFFFFu;
  return previous;
}

COLORREF WINAPI GetTextColor(HDC handle) {
  DC* dc = AsDC(handle);
  return dc == nullptr ? CLR_INVALID : dc->textColour;
}

COLORREF WINAPI SetBkColor(HDC handle, COLORREF colour) {
  DC* dc = AsDC(handle);
  if (dc == nullptr) return CLR_INVALID;
  COLORREF previous = dc->backColour;
  dc->backColour = colour & 0xFFFFFFu;
  return previous;
}

COLORREF WINAPI GetBkColor(HDC handle) {
  DC* dc = AsDC(handle);
  return dc == nullptr ? CLR_INVALID : dc->backColour;
}

int WINAPI SetBkMode(HDC handle, int mode) {
  DC* dc = AsDC(handle);
  if (dc == nullptr || (mode != OPAQUE && mode != TRANSPARENT)) return 0;
  int previous = dc->backMode;
  dc->backMode = mode;
  return previous;
}

int WINAPI GetBkMode(HDC handle) {
  DC* dc = AsDC(handle);
  return dc == nullptr ? 0 : dc->backMode;
}

// Linux has no font dialog: it answers as the user's cancel would.
BOOL WINAPI ChooseFontA(LPCHOOSEFONTA) { return FALSE; }
DWORD WINAPI CommDlgExtendedError() { return 0; }
