// Fonts and text: a LOGFONTA is matched through fontconfig, its glyphs come
// from FreeType, hinted and monochrome as GDI draws text without smoothing.
// A glyph only sets pixels, never blends them, so drawing a text twice at the
// same place gives exactly the pixels of drawing it once: the widgets redraw
// captions in place without erasing. Bytes are decoded by the code page of
// the font's charset.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include <unistd.h>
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
  std::vector<bool> ink;  // width × rows, row by row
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

// The code page of each charset; ANSI, DEFAULT, SYMBOL and the rest are 1252.
struct CharsetPage {
  BYTE charset;
  unsigned codePage;
};
constexpr CharsetPage kCharsetPages[] = {
    {GREEK_CHARSET, 1253},   {RUSSIAN_CHARSET, 1251}, {ARABIC_CHARSET, 1256},     {TURKISH_CHARSET, 1254},
    {HEBREW_CHARSET, 1255},  {BALTIC_CHARSET, 1257},  {EASTEUROPE_CHARSET, 1250}, {OEM_CHARSET, 437},
};

const CodePage& CodePageOf(BYTE charset) { return CodePageCharacters(CodePageOfCharset(charset)); }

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

// The weight the LOGFONT asks for, on the OpenType scale (400 regular).
int OpenTypeWeight(const LOGFONTA& lf) {
  return lf.lfWeight == FW_DONTCARE ? FW_NORMAL : std::clamp(static_cast<int>(lf.lfWeight), 1, 1000);
}

// The files of the families the Windows faces map to, as Debian installs
// them (fonts-liberation2). Each family has a regular, a bold, an italic and
// a bold italic file, and fontconfig chooses among them by the nearest
// weight: regular up to 500 (medium), bold from 600 (semibold); weights in
// between are left to it.
constexpr const char* kKnownFontFolders[] = {
    "/usr/share/fonts/truetype/liberation2/",
    "/usr/share/fonts/truetype/liberation/",
};

}  // namespace

bool KnownFontFile(const LOGFONTA& lf, FontFile* found) {
  const std::string family = FamilyOf(lf);
  const char* stem = family == "Liberation Sans"    ? "LiberationSans-"
                     : family == "Liberation Serif" ? "LiberationSerif-"
                     : family == "Liberation Mono"  ? "LiberationMono-"
                                                    : nullptr;
  const int weight = OpenTypeWeight(lf);
  if (stem == nullptr || (weight > FW_MEDIUM && weight < FW_SEMIBOLD)) return false;
  const bool bold = weight >= FW_SEMIBOLD, italic = lf.lfItalic != 0;
  const char* style = bold ? (italic ? "BoldItalic" : "Bold") : (italic ? "Italic" : "Regular");
  for (const char* folder : kKnownFontFolders) {
    std::string file = std::string(folder) + stem + style + ".ttf";
    if (access(file.c_str(), R_OK) != 0) continue;
    found->file = std::move(file);
    found->index = 0;
    found->weight = bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR;
    found->slant = italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN;
    return true;
  }
  return false;
}

bool FontFileByFontconfig(const LOGFONTA& lf, FontFile* found) {
  if (!FcInit()) return false;
  FcPattern* pattern = FcPatternCreate();
  std::string family = FamilyOf(lf);
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(OpenTypeWeight(lf)));
  FcPatternAddInteger(pattern, FC_SLANT, lf.lfItalic != 0 ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  if (const char* lang = LanguageOf(lf.lfCharSet)) {
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(lang));
  }
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (match == nullptr) return false;
  FcChar8* file = nullptr;
  bool ok = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch;
  if (ok) {
    found->file = reinterpret_cast<const char*>(file);
    found->index = 0;
    found->weight = FC_WEIGHT_REGULAR;
    found->slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(match, FC_INDEX, 0, &found->index);
    FcPatternGetInteger(match, FC_WEIGHT, 0, &found->weight);
    FcPatternGetInteger(match, FC_SLANT, 0, &found->slant);
  }
  FcPatternDestroy(match);
  return ok;
}

namespace {

// The faces we know are opened straight away: fontconfig reads its whole
// configuration and every font cache before its first answer, a fifth of
// the tool's work up to its first frame. It still chooses every other face.
bool FindFace(const LOGFONTA& lf, FontFile* found) {
  return KnownFontFile(lf, found) || FontFileByFontconfig(lf, found);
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
  const int weight = OpenTypeWeight(lf);
  FontFile match;
  if (Library() != nullptr && FindFace(lf, &match) &&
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

// The rendered glyph's pixels: one bit each, most significant bit first.
void KeepInk(FT_GlyphSlot slot, Glyph* glyph) {
  const FT_Bitmap& bm = slot->bitmap;
  if (bm.pixel_mode != FT_PIXEL_MODE_MONO) return;
  glyph->left = slot->bitmap_left;
  glyph->top = slot->bitmap_top;
  glyph->width = static_cast<int>(bm.width);
  glyph->rows = static_cast<int>(bm.rows);
  glyph->ink.resize(static_cast<std::size_t>(glyph->width) * glyph->rows);
  for (int r = 0; r < glyph->rows; ++r) {
    const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(r) * bm.pitch;
    for (int c = 0; c < glyph->width; ++c) {
      glyph->ink[static_cast<std::size_t>(r) * glyph->width + c] = (row[c >> 3] & (0x80 >> (c & 7))) != 0;
    }
  }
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
    if (FT_Load_Glyph(face, index, FT_LOAD_TARGET_MONO) == 0) {
      FT_GlyphSlot slot = face->glyph;
      FT_Pos plain = slot->metrics.horiAdvance;
      if (font.embolden) FT_GlyphSlot_Embolden(slot);
      if (font.slant) FT_GlyphSlot_Oblique(slot);
      // The font's own advance, rounded (hinting the monochrome glyphs leaves
      // the widths of texts as metric-compatible fonts give them), and what
      // a synthetic bold adds.
      glyph.advance = static_cast<int>((slot->linearHoriAdvance + 0x8000) >> 16) +
                      static_cast<int>((slot->metrics.horiAdvance - plain + 32) >> 6);
      glyph.stepX = glyph.advance * std::cos(font.angle);
      glyph.stepY = -glyph.advance * std::sin(font.angle);
      if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) == 0) KeepInk(slot, &glyph);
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

void DrawGlyph(Bitmap& bitmap, const Glyph& glyph, int originX, int originY, std::uint32_t colour) {
  int x0 = originX + glyph.left, y0 = originY - glyph.top;
  for (int r = 0; r < glyph.rows; ++r) {
    int y = y0 + r;
    if (y < 0 || y >= bitmap.height) continue;
    std::uint32_t* row = bitmap.pixels + static_cast<std::size_t>(y) * bitmap.width;
    for (int c = 0; c < glyph.width; ++c) {
      int x = x0 + c;
      if (x >= 0 && x < bitmap.width && glyph.ink[static_cast<std::size_t>(r) * glyph.width + c]) row[x] = colour;
    }
  }
}

}  // namespace

unsigned CodePageOfCharset(BYTE charset) {
  for (const CharsetPage& c : kCharsetPages) {
    if (c.charset == charset) return c.codePage;
  }
  return 1252;
}

BYTE CharsetOfCodePage(unsigned codePage) {
  for (const CharsetPage& c : kCharsetPages) {
    if (c.codePage == codePage) return c.charset;
  }
  return ANSI_CHARSET;
}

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
