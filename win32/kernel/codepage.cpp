// Single-byte code pages, made once each through iconv.
#include "codepage.h"

#include <iconv.h>

#include <cstdlib>
#include <map>

#include "windows.h"

namespace win32 {

namespace {

bool IsSingleByte(unsigned codePage) {
  return codePage == 437 || codePage == 874 || (codePage >= 1250 && codePage <= 1258);
}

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
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1) && outLeft == 0) {
      table[b] = out[0] | (out[1] << 8) | (out[2] << 16) | (static_cast<char32_t>(out[3]) << 24);
    }
  }
  iconv_close(cd);
  return table;
}

void AppendUtf8(char32_t c, std::string* out) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
  if (c < 0x80) {
    out->push_back(static_cast<char>(c));
  } else if (c < 0x800) {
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

}  // namespace

const CodePage& CodePageCharacters(unsigned codePage) {
  static std::map<unsigned, CodePage> pages;
  if (!IsSingleByte(codePage)) codePage = 1252;
  auto found = pages.find(codePage);
  if (found == pages.end()) found = pages.emplace(codePage, MakeCodePage(codePage)).first;
  return found->second;
}

unsigned AnsiCodePage() {
  const char* setting = std::getenv("VORELPACK_CODEPAGE");
  if (setting == nullptr) return 1252;
  char* end = nullptr;
  unsigned long codePage = std::strtoul(setting, &end, 10);
  return end != setting && *end == '\0' && IsSingleByte(static_cast<unsigned>(codePage))
             ? static_cast<unsigned>(codePage)
             : 1252;
}

std::string ToUtf8(const std::string& text, unsigned codePage) {
  const CodePage& page = CodePageCharacters(codePage);
  std::string out;
  out.reserve(text.size() * 2);
  for (char c : text) AppendUtf8(page[static_cast<unsigned char>(c)], &out);
  return out;
}

}  // namespace win32

UINT WINAPI GetACP() { return win32::AnsiCodePage(); }
