// Whole files in and out through the Win32 file calls, in large blocks, and
// the message box every reader and writer of pictures reports with.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

enum class FileRead { Ok, CannotOpen, CannotRead };

// Reads at most limit bytes from the start of the file into bytes.
FileRead ReadFileBytes(const std::string& path, std::vector<unsigned char>& bytes, std::size_t limit);
// Creates or replaces the file with the bytes; false when that fails.
bool WriteFileBytes(const std::string& path, const std::string& bytes);
// Appends the bytes to the file, creating it when it is missing.
bool AppendFileBytes(const std::string& path, const std::string& bytes);

// The box of AskUser with button OK, icon "!" and modality APPLICATION.
void ShowImageMessage(const std::string& caption, const std::string& text);
