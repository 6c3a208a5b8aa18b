// Single-byte code page text and UTF-8, both ways: where the programs' text
// meets the desktop's (the clipboard).
#pragma once

#include <string>

#include "windows.h"

namespace win32 {

// Every byte becomes its character; a byte the code page leaves undefined
// stands for the character of the same number.
std::string AnsiToUtf8(const std::string& bytes, UINT codePage);
// Characters the code page lacks, and bytes that are no valid UTF-8, become
// '?', as Windows writes its default character.
std::string Utf8ToAnsi(const std::string& utf8, UINT codePage);

}  // namespace win32
