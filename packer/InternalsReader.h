// Reading an archive: its bytes through the run's one block buffer, decoded
// on the way when the archive is bzip2 data, and its records one by one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <windows.h>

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
  // The file is bzip2 data: what is read from now on is what it decodes to.
  // Nothing is written anywhere.
  void DecodeBzip2();

  // Why reading stopped before the end of the file; "" when it did not.
  const std::string& ReadFailure() const { return readFailure_; }
  // Why the bzip2 data could not be decoded (damage, a wrong checksum, an
  // early end); "" when it could.
  const std::string& DecodeFailure() const { return decodeFailure_; }
  bool Failed() const { return !readFailure_.empty() || !decodeFailure_.empty(); }

  // Up to max bytes that lie next in the archive; none at its end.
  std::size_t Next(std::size_t max, const char** bytes);
  // Reads count bytes into out; returns how many there were.
  std::size_t Read(char* out, std::size_t count);
  // Passes over count bytes; returns how many there were.
  uint32_t Skip(uint32_t count);

 private:
  struct Decoder;
  void Refill();
  void Decode();
  DWORD ReadFromFile(char* into, DWORD size);

  std::vector<char> buffer_;
  std::size_t start_ = 0;
  std::size_t end_ = 0;
  HANDLE file_ = INVALID_HANDLE_VALUE;
  DWORD openError_ = ERROR_SUCCESS;
  std::string readFailure_;
  std::string decodeFailure_;
  std::unique_ptr<Decoder> decoder_;
};

// "Cannot read archive X : why" when reading failed, else "Damaged archive
// X : " and what is wrong.
std::string DamageText(const ArchiveReader& archive, const std::string& archivePath,
                       const std::string& what);
// The extraction's failure line for the archive that cannot be read on.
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
