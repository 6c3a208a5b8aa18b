// Path and text helpers, and program launching.
#pragma once

#include <cstdint>
#include <string>

// One part of a Windows-form path: 0 directory (with its last backslash),
// 1 base name, 2 extension (no dot), 3 file name; any other mode gives "".
std::string AnalyseFilename(const std::string& path, int32_t mode);
// Characters start through start + count, both included, clipped to the text.
std::string Copy(const std::string& text, int32_t start, int32_t count);
// Makes a directory text end in a backslash; "" becomes "\".
void FixDir(std::string& text);
// Removes leading and trailing blanks (only ' ').
void trim2(std::string& text);
bool EqualIgnoreCase(const std::string& a, const std::string& b);
// Creates every level of a directory path; returns the last creation's result.
int CreateDir(const char* path);
// The file's size, or -1 when it cannot be opened or is 2 GiB or larger
// (then the last error is ERROR_FILE_TOO_LARGE).
int32_t FileSize(const std::string& path);

// Starts a program hidden and waits for its end; 0 when it could not start.
int RunEXEWait(const std::string& commandLine);
// Starts a program in the window state named by the word; does not wait.
void RunEXE(const std::string& commandLine, const std::string& showWord);
