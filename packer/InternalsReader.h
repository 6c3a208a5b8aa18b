// Reading an archive: its bytes through the run's one block buffer, or,
// when the archive is bzip2 data, what it decodes to on every core; and its
// records one by one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <windows.h>

// Decodes a bzip2 file, stream after stream, on the worker threads and hands
// out what it decodes, in order, a piece at a time. It holds no more than a
// few pieces per thread, each a block or a stream of one block, so memory
// stays the same whatever the file's size.
class Bzip2Decoding {
 public:
  // Reads file from its start, where nothing has been read from it yet; the
  // caller keeps it open while the decoding lives. checkedOnly: no byte is handed out before the
  // checksum of the block it belongs to is found right, so that damage is
  // found before any of the damaged block's bytes are used.
  Bzip2Decoding(HANDLE file, bool checkedOnly);
  ~Bzip2Decoding();
  Bzip2Decoding(const Bzip2Decoding&) = delete;
  Bzip2Decoding& operator=(const Bzip2Decoding&) = delete;

  // The next decoded bytes, valid until the next call; 0 at the end of the
  // data or once it failed.
  std::size_t Next(const char** bytes);
  // Why reading the file failed, as the system says it; "" when it did not.
  const std::string& ReadFailure() const;
  // Why the data could not be decoded (damage, a wrong checksum, an early
  // end); "" when it could.
  const std::string& DecodeFailure() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

class ArchiveReader {
 public:
  explicit ArchiveReader(const std::string& path);
  ~ArchiveReader();
  ArchiveReader(const ArchiveReader&) = delete;
  ArchiveReader& operator=(const ArchiveReader&) = delete;

  bool IsOpen() const { return file_ != INVALID_HANDLE_VALUE; }
  DWORD OpenError() const { return openError_; }
  // The archive's size on disk.
  int64_t FileBytes() const;
  // The file is bzip2 data: what is read from now on is what it decodes to,
  // decoded on every core, each byte only once its block's checksum is found
  // right. Nothing is written anywhere.
  void DecodeBzip2();
  bool Decoding() const { return decoding_ != nullptr; }
  // Makes the first bytes ready: false when there are none because the file
  // could not be read or decoded.
  bool Ready();

  // Why reading stopped before the end of the file; "" when it did not.
  const std::string& ReadFailure() const;
  // Why the bzip2 data could not be decoded (damage, a wrong checksum, an
  // early end); "" when it could.
  const std::string& DecodeFailure() const;
  bool Failed() const { return !ReadFailure().empty() || !DecodeFailure().empty(); }

  // Up to max bytes that lie next in the archive; none at its end.
  std::size_t Next(std::size_t max, const char** bytes);
  // Reads count bytes into out; returns how many there were.
  std::size_t Read(char* out, std::size_t count);
  // Passes over count bytes; returns how many there were.
  uint32_t Skip(uint32_t count);

 private:
  void Refill();

  std::vector<char> buffer_;
  const char* bytes_ = nullptr;  // the buffer, or what the decoding handed out
  std::size_t start_ = 0;
  std::size_t end_ = 0;
  HANDLE file_ = INVALID_HANDLE_VALUE;
  DWORD openError_ = ERROR_SUCCESS;
  std::string readFailure_;
  std::unique_ptr<Bzip2Decoding> decoding_;
};

// "Cannot decompress X : why", for a compressed archive that cannot be
// read or decoded.
std::string DecompressionFailureText(const ArchiveReader& archive, const std::string& archivePath);
// "Cannot read archive X : why" when reading failed, else "Damaged archive
// X : " and what is wrong.
std::string DamageText(const ArchiveReader& archive, const std::string& archivePath,
                       const std::string& what);
// The extraction's failure line for the archive that cannot be read on. For
// a compressed archive whose decoding failed, it names the decompression,
// and the archive, only read, is as it was.
void ReportDamage(const ArchiveReader& archive, const std::string& archivePath,
                  const std::string& what);

// One record's header and name; its data lies next in the archive.
struct EntryRecord {
  std::string name;  // up to its first NUL, as the name is used
  uint32_t size = 0;
};

enum class RecordResult { Entry, End, Damaged };

// Reads the next record's header and name. End is the well-formed end of the
// archive; Damaged says what is wrong in damage ("" when reading failed).
RecordResult ReadEntryRecord(ArchiveReader& archive, EntryRecord& entry, std::string& damage);
