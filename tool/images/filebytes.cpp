// File input and output of the image subsystem.
#include "filebytes.h"

#include <algorithm>
#include <array>

#include "services.h"
#include "windows.h"

namespace {

// Each ReadFile and WriteFile call moves at most this many bytes (64 KiB), and it sizes the stack
// buffer of the second reading loop.
constexpr DWORD kBlock = 1 << 16;

// WriteFile may write fewer bytes than asked, so the rest is offered again; a call that succeeds
// yet writes nothing counts as failure, since the loop would otherwise never end.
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
  // Room for the size the file has now; whatever follows (a file that grew
  // meanwhile) is read on in blocks.
  DWORD sizeHigh = 0;
  DWORD sizeLow = GetFileSize(file, &sizeHigh);
  // A size that cannot be taken or that needs the high word gives 0 here, so every byte then comes
  // through the block loop below, still capped by limit.
  std::size_t expected = sizeLow != INVALID_FILE_SIZE && sizeHigh == 0 ? std::min<std::size_t>(sizeLow, limit) : 0;
  bytes.resize(expected);
  std::size_t filled = 0;
  bool ok = true;
  // Starts at 1 only so the loops are entered; a successful read of 0 bytes is the end of the file
  // and stops both loops.
  DWORD got = 1;
  while (ok && got > 0 && filled < expected) {
    DWORD want = static_cast<DWORD>(std::min<std::size_t>(expected - filled, kBlock));
    ok = ReadFile(file, bytes.data() + filled, want, &got, nullptr) != 0;
    if (ok) filled += got;
  }
  // Drops the unfilled tail when the file was shorter than its reported size.
  bytes.resize(filled);
  std::array<unsigned char, kBlock> block;
  while (ok && got > 0 && bytes.size() < limit) {
    DWORD want = static_cast<DWORD>(std::min<std::size_t>(limit - bytes.size(), kBlock));
    ok = ReadFile(file, block.data(), want, &got, nullptr) != 0;
    if (ok) bytes.insert(bytes.end(), block.begin(), block.begin() + got);
  }
  CloseHandle(file);
  return ok ? FileRead::Ok : FileRead::CannotRead;
}

bool WriteFileBytes(const std::string& path, const std::string& bytes) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool ok = WriteAll(file, bytes);
  // CloseHandle runs even after a failed write, so the handle is closed on both paths.
  return CloseHandle(file) && ok;
}

bool AppendFileBytes(const std::string& path, const std::string& bytes) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  // OPEN_ALWAYS keeps what the file already holds; the pointer is moved to its end before anything
  // is written.
  bool ok = SetFilePointer(file, 0, nullptr, FILE_END) != INVALID_SET_FILE_POINTER && WriteAll(file, bytes);
  return CloseHandle(file) && ok;
}

void ShowImageMessage(const std::string& caption, const std::string& text) {
  AskUser(caption, text, "OK", "!", "APPLICATION");
}
