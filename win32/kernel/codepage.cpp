#include "codepage.h"

#include <iconv.h>

#include <array>
#include <cstdlib>
#include <map>
#include <mutex>
#include <unordered_map>

namespace win32 {

namespace {

// The 256 characters of a Windows code page, through iconv.
CodePageCharacters MakeCharacters(UINT codePage) {
  CodePageCharacters table;
  for (int b = 0; b < 256; ++b) table[static_cast<std::size_t>(b)] = static_cast<char32_t>(b);
  const std::string name = "CP" + std::to_string(codePage);
  iconv_t cd = iconv_open("UTF-32LE", name.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return table;
  for (int b = 128; b < 256; ++b) {
    char in = static_cast<char>(b);
    unsigned char out[4] = {};
    char* inPtr = &in;
    char* outPtr = reinterpret_cast<char*>(out);
    std::size_t inLeft = 1, outLeft = 4;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1) && outLeft == 0) {
      table[static_cast<std::size_t>(b)] = out[0] | (out[1] << 8) | (out[2] << 16) | (static_cast<char32_t>(out[3]) << 24);
    }
  }
  iconv_close(cd);
  return table;
}

void AppendUtf8(char32_t c, std::string* out) {
  if (c < 0x80) {
    *out += static_cast<char>(c);
  } else if (c < 0x800) {
    *out += static_cast<char>(0xC0 | (c >> 6));
    *out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *out += static_cast<char>(0xE0 | (c >> 12));
    *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *out += static_cast<char>(0xF0 | (c >> 18));
    *out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The character at text[*at], moving *at past it; false (and one byte on)
// for a byte that starts no valid sequence.
bool NextCharacter(const std::string& text, std::size_t* at, char32_t* c) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(*at);
  int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || *at + static_cast<std::size_t>(length) > text.size()) {
    ++*at;
    return false;
  }
  char32_t value = length == 1 ? lead : lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    if ((byte(*at + i) & 0xC0) != 0x80) {
      ++*at;
      return false;
    }
    value = (value << 6) | (byte(*at + i) & 0x3F);
  }
  static const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < smallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    ++*at;
    return false;
  }
  *at += static_cast<std::size_t>(length);
  *c = value;
  return true;
}

}  // namespace

const CodePageCharacters& CharactersOf(UINT codePage) {
  static std::mutex lock;
  static std::map<UINT, CodePageCharacters> pages;
  std::lock_guard<std::mutex> guard(lock);
  auto found = pages.find(codePage);
  if (found == pages.end()) found = pages.emplace(codePage, MakeCharacters(codePage)).first;
  return found->second;
}

std::string AnsiToUtf8(const std::string& bytes, UINT codePage) {
  const CodePageCharacters& characters = CharactersOf(codePage);
  std::string utf8;
  for (char b : bytes) AppendUtf8(characters[static_cast<unsigned char>(b)], &utf8);
  return utf8;
}

std::string Utf8ToAnsi(const std::string& utf8, UINT codePage) {
  const CodePageCharacters& characters = CharactersOf(codePage);
  std::unordered_map<char32_t, char> bytes;
  for (int b = 255; b >= 0; --b) bytes[characters[static_cast<std::size_t>(b)]] = static_cast<char>(b);
  std::string text;
  for (std::size_t at = 0; at < utf8.size();) {
    char32_t c = 0;
    auto found = NextCharacter(utf8, &at, &c) ? bytes.find(c) : bytes.end();
    text += found != bytes.end() ? found->second : '?';
  }
  return text;
}

}  // namespace win32

UINT WINAPI GetACP() {
  const char* setting = std::getenv("VORELPACK_CODEPAGE");
  const long codePage = setting != nullptr ? std::strtol(setting, nullptr, 10) : 0;
  return codePage > 0 && codePage < 65536 ? static_cast<UINT>(codePage) : 1252;
}
