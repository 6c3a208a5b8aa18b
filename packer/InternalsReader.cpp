// The archive reader. A compressed archive is decoded a block at a time as
// its records are read, stream after stream as the compressor writes them;
// libbz2 checks every block's and every stream's checksum on the way.
#include "InternalsReader.h"

#include <bzlib.h>

#include <algorithm>
#include <cstring>

#include "Internals.h"
#include "Progress.h"

struct ArchiveReader::Decoder {
  bz_stream stream{};
  bool inStream = false;  // a stream is begun and not ended
  bool sawStream = false;  // a whole stream was decoded
  std::vector<char> in = std::vector<char>(kBlockSize);
  std::size_t inStart = 0;
  std::size_t inEnd = 0;
  bool fileEnded = false;

  ~Decoder() { EndStream(); }

  void EndStream() {
    if (inStream) BZ2_bzDecompressEnd(&stream);
    inStream = false;
  }
};

ArchiveReader::ArchiveReader(const std::string& path) : buffer_(kBlockSize) {
  file_ = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                      FILE_ATTRIBUTE_NORMAL, nullptr);
  openError_ = GetLastError();
}

ArchiveReader::~ArchiveReader() {
  if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
}

int64_t ArchiveReader::FileBytes() const {
  DWORD high = 0;
  DWORD low = GetFileSize(file_, &high);
  if (low == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS) return 0;
  return static_cast<int64_t>((static_cast<uint64_t>(high) << 32) | low);
}

void ArchiveReader::DecodeBzip2() { decoder_ = std::make_unique<Decoder>(); }

std::size_t ArchiveReader::Next(std::size_t max, const char** bytes) {
  if (start_ == end_) Refill();
  std::size_t part = std::min(max, end_ - start_);
  *bytes = buffer_.data() + start_;
  start_ += part;
  return part;
}

std::size_t ArchiveReader::Read(char* out, std::size_t count) {
  std::size_t done = 0;
  const char* bytes = nullptr;
  while (done < count) {
    std::size_t part = Next(count - done, &bytes);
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
    done += static_cast<uint32_t>(part);
  }
  return done;
}

DWORD ArchiveReader::ReadFromFile(char* into, DWORD size) {
  DWORD got = 0;
  if (readFailure_.empty() && !ReadFile(file_, into, size, &got, nullptr)) {
    readFailure_ = LastErrorText();
  }
  AddProgress(got);
  return got;
}

void ArchiveReader::Refill() {
  start_ = 0;
  end_ = 0;
  if (decoder_) {
    Decode();
  } else {
    end_ = ReadFromFile(buffer_.data(), static_cast<DWORD>(buffer_.size()));
  }
}

// Decodes until there are bytes for the buffer, or the data ends or fails.
void ArchiveReader::Decode() {
  Decoder& decoder = *decoder_;
  while (end_ == 0 && !Failed()) {
    if (decoder.inStart == decoder.inEnd && !decoder.fileEnded) {
      decoder.inStart = 0;
      decoder.inEnd = ReadFromFile(decoder.in.data(), static_cast<DWORD>(decoder.in.size()));
      decoder.fileEnded = decoder.inEnd == 0;
    }
    if (decoder.inStart == decoder.inEnd && decoder.fileEnded) {
      if (decoder.inStream || !decoder.sawStream) {
        decodeFailure_ = Bzip2ErrorText(BZ_UNEXPECTED_EOF);
      }
      return;
    }
    if (!decoder.inStream) {
      decoder.stream = bz_stream{};
      int code = BZ2_bzDecompressInit(&decoder.stream, 0, 0);
      if (code != BZ_OK) {
        decodeFailure_ = Bzip2ErrorText(code);
        return;
      }
      decoder.inStream = true;
    }
    bz_stream& stream = decoder.stream;
    stream.next_in = decoder.in.data() + decoder.inStart;
    stream.avail_in = static_cast<unsigned>(decoder.inEnd - decoder.inStart);
    stream.next_out = buffer_.data();
    stream.avail_out = static_cast<unsigned>(buffer_.size());
    int code = BZ2_bzDecompress(&stream);
    decoder.inStart = decoder.inEnd - stream.avail_in;
    end_ = buffer_.size() - stream.avail_out;
    if (code == BZ_STREAM_END) {
      decoder.EndStream();
      decoder.sawStream = true;
    } else if (code != BZ_OK) {
      decoder.EndStream();
      end_ = 0;
      // Bytes after the last whole stream that are no stream are ignored,
      // as decompression ignores them.
      if (code == BZ_DATA_ERROR_MAGIC && decoder.sawStream) {
        decoder.inStart = decoder.inEnd;
        decoder.fileEnded = true;
        return;
      }
      decodeFailure_ = Bzip2ErrorText(code);
    }
  }
}

std::string DamageText(const ArchiveReader& archive, const std::string& archivePath,
                       const std::string& what) {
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
  ReportFailure("\n Error : " + DamageText(archive, archivePath, what) +
                "; nothing after it is extracted\n");
}

RecordResult ReadEntryRecord(ArchiveReader& archive, EntryRecord& entry, std::string& damage) {
  damage.clear();
  char header[kEntryHeaderSize];
  std::size_t got = archive.Read(header, kEntryHeaderSize);
  if (got == 0) return archive.Failed() ? RecordResult::Damaged : RecordResult::End;
  if (got < kEntryHeaderSize) {
    damage = "it ends inside an entry header";
    return RecordResult::Damaged;
  }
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
  char nameBytes[kMaxStoredName + 1] = {};
  if (archive.Read(nameBytes, static_cast<std::size_t>(nameLength)) !=
      static_cast<std::size_t>(nameLength)) {
    damage = "it ends inside an entry name";
    return RecordResult::Damaged;
  }
  entry.name = nameBytes;  // a name ends at its first NUL
  entry.size = static_cast<uint32_t>(dataSize);
  return RecordResult::Entry;
}
