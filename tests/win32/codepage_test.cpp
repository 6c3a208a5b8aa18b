// Single-byte code pages as UTF-8, the process's ANSI code page, and the
// conversion calls between code pages and UTF-16.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include <windows.h>

#include "codepage.h"

namespace {

// True when the bytes are well-formed UTF-8 with no surrogates and no
// over-long forms.
bool IsValidUtf8(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // Sorts the lead byte by its high bits. 0xxxxxxx needs no continuation byte, 110xxxxx needs
    // one, 1110xxxx two and 11110xxx three. Anything else, including a stray continuation byte,
    // gives -1. For example, 0xC3 >> 5 is 6, so one extra byte follows.
    int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    // A sequence cut off at the end fails here. For "\xC3" alone, i = 0 and extra = 1, and 1 >= 1.
    if (extra < 0 || i + extra >= text.size()) return false;
    // Keeps only the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three and 0x07
    // for four.
    char32_t code = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      unsigned char next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      // For example, C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
      code = (code << 6) | (next & 0x3F);
    }
    static const char32_t least[] = {0, 0x80, 0x800, 0x10000};
    // The per-length minimum rejects over-long forms; for example, C0 80 decodes to 0, which is
    // below 0x80. Values past U+10FFFF and surrogate values fail as well.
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
  // Bytes below 0x80 come through unchanged, as "plain" shows. A byte a code page leaves undefined
  // becomes the code point of the same value, so 0x81 becomes U+0081, which is C2 81.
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

// Bytes 1 to 255 are converted as one string per code page. The result must be valid UTF-8, and it
// must be longer because some bytes of the upper half need two or more bytes.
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

// Only an environment setting naming a single-byte code page, such as "1253" or "1251", changes
// GetACP. Unset, empty, "65001" and "greek" all give 1252.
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
  // With the setting at 1253, AnsiToUtf8 decodes through that page. The variable is unset
  // afterwards so that later tests see the default.
  setenv("VORELPACK_CODEPAGE", "1253", 1);
  EXPECT_EQ(win32::AnsiToUtf8("\xE1"), "\xCE\xB1");
  unsetenv("VORELPACK_CODEPAGE");
}

// Uses the two-call pattern. A first call with no buffer returns the length needed; the second
// fills a string of that length. When the first call returns 0, the result is empty and no second
// call is made.
std::u16string Wide(UINT codePage, const std::string& bytes, DWORD flags = 0) {
  const int size = static_cast<int>(bytes.size());
  const int needed = MultiByteToWideChar(codePage, flags, bytes.data(), size, nullptr, 0);
  std::u16string wide(static_cast<std::size_t>(needed), u'\0');
  if (needed > 0) {
    EXPECT_EQ(MultiByteToWideChar(codePage, flags, bytes.data(), size, &wide[0], needed), needed);
  }
  return wide;
}

// The same two calls for narrowing. usedDefault goes to both calls, so the caller sees what the
// second call wrote.
std::string Narrow(UINT codePage, const std::u16string& wide, BOOL* usedDefault = nullptr) {
  const int size = static_cast<int>(wide.size());
  const int needed = WideCharToMultiByte(codePage, 0, wide.data(), size, nullptr, 0, nullptr, usedDefault);
  std::string bytes(static_cast<std::size_t>(needed), '\0');
  if (needed > 0) {
    EXPECT_EQ(WideCharToMultiByte(codePage, 0, wide.data(), size, &bytes[0], needed, nullptr, usedDefault), needed);
  }
  return bytes;
}

// File names arrive in UTF-8 (the OEM code page here, since the file calls
// do not take the ANSI one) and are shown in the ANSI code page.
TEST(CodePageConversion, NamesAndTextsPassThroughUtf16) {
  setenv("VORELPACK_CODEPAGE", "1253", 1);
  // These checks pin the setup the cases rely on: CP_OEMCP decodes as UTF-8, while CP_ACP now
  // means 1253.
  EXPECT_FALSE(AreFileApisANSI());
  EXPECT_EQ(GetOEMCP(), static_cast<UINT>(CP_UTF8));
  struct Case {
    UINT from;
    std::string bytes;
    std::u16string wide;
    UINT to;
    std::string converted;
    BOOL usedDefault;
  };
  // Because CP_ACP is 1253 here, "Télé" has no é to narrow to and comes out as "T?l?" with the
  // default flagged. Through 1252 it converts fully. The emoji, a surrogate pair, returns whole in
  // UTF-8 but becomes a single "?" in 1252.
  const Case cases[] = {
      {CP_OEMCP, "\xCE\xA6\xCE\xAC\xCE\xBA\xCE\xB5\xCE\xBB\xCE\xBF\xCF\x82", u"Φάκελος", CP_ACP,
       "\xD6\xDC\xEA\xE5\xEB\xEF\xF2", FALSE},
      {CP_UTF8, "T\xC3\xA9l\xC3\xA9", u"Télé", CP_ACP, "T?l?", TRUE},
      {CP_UTF8, "T\xC3\xA9l\xC3\xA9", u"Télé", 1252, "T\xE9l\xE9", FALSE},
      {CP_UTF8, "\xF0\x9F\x98\x80!", u"\U0001F600!", CP_UTF8, "\xF0\x9F\x98\x80!", FALSE},
      {CP_UTF8, "\xF0\x9F\x98\x80", u"\U0001F600", 1252, "?", TRUE},
      {CP_ACP, "\xE1\xE2", u"αβ", CP_UTF8, "\xCE\xB1\xCE\xB2", FALSE},
      // Damaged UTF-8 becomes U+FFFD, as Windows does without MB_ERR_INVALID_CHARS.
      {CP_UTF8, "a\xFF" "b\xC3", u"a\uFFFDb\uFFFD", CP_UTF8, "a\xEF\xBF\xBD" "b\xEF\xBF\xBD", FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(Wide(c.from, c.bytes), c.wide);
    // Starting at 2, neither TRUE nor FALSE, proves the call wrote the flag. UTF-8 targets pass
    // null instead, since asking UTF-8 for the flag is refused, as the last refusal case shows.
    BOOL usedDefault = 2;
    EXPECT_EQ(Narrow(c.to, c.wide, c.to == CP_UTF8 ? nullptr : &usedDefault), c.converted);
    if (c.to != CP_UTF8) {
      EXPECT_EQ(usedDefault, c.usedDefault);
    }
  }
  unsetenv("VORELPACK_CODEPAGE");
}

TEST(CodePageConversion, RefusalsSetTheirErrors) {
  char16_t wide[8] = {};
  char bytes[8] = {};
  // -1 converts up to and with the terminating zero.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "ab", -1, wide, 8), 3);
  EXPECT_EQ(std::u16string(wide), u"ab");
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"ab", -1, bytes, 8, nullptr, nullptr), 3);
  EXPECT_STREQ(bytes, "ab");

  BOOL used = FALSE;
  struct Case {
    const char* what;
    std::function<int()> call;
    DWORD error;
  };
  // Each call must return 0 and set its error. The cases are: three units into room for two, bad
  // bytes under MB_ERR_INVALID_CHARS, a lone high surrogate under WC_ERR_INVALID_CHARS, code page
  // 932, a zero length, and a default flag asked of UTF-8.
  const Case cases[] = {
      {"too little room", [&] { return MultiByteToWideChar(CP_UTF8, 0, "abc", 3, wide, 2); },
       ERROR_INSUFFICIENT_BUFFER},
      {"too little room, narrowing",
       [&] { return WideCharToMultiByte(1252, 0, u"abc", 3, bytes, 2, nullptr, nullptr); },
       ERROR_INSUFFICIENT_BUFFER},
      {"damaged UTF-8 refused", [&] { return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "a\xFF", 2, wide, 8); },
       ERROR_NO_UNICODE_TRANSLATION},
      {"lone surrogate refused",
       [&] { return WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, u"a\xD800", 2, bytes, 8, nullptr, nullptr); },
       ERROR_NO_UNICODE_TRANSLATION},
      {"unknown code page", [&] { return MultiByteToWideChar(932, 0, "a", 1, wide, 8); }, ERROR_INVALID_PARAMETER},
      {"empty text", [&] { return MultiByteToWideChar(CP_UTF8, 0, "a", 0, wide, 8); }, ERROR_INVALID_PARAMETER},
      {"default character asked of UTF-8",
       [&] { return WideCharToMultiByte(CP_UTF8, 0, u"a", 1, bytes, 8, nullptr, &used); }, ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clearing the error first keeps a stale value from an earlier case from satisfying the check.
    SetLastError(0);
    EXPECT_EQ(c.call(), 0);
    EXPECT_EQ(GetLastError(), c.error);
  }
}

}  // namespace
