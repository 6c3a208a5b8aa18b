// Single-byte code pages, made once each through iconv.
#include "codepage.h"

#include <iconv.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <unordered_map>

#include "windows.h"

namespace win32 {

namespace {

// Builds the table by asking iconv to convert each high byte alone to UTF-32LE. Bytes 0 to 127
// stay as themselves. Every byte also stays as itself when iconv does not know the code page, and
// so does any byte that iconv fails to convert.
CodePage MakeCodePage(unsigned codePage) {
  CodePage table;
  for (int b = 0; b < 256; ++b) table[b] = static_cast<char32_t>(b);
  std::string name = "CP" + std::to_string(codePage);
  iconv_t cd = iconv_open("UTF-32LE", name.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return table;
  for (int b = 128; b < 256; ++b) {
    char in = static_cast<char>(b);
    unsigned char out[4] = {};
    char* inPtr = &in;
    char* outPtr = reinterpret_cast<char*>(out);
    std::size_t inLeft = 1, outLeft = 4;
    // Resets the converter before each byte so that one byte's outcome cannot carry over to the
    // next.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // Only a conversion that filled all four output bytes, that is one whole character, replaces
    // the byte's own value.
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1) && outLeft == 0) {
      // The output is little-endian: bytes 34 12 00 00 give 0x1234.
      table[b] = out[0] | (out[1] << 8) | (out[2] << 16) | (static_cast<char32_t>(out[3]) << 24);
    }
  }
  iconv_close(cd);
  return table;
}

}  // namespace

bool IsSingleByteCodePage(unsigned codePage) {
  return codePage == 437 || codePage == 874 || (codePage >= 1250 && codePage <= 1258);
}

void AppendUtf8(char32_t c, std::string* out) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
  if (c < 0x80) {
    out->push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    // The two-byte form: for 0xE9 this writes 0xC3 (0xC0 | 3) and 0xA9 (0x80 | 0x29).
    out->push_back(static_cast<char>(0xC0 | (c >> 6)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (c >> 12)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (c >> 18)));
    out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// The character at text[*at], moving *at past it; false (and one byte on)
// for a byte that starts no valid sequence.
bool NextUtf8Character(const std::string& text, std::size_t* at, char32_t* c) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(*at);
  // Lead bytes 0xC0–0xDF give length 2, 0xE0–0xEF give 3 and 0xF0–0xF7 give 4. Continuation bytes
  // 0x80–0xBF and bytes 0xF8–0xFF give 0 and count as invalid.
  int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || *at + static_cast<std::size_t>(length) > text.size()) {
    ++*at;
    return false;
  }
  // The mask keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three and 0x07 for
  // four.
  char32_t value = length == 1 ? lead : lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    // A byte that is not of the form 10xxxxxx ends the sequence early. Only the lead is skipped,
    // so that byte is read again as a fresh lead on the next call.
    if ((byte(*at + i) & 0xC0) != 0x80) {
      ++*at;
      return false;
    }
    value = (value << 6) | (byte(*at + i) & 0x3F);
  }
  static const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  // Rejects overlong forms, such as C0 80 decoding to 0, below the two-byte smallest 0x80; it also
  // rejects surrogates and values past U+10FFFF.
  if (value < smallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    ++*at;
    return false;
  }
  *at += static_cast<std::size_t>(length);
  *c = value;
  return true;
}

const CodePage& CodePageCharacters(unsigned codePage) {
  // The clipboard may be read from another thread than the one drawing text.
  static std::mutex lock;
  // A std::map node never moves when other nodes are added, so the returned reference stays valid
  // after the lock is released and more pages are made.
  static std::map<unsigned, CodePage> pages;
  std::lock_guard<std::mutex> guard(lock);
  // Any other number falls back to the 1252 table, so the caller always gets a table.
  if (!IsSingleByteCodePage(codePage)) codePage = 1252;
  auto found = pages.find(codePage);
  if (found == pages.end()) found = pages.emplace(codePage, MakeCodePage(codePage)).first;
  return found->second;
}

unsigned AnsiCodePage() {
  const char* setting = std::getenv("VORELPACK_CODEPAGE");
  if (setting == nullptr) return 1252;
  char* end = nullptr;
  // Only a whole decimal number is taken. An empty value, "1253x" and a multi-byte code page such
  // as 65001 all give 1252.
  unsigned long codePage = std::strtoul(setting, &end, 10);
  return end != setting && *end == '\0' && IsSingleByteCodePage(static_cast<unsigned>(codePage))
             ? static_cast<unsigned>(codePage)
             : 1252;
}

std::string ToUtf8(const std::string& text, unsigned codePage) {
  const CodePage& page = CodePageCharacters(codePage);
  std::string out;
  // Twice the input size is only a first guess: one table character can take up to four bytes, and
  // the string grows further when needed.
  out.reserve(text.size() * 2);
  for (char c : text) AppendUtf8(page[static_cast<unsigned char>(c)], &out);
  return out;
}

std::string Utf8ToCodePage(const std::string& utf8, unsigned codePage) {
  const CodePage& page = CodePageCharacters(codePage);
  std::unordered_map<char32_t, char> bytes;
  // Filling from 255 down means that when two bytes map to the same character, the lower byte is
  // written last and wins.
  for (int b = 255; b >= 0; --b) bytes[page[static_cast<std::size_t>(b)]] = static_cast<char>(b);
  std::string text;
  for (std::size_t at = 0; at < utf8.size();) {
    char32_t c = 0;
    // An invalid sequence and a character missing from the table both become '?'. For the invalid
    // one, at has already moved on by one byte.
    auto found = NextUtf8Character(utf8, &at, &c) ? bytes.find(c) : bytes.end();
    text += found != bytes.end() ? found->second : '?';
  }
  return text;
}

}  // namespace win32

// The ANSI code page is read from the environment on every call; it is not cached.
UINT WINAPI GetACP() { return win32::AnsiCodePage(); }

UINT WINAPI GetOEMCP() { return CP_UTF8; }

BOOL WINAPI AreFileApisANSI() { return FALSE; }

namespace {

// The code page a conversion call names: 0 for one it cannot convert.
unsigned ResolvedCodePage(UINT codePage) {
  // CP_ACP and CP_OEMCP are replaced by the pages they stand for, so CP_OEMCP becomes CP_UTF8.
  if (codePage == CP_ACP) return win32::AnsiCodePage();
  if (codePage == CP_OEMCP) return GetOEMCP();
  return codePage == CP_UTF8 || win32::IsSingleByteCodePage(codePage) ? codePage : 0;
}

// Copies the converted units out as the conversion calls do: the length
// alone when no room is given, nothing and ERROR_INSUFFICIENT_BUFFER when
// the room is too small.
template <typename Unit>
int Delivered(const std::basic_string<Unit>& units, Unit* out, int room) {
  const int length = static_cast<int>(units.size());
  // A room of zero asks for the length only; out is not touched and may be null.
  if (room == 0) return length;
  if (room < length) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // No terminator is added. One is copied only when it was part of the converted text, which is
  // when the input length was -1.
  std::copy(units.begin(), units.end(), out);
  return length;
}

void AppendUtf16(char32_t c, std::u16string* out) {
  // A character past U+FFFF becomes a surrogate pair: U+1F600 less 0x10000 is 0xF600, which gives
  // 0xD83D (0xD800 | 0x3D) and 0xDE00 (0xDC00 | 0x200).
  if (c < 0x10000) {
    out->push_back(static_cast<char16_t>(c));
  } else {
    c -= 0x10000;
    out->push_back(static_cast<char16_t>(0xD800 | (c >> 10)));
    out->push_back(static_cast<char16_t>(0xDC00 | (c & 0x3FF)));
  }
}

// The character at text[*at], moving past it; false (and one unit on) for a
// surrogate without its partner.
bool NextUtf16Character(const std::u16string& text, std::size_t* at, char32_t* c) {
  const char16_t unit = text[(*at)++];
  if (unit < 0xD800 || unit > 0xDFFF) {
    *c = unit;
    return true;
  }
  // A lone low surrogate fails, and so does a high one not followed by a low one. *at has already
  // moved past the lone unit, so the next unit is read afresh.
  if (unit > 0xDBFF || *at == text.size() || text[*at] < 0xDC00 || text[*at] > 0xDFFF) return false;
  *c = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (text[(*at)++] - 0xDC00);
  return true;
}

}  // namespace

int WINAPI MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int size, LPWSTR out, int room) {
  const unsigned from = ResolvedCodePage(codePage);
  // A size of zero or below -1, a negative room, or room given without a buffer is refused before
  // anything is read.
  if (from == 0 || text == nullptr || size == 0 || size < -1 || room < 0 || (room > 0 && out == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // A length of -1 takes the text to its terminating zero, which is converted too.
  const std::string bytes(text, size == -1 ? std::char_traits<char>::length(text) + 1 : static_cast<std::size_t>(size));
  std::u16string units;
  if (from == CP_UTF8) {
    for (std::size_t at = 0; at < bytes.size();) {
      char32_t c = 0;
      if (win32::NextUtf8Character(bytes, &at, &c)) {
        AppendUtf16(c, &units);
      } else if (flags & MB_ERR_INVALID_CHARS) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
      } else {
        units.push_back(0xFFFD);
      }
    }
  } else {
    const win32::CodePage& page = win32::CodePageCharacters(from);
    // A single-byte page has a character for every byte, so this path cannot fail.
    for (char byte : bytes) AppendUtf16(page[static_cast<unsigned char>(byte)], &units);
  }
  return Delivered(units, out, room);
}

int WINAPI WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR text, int size, LPSTR out, int room,
                               LPCSTR defaultChar, LPBOOL usedDefaultChar) {
  const unsigned to = ResolvedCodePage(codePage);
  const bool toUtf8 = to == CP_UTF8;
  // UTF-8 output never uses a default character, so passing defaultChar or usedDefaultChar with it
  // is a parameter error.
  if (to == 0 || text == nullptr || size == 0 || size < -1 || room < 0 || (room > 0 && out == nullptr) ||
      (toUtf8 && (defaultChar != nullptr || usedDefaultChar != nullptr))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::u16string units(
      text, size == -1 ? std::char_traits<char16_t>::length(text) + 1 : static_cast<std::size_t>(size));
  std::unordered_map<char32_t, char> bytesOf;
  if (!toUtf8) {
    const win32::CodePage& page = win32::CodePageCharacters(to);
    // The same reverse map as in Utf8ToCodePage, where the lowest byte wins.
    for (int b = 255; b >= 0; --b) bytesOf[page[static_cast<std::size_t>(b)]] = static_cast<char>(b);
  }
  const char fallback = defaultChar != nullptr ? *defaultChar : '?';
  bool usedDefault = false;
  std::string bytes;
  for (std::size_t at = 0; at < units.size();) {
    // c starts as U+FFFD because a lone surrogate leaves it untouched. That unit is then converted
    // as U+FFFD: to UTF-8 as EF BF BD, and to a single-byte page by lookup like any other
    // character.
    char32_t c = 0xFFFD;
    // WC_ERR_INVALID_CHARS makes a lone surrogate fatal only when converting to UTF-8.
    if (!NextUtf16Character(units, &at, &c) && toUtf8 && (flags & WC_ERR_INVALID_CHARS)) {
      SetLastError(ERROR_NO_UNICODE_TRANSLATION);
      return 0;
    }
    if (toUtf8) {
      win32::AppendUtf8(c, &bytes);
      continue;
    }
    const auto found = bytesOf.find(c);
    // Once any character is missing from the page, usedDefault stays set.
    usedDefault |= found == bytesOf.end();
    bytes += found != bytesOf.end() ? found->second : fallback;
  }
  // This is reported even when the call then fails for lack of room.
  if (usedDefaultChar != nullptr) *usedDefaultChar = usedDefault;
  return Delivered(bytes, out, room);
}
