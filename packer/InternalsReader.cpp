// The archive reader. A compressed archive is decoded by Bzip2Decoding, on
// the worker threads, and its records are read straight from the pieces it
// hands out; an uncompressed one is read through the block buffer.
#include "InternalsReader.h"

#include <algorithm>
#include <cstring>

#include "Internals.h"
#include "Progress.h"

ArchiveReader::ArchiveReader(const std::string& path) : buffer_(kBlockSize) {
  file_ = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                      FILE_ATTRIBUTE_NORMAL, nullptr);
  // Taken straight after CreateFileA so that OpenError gives this open's own failure code.
  // ReadThrough reads it only when IsOpen is false.
  openError_ = GetLastError();
  bytes_ = buffer_.data();
}

ArchiveReader::~ArchiveReader() {
  decoding_.reset();  // its threads stop before the file closes
  if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
}

int64_t ArchiveReader::FileBytes() const {
  DWORD high = 0;
  DWORD low = GetFileSize(file_, &high);
  // A file of 4 GiB or more can have a low word equal to INVALID_FILE_SIZE, so only a set error
  // code marks failure, and failure gives 0. Example: high 1 and low 0 give 4294967296.
  if (low == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS) return 0;
  return static_cast<int64_t>((static_cast<uint64_t>(high) << 32) | low);
}

// This must come before any Read. The decoding reads the file from its start, and Refill then
// takes bytes only from it.
void ArchiveReader::DecodeBzip2() { decoding_ = std::make_unique<Bzip2Decoding>(file_, true); }

bool ArchiveReader::Ready() {
  if (start_ == end_) Refill();
  // An archive with no bytes at all but no failure still counts as ready.
  return start_ < end_ || !Failed();
}

const std::string& ArchiveReader::ReadFailure() const {
  // A failure of the plain ReadFile path comes first. Otherwise the decoding's own read failure is
  // given.
  if (readFailure_.empty() && decoding_) return decoding_->ReadFailure();
  return readFailure_;
}

const std::string& ArchiveReader::DecodeFailure() const {
  // A static empty string lets a reference be returned when nothing is being decoded.
  static const std::string kNone;
  return decoding_ ? decoding_->DecodeFailure() : kNone;
}

std::size_t ArchiveReader::Next(std::size_t max, const char** bytes) {
  if (start_ == end_) Refill();
  // This is 0 only when Refill found nothing, at the end or after a failure. The pointer stays
  // valid until the next Refill.
  std::size_t part = std::min(max, end_ - start_);
  *bytes = bytes_ + start_;
  start_ += part;
  return part;
}

std::size_t ArchiveReader::Read(char* out, std::size_t count) {
  std::size_t done = 0;
  const char* bytes = nullptr;
  while (done < count) {
    std::size_t part = Next(count - done, &bytes);
    // At the end or on failure, Read returns a short count, which callers compare with what they
    // asked for.
    if (part == 0) break;
    std::memcpy(out + done, bytes, part);
    done += part;
  }
  return done;
}

uint32_t ArchiveReader::Skip(uint32_t count) {
  uint32_t done = 0;
  const char* bytes = nullptr;
  while (done < count) {
    std::size_t part = Next(count - done, &bytes);
    if (part == 0) break;
    // part is never more than count - done, so the cast cannot lose bytes.
    done += static_cast<uint32_t>(part);
  }
  return done;
}

// Each refill replaces the window. A decoder piece is valid only until its next Next call. After a
// read failure, ReadFile is not called again and end_ stays 0, so Next keeps returning 0.
void ArchiveReader::Refill() {
  start_ = 0;
  end_ = 0;
  if (decoding_) {
    end_ = decoding_->Next(&bytes_);
    return;
  }
  bytes_ = buffer_.data();
  if (!readFailure_.empty()) return;
  DWORD got = 0;
  if (!ReadFile(file_, buffer_.data(), static_cast<DWORD>(buffer_.size()), &got, nullptr)) {
    readFailure_ = LastErrorText();
  }
  AddProgress(got);
  end_ = got;
}

std::string DecompressionFailureText(const ArchiveReader& archive,
                                    const std::string& archivePath) {
  // A read failure is named ahead of a decode failure.
  std::string reason = archive.ReadFailure().empty() ? archive.DecodeFailure()
                                                      : "cannot read it: " + archive.ReadFailure();
  return "Cannot decompress " + Shown(archivePath) + " : " + reason;
}

std::string DamageText(const ArchiveReader& archive, const std::string& archivePath,
                       const std::string& what) {
  // The order is read failure, then decode failure, and only then the caller's description.
  if (!archive.ReadFailure().empty()) {
    return "Cannot read archive " + Shown(archivePath) + " : " + archive.ReadFailure();
  }
  if (!archive.DecodeFailure().empty()) {
    return "Damaged archive " + Shown(archivePath) + " : " + archive.DecodeFailure();
  }
  return "Damaged archive " + Shown(archivePath) + " : " + what;
}

void ReportDamage(const ArchiveReader& archive, const std::string& archivePath,
                  const std::string& what) {
  if (archive.Decoding() && archive.Failed()) {
    ReportFailure("\n Error : " + DecompressionFailureText(archive, archivePath) +
                  "; the file is left as it was, and nothing after that point is extracted\n");
    return;
  }
  ReportFailure("\n Error : " + DamageText(archive, archivePath, what) +
                "; nothing after it is extracted\n");
}

RecordResult ReadEntryRecord(ArchiveReader& archive, EntryRecord& entry, std::string& damage) {
  damage.clear();
  char header[kEntryHeaderSize];
  std::size_t got = archive.Read(header, kEntryHeaderSize);
  // A clean end is nothing read and nothing failed. A failed read is Damaged with damage left
  // empty.
  if (got == 0) return archive.Failed() ? RecordResult::Damaged : RecordResult::End;
  if (got < kEntryHeaderSize) {
    damage = "it ends inside an entry header";
    return RecordResult::Damaged;
  }
  // The header holds the data size in its first four bytes and the name length in the next four,
  // both little-endian.
  int32_t dataSize = ReadLittleEndian32(header);
  int32_t nameLength = ReadLittleEndian32(header + 4);
  if (dataSize < 0) {
    damage = "an entry has the negative data size " + std::to_string(dataSize);
    return RecordResult::Damaged;
  }
  if (nameLength < 0 || nameLength > kMaxStoredName) {
    damage = "an entry has the name length " + std::to_string(nameLength);
    return RecordResult::Damaged;
  }
  // One extra zeroed byte keeps a name of exactly kMaxStoredName bytes NUL-terminated.
  char nameBytes[kMaxStoredName + 1] = {};
  if (archive.Read(nameBytes, static_cast<std::size_t>(nameLength)) !=
      static_cast<std::size_t>(nameLength)) {
    damage = "it ends inside an entry name";
    return RecordResult::Damaged;
  }
  entry.name = nameBytes;  // a name ends at its first NUL
  // dataSize was checked to be non-negative, so the cast keeps its value, at most 2^31 - 1.
  entry.size = static_cast<uint32_t>(dataSize);
  return RecordResult::Entry;
}
