// Single-byte code page text and UTF-8, both ways: where the programs' text
// meets the desktop's (the clipboard).
#pragma once

#include <array>
#include <string>

#include "windows.h"

namespace win32 {

// The 256 characters of a code page by byte; a byte the code page leaves
// undefined stands for the character of the same number.
using CodePageCharacters = std::array<char32_t, 256>;
const CodePageCharacters& CharactersOf(UINT codePage);

std::string AnsiToUtf8(const std::string& bytes, UINT codePage);
// Characters the code page lacks, and bytes that are no valid UTF-8, become
// '?', as Windows writes its default character.
std::string Utf8ToAnsi(const std::string& utf8, UINT codePage);

}  // namespace win32
