/*
 * Helpers for Windows-form paths, blank-trimmed text, case-insensitive comparison, directory
 * creation, file sizes and program launching. AnalyseFilename builds on Copy's inclusive, clipped
 * ranges and on LastIndexOf. RunEXE uses EqualIgnoreCase to pick the window state. Copy and
 * AnalyseFilename measure text to its first NUL, so anything after one is ignored.
 */
#include "Tools.h"

#include <cctype>
#include <cstring>
#include <vector>

#include <windows.h>

namespace {

// The index of the last occurrence of c at or after from, or -1.
int32_t LastIndexOf(const std::string& text, char c, int32_t from) {
  // The scan runs from the end, so the first hit is the last occurrence; a from past the end gives
  // -1.
  for (int32_t i = static_cast<int32_t>(text.size()) - 1; i >= from && i >= 0; --i) {
    if (text[i] == c) return i;
  }
  return -1;
}

}  // namespace

std::string Copy(const std::string& text, int32_t start, int32_t count) {
  int32_t length = static_cast<int32_t>(std::strlen(text.c_str()));
  if (length == 0) return std::string();
  int32_t first = start < 0 ? 0 : start;
  // For "abcdef", start 1 and count 2 give end 3 and "bcd"; the sum is taken unsigned so it wraps
  // instead of overflowing.
  int32_t end = static_cast<int32_t>(static_cast<uint32_t>(first) + static_cast<uint32_t>(count));
  // Read as unsigned, a negative end lies past the text and is clipped.
  if (static_cast<uint32_t>(end) > static_cast<uint32_t>(length - 1)) end = length - 1;
  if (first > end) return std::string();
  return text.substr(first, end - first + 1);
}

std::string AnalyseFilename(const std::string& path, int32_t mode) {
  int32_t length = static_cast<int32_t>(std::strlen(path.c_str()));
  int32_t last = length - 1;
  int32_t slash = LastIndexOf(path, '\\', 0);
  if (slash < 0) slash = 0;
  int32_t dot = LastIndexOf(path, '.', slash);
  if (dot < 0) dot = 0;

  // A '#' or '?' suffix (web style, '?' winning) is no part of the extension.
  int32_t anchor = length;
  if (LastIndexOf(path, '#', 0) >= 0) anchor = LastIndexOf(path, '#', 0);
  if (LastIndexOf(path, '?', 0) >= 0) anchor = LastIndexOf(path, '?', 0);
  // In "a.txt?x" the '?' at 5 gives extensionEnd 3 and the extension "txt"; with no anchor the
  // extension runs to the last index.
  int32_t extensionEnd = anchor >= last ? last : anchor - 2;

  std::string directory;
  if (slash >= 1) {
    directory = Copy(path, 0, slash);
  } else {
    slash = -1;  // a backslash at index 0 alone is no directory part
  }
  // For "C:\dir\name.txt", slash 6 and dot 11 give Copy(path, 7, 3), "name"; with no dot the count
  // is negative and Copy's clip returns the rest of the path.
  std::string base = Copy(path, slash + 1, dot - slash - 2);
  std::string extension;
  std::string fileName = base;
  if (dot > 0) {
    extension = Copy(path, dot + 1, extensionEnd - dot);
    fileName = base + "." + extension;
  }
  switch (mode) {
    case 0: return directory;
    case 1: return base;
    case 2: return extension;
    case 3: return fileName;
    default: return std::string();
  }
}

void FixDir(std::string& text) {
  if (text.empty() || text.back() != '\\') text += '\\';
}

void trim2(std::string& text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) {
    text.clear();
    return;
  }
  // The end is cut first so that first still points at the same character.
  text.erase(text.find_last_not_of(' ') + 1);
  text.erase(0, first);
}

bool EqualIgnoreCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

int CreateDir(const char* path) {
  std::string built;
  for (const char* c = path; *c != '\0'; ++c) {
    bool separator = *c == '\\' || *c == '/';
    // Failures, above all for levels that exist already, do not matter.
    if (separator && !built.empty() && built.back() != ':') CreateDirectoryA(built.c_str(), nullptr);
    built += *c;
  }
  return CreateDirectoryA(built.c_str(), nullptr);
}

int32_t FileSize(const std::string& path) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return -1;
  DWORD high = 0;
  DWORD low = GetFileSize(file, &high);
  // The error is read before CloseHandle, which could change it.
  DWORD error = GetLastError();
  CloseHandle(file);
  if (low == INVALID_FILE_SIZE && error != ERROR_SUCCESS) {
    SetLastError(error);
    return -1;
  }
  // The archive format holds sizes below 2 GiB only.
  if (high != 0 || low > 0x7FFFFFFFu) {
    SetLastError(ERROR_FILE_TOO_LARGE);
    return -1;
  }
  return static_cast<int32_t>(low);
}

int RunEXEWait(const std::string& commandLine) {
  STARTUPINFOA startup{};
  startup.cb = 68;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  // CreateProcessA may write into its command line, so it gets a copy.
  std::vector<char> buffer(commandLine.begin(), commandLine.end());
  buffer.push_back('\0');
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return 0;
  }
  // Blocks with no timeout until the program ends; the result is that of closing the thread
  // handle, nonzero when it succeeds.
  WaitForSingleObject(process.hProcess, INFINITE);
  CloseHandle(process.hProcess);
  return CloseHandle(process.hThread);
}

void RunEXE(const std::string& commandLine, const std::string& showWord) {
  struct ShowWord {
    const char* word;
    UINT command;
  };
  static const ShowWord kShowWords[] = {
      {"HIDDEN", SW_HIDE}, {"MINIMIZED", SW_MINIMIZE}, {"MAXIMIZED", SW_MAXIMIZE}, {"NORMAL", SW_SHOW}};
  UINT command = SW_SHOW;  // an unknown word shows the program normally
  for (const ShowWord& entry : kShowWords) {
    // Matching ignores case, so "hidden" selects SW_HIDE as well.
    if (EqualIgnoreCase(showWord, entry.word)) {
      command = entry.command;
      break;
    }
  }
  WinExec(commandLine.c_str(), command);
}
