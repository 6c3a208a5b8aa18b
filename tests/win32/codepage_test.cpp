// Single-byte code pages as UTF-8, and the process's ANSI code page.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <windows.h>

#include "codepage.h"

namespace {

// True when the bytes are well-formed UTF-8 with no surrogates and no
// over-long forms.
bool IsValidUtf8(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    if (extra < 0 || i + extra >= text.size()) return false;
    char32_t code = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      unsigned char next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    static const char32_t least[] = {0, 0x80, 0x800, 0x10000};
    if (code < least[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += static_cast<std::size_t>(extra) + 1;
  }
  return true;
}

TEST(CodePages, TextBecomesUtf8) {
  struct Case {
    unsigned codePage;
    const char* bytes;
    const char* utf8;
  };
  const Case cases[] = {
      {1252, "plain", "plain"},
      {1252, "caf\xE9 \x80", "caf\xC3\xA9 \xE2\x82\xAC"},                    // café €
      {1252, "\x81", "\xC2\x81"},                                             // undefined: stands for itself
      {1253, "\xCA\xE1\xEB\xE7\xEC\xDD\xF1\xE1",                              // Καλημέρα
       "\xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1"},
      {1253, "\xA2", "\xCE\x86"},                                             // Ά
      {1253, "\xD2", "\xC3\x92"},                                             // undefined in 1253
      {1251, "\xE0", "\xD0\xB0"},                                             // а
      {9999, "\xE9", "\xC3\xA9"},                                             // not single-byte: as 1252
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codePage);
    EXPECT_EQ(win32::ToUtf8(c.bytes, c.codePage), c.utf8);
  }
}

TEST(CodePages, EveryByteOfEveryCodePageGivesValidUtf8) {
  std::string all;
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  for (unsigned codePage : {437u, 874u, 1250u, 1251u, 1252u, 1253u, 1254u, 1255u, 1256u, 1257u, 1258u}) {
    SCOPED_TRACE(codePage);
    std::string utf8 = win32::ToUtf8(all, codePage);
    EXPECT_TRUE(IsValidUtf8(utf8));
    EXPECT_GT(utf8.size(), all.size()) << "the upper half needs more than a byte each";
  }
}

TEST(CodePages, TheAnsiCodePageIs1252UnlessTheSettingNamesAnother) {
  const std::pair<const char*, UINT> cases[] = {
      {nullptr, 1252}, {"1253", 1253}, {"1251", 1251}, {"65001", 1252}, {"greek", 1252}, {"", 1252},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first != nullptr ? c.first : "(unset)");
    if (c.first == nullptr) {
      unsetenv("VORELPACK_CODEPAGE");
    } else {
      setenv("VORELPACK_CODEPAGE", c.first, 1);
    }
    EXPECT_EQ(GetACP(), c.second);
  }
  setenv("VORELPACK_CODEPAGE", "1253", 1);
  EXPECT_EQ(win32::AnsiToUtf8("\xE1"), "\xCE\xB1");
  unsetenv("VORELPACK_CODEPAGE");
}

}  // namespace
