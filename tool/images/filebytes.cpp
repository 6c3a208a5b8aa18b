// File input and output of the image subsystem.
#include "filebytes.h"

#include <algorithm>

#include "services.h"
#include "windows.h"

namespace {

constexpr DWORD kBlock = 1 << 20;

bool WriteAll(HANDLE file, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, kBlock));
    DWORD written = 0;
    if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written == 0) return false;
    done += written;
  }
  return true;
}

}  // namespace

FileRead ReadFileBytes(const std::string& path, std::vector<unsigned char>& bytes, std::size_t limit) {
  bytes.clear();
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return FileRead::CannotOpen;
  DWORD sizeHigh = 0;
  DWORD sizeLow = GetFileSize(file, &sizeHigh);
  if (sizeLow != INVALID_FILE_SIZE && sizeHigh == 0) bytes.reserve(std::min<std::size_t>(sizeLow, limit));
  FileRead result = FileRead::Ok;
  while (bytes.size() < limit) {
    std::size_t start = bytes.size();
    DWORD want = static_cast<DWORD>(std::min<std::size_t>(limit - start, kBlock));
    bytes.resize(start + want);
    DWORD got = 0;
    BOOL ok = ReadFile(file, bytes.data() + start, want, &got, nullptr);
    bytes.resize(start + (ok ? got : 0));
    if (!ok) result = FileRead::CannotRead;
    if (!ok || got == 0) break;
  }
  CloseHandle(file);
  return result;
}

bool WriteFileBytes(const std::string& path, const std::string& bytes) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool ok = WriteAll(file, bytes);
  return CloseHandle(file) && ok;
}

bool AppendFileBytes(const std::string& path, const std::string& bytes) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool ok = SetFilePointer(file, 0, nullptr, FILE_END) != INVALID_SET_FILE_POINTER && WriteAll(file, bytes);
  return CloseHandle(file) && ok;
}

void ShowImageMessage(const std::string& caption, const std::string& text) {
  AskUser(caption, text, "OK", "!", "APPLICATION");
}
