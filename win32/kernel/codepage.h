// Single-byte code pages: the bytes of the programs' texts and the Unicode
// that the desktop (SDL, the clipboard) speaks. Only for text that is shown
// or typed: names of files are the file system's bytes and pass every call
// unconverted. Not for the programs above win32/.
#pragma once

#include <array>
#include <string>

namespace win32 {

using CodePage = std::array<char32_t, 256>;

bool IsSingleByteCodePage(unsigned codePage);

// One character as UTF-8; surrogates and values past U+10FFFF become U+FFFD.
void AppendUtf8(char32_t c, std::string* out);
// The UTF-8 character at text[*at], moving *at past it; false (and one byte
// on) for a byte that starts no valid sequence.
bool NextUtf8Character(const std::string& text, std::size_t* at, char32_t* c);

// The 256 characters of a single-byte code page (437, 874, 1250–1258); a
// byte that the code page leaves undefined stands for itself, so every byte
// has a character.
const CodePage& CodePageCharacters(unsigned codePage);

// The process's ANSI code page: 1252 unless VORELPACK_CODEPAGE names another
// single-byte code page (1253 for Greek, ...).
unsigned AnsiCodePage();

// Text of a code page as UTF-8; the result is always valid UTF-8.
std::string ToUtf8(const std::string& text, unsigned codePage);
inline std::string AnsiToUtf8(const std::string& text) { return ToUtf8(text, AnsiCodePage()); }
// UTF-8 as text of a code page: characters the code page lacks, and bytes
// that are no valid UTF-8, become '?', as Windows writes its default
// character.
std::string Utf8ToCodePage(const std::string& utf8, unsigned codePage);

}  // namespace win32
