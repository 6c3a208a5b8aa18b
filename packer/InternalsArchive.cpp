// The archive format and the packing and unpacking runs.
#include <algorithm>
#include <cstring>
#include <optional>
#include <unordered_set>

#include <windows.h>

#include "Internals.h"
#include "InternalsReader.h"
#include "InternalsWork.h"
#include "Progress.h"
#include "Tools.h"

namespace {

void PutLittleEndian32(char* bytes, int32_t value) {
  auto bits = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((bits >> (8 * i)) & 0xFFu);
}

}  // namespace

std::array<char, kArchiveHeaderSize> ArchiveHeader(int32_t fileCount) {
  std::array<char, kArchiveHeaderSize> header{'V', 'R', '1', 0};
  PutLittleEndian32(&header[4], 0);
  PutLittleEndian32(&header[8], fileCount);
  return header;
}

std::array<char, kEntryHeaderSize> EntryHeader(int32_t dataSize, int32_t nameLength) {
  std::array<char, kEntryHeaderSize> header{};
  PutLittleEndian32(&header[0], dataSize);
  PutLittleEndian32(&header[4], nameLength);
  return header;
}

int32_t ReadLittleEndian32(const char* bytes) {
  uint32_t bits = 0;
  for (int i = 3; i >= 0; --i) bits = (bits << 8) | static_cast<unsigned char>(bytes[i]);
  return static_cast<int32_t>(bits);
}

namespace {

HANDLE OpenForReading(const std::string& path) {
  return CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

HANDLE CreateForWriting(const std::string& path, DWORD disposition) {
  return CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
}

// ---- Stored names ----

bool IsDriveDesignator(const std::string& name) {
  return name.size() >= 2 && name[1] == ':' &&
         ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
}

bool HasParentComponent(const std::string& name) {
  std::size_t begin = 0;
  while (begin <= name.size()) {
    std::size_t end = name.find('\\', begin);
    if (end == std::string::npos) end = name.size();
    if (end - begin == 2 && name.compare(begin, 2, "..") == 0) return true;
    begin = end + 1;
  }
  return false;
}

// The name with the format's backslashes for both separators, and without
// drive designators and leading separators (as often as they come).
std::string RelativeName(std::string name) {
  std::replace(name.begin(), name.end(), '/', '\\');
  std::size_t before;
  do {
    before = name.size();
    if (IsDriveDesignator(name)) name.erase(0, 2);
    name.erase(0, std::min(name.find_first_not_of('\\'), name.size()));
  } while (name.size() != before);
  return name;
}

// Why an entry of this relative name cannot be extracted, or "" when it can:
// a ".." part would lead out of the output folder.
std::string NameRefusal(const std::string& relative) {
  if (relative.empty()) return "is empty without its drive and leading separators";
  if (HasParentComponent(relative)) {
    return "has a .. part, which would lead out of the output folder";
  }
  return "";
}

// Packing writes names by the rule extraction reads them by, so that every
// entry it writes can be extracted.
std::optional<std::string> ConfinedName(const std::string& name) {
  std::string relative = RelativeName(name);
  if (!NameRefusal(relative).empty()) return std::nullopt;
  return relative;
}

// ---- Packing ----

// The archive being written, through the run's one block buffer. After the
// first failed write it writes nothing more and remembers why.
class ArchiveWriter {
 public:
  // Messages name the archive as shownPath.
  ArchiveWriter(const std::string& path, const std::string& shownPath)
      : path_(path), shownPath_(shownPath), buffer_(kBlockSize) {
    file_ = CreateForWriting(path, CREATE_ALWAYS);
    if (file_ == INVALID_HANDLE_VALUE) {
      ReportFailure("Error : Cannot create archive " + Shown(shownPath) + " : " + LastErrorText() +
                    "\n");
    }
  }

  void Put(const char* bytes, std::size_t count) {
    while (count > 0) {
      std::size_t room = FreeSpace();
      std::size_t part = std::min(room, count);
      std::memcpy(Tail(), bytes, part);
      Commit(part);
      bytes += part;
      count -= part;
    }
  }

  // Room at the end of the buffer, made by writing the buffer out when full.
  char* Tail() { return buffer_.data() + used_; }
  std::size_t FreeSpace() {
    if (used_ == buffer_.size()) Flush();
    return buffer_.size() - used_;
  }
  void Commit(std::size_t count) { used_ += count; }

  // Hands everything written from now on to compressed as well.
  void CompressAlong(CompressWhileWriting* compressed) { compressed_ = compressed; }

  // True once nothing more can reach the archive.
  bool Broken() const { return file_ == INVALID_HANDLE_VALUE || failed_; }
  // True once Close ended a whole archive.
  bool Complete() const { return complete_; }

  // Ends the archive; a broken one is removed, not left to be extracted.
  void Close() {
    Flush();
    if (file_ == INVALID_HANDLE_VALUE) return;
    bool closed = CloseHandle(file_);
    if (!closed && !failed_) Fail();
    file_ = INVALID_HANDLE_VALUE;
    complete_ = !failed_;
    if (failed_) {
      DeleteFileA(path_.c_str());
    } else if (compressed_ != nullptr) {
      compressed_->Finish();
    }
  }

 private:
  void Flush() {
    if (file_ != INVALID_HANDLE_VALUE && !failed_ && used_ > 0) {
      if (!WriteWhole(file_, buffer_.data(), used_)) {
        Fail();
      } else if (compressed_ != nullptr) {
        compressed_->Add(buffer_.data(), used_);
      }
      AddProgress(static_cast<int64_t>(used_));
    }
    used_ = 0;
  }

  void Fail() {
    failed_ = true;
    ReportFailure("\n Error : Cannot write archive " + Shown(shownPath_) + " : " + LastErrorText() +
                  "\n");
  }

  std::string path_;
  std::string shownPath_;
  std::vector<char> buffer_;
  std::size_t used_ = 0;
  HANDLE file_ = INVALID_HANDLE_VALUE;
  bool failed_ = false;
  bool complete_ = false;
  CompressWhileWriting* compressed_ = nullptr;
};

void DrawProgressDot() {
  if (++dot_draw >= refresh_draw) {
    dot_draw = 0;
    Print(".");
  }
}

// What a reading thread finds out about one source ahead of the writer: the
// writer only puts it into the archive, in list order, and reports its
// failures there, so the run prints and writes what it would on one thread.
struct SourceRead {
  const std::string* source = nullptr;
  std::string storedName;   // as the archive holds it
  bool nameStripped = false;  // it lost a drive or leading separators
  std::string nameRefusal;  // why the entry cannot be stored under it, or ""
  bool isArchive = false;
  HANDLE file = INVALID_HANDLE_VALUE;  // left open when the data is not read ahead
  DWORD sizeHigh = 0;
  DWORD sizeLow = 0;
  bool readAhead = false;
  std::vector<char> data;   // what was read ahead; fewer bytes than the size if it ran short
  std::string readFailure;  // why it ran short
};

// Sources up to this size are read whole by a reading thread; larger ones
// are copied by the writer a block at a time, so memory stays bounded.
constexpr DWORD kReadAheadLimit = 256 * 1024;

bool SizeFits(const SourceRead& read) { return read.sizeHigh == 0 && read.sizeLow <= 0x7FFFFFFFu; }

void ReadWhole(SourceRead& read) {
  read.data.resize(read.sizeLow);
  DWORD done = 0;
  while (done < read.sizeLow) {
    DWORD got = 0;
    if (!ReadFile(read.file, read.data.data() + done, read.sizeLow - done, &got, nullptr)) {
      read.readFailure = LastErrorText();
      done += got;
      break;
    }
    if (got == 0) {
      read.readFailure = "it became shorter while it was packed";
      break;
    }
    done += got;
  }
  read.data.resize(done);
  CloseHandle(read.file);
  read.file = INVALID_HANDLE_VALUE;
  read.readAhead = true;
}

void ReadSource(SourceRead& read) {
  if (read.isArchive) return;
  read.file = OpenForReading(*read.source);
  if (read.file == INVALID_HANDLE_VALUE || !read.nameRefusal.empty()) return;
  read.sizeLow = GetFileSize(read.file, &read.sizeHigh);
  if (SizeFits(read) && read.sizeLow <= kReadAheadLimit) ReadWhole(read);
}

void ReportShortRead(const std::string& source, const std::string& reason) {
  ReportFailure("\n Error : Cannot read all of " + Shown(source) + " : " + reason +
                "; the rest of its entry is zeros\n");
}

// Copies exactly size bytes of the source, so that the record stays true to
// its header even when the file shrinks meanwhile: the lost tail is zeros.
void CopySourceData(HANDLE source, const std::string& sourcePath, int32_t size,
                    ArchiveWriter& archive) {
  uint32_t left = static_cast<uint32_t>(size);
  bool shortened = false;
  while (left > 0) {
    std::size_t part = std::min<std::size_t>(archive.FreeSpace(), left);
    DWORD got = 0;
    if (!shortened) {
      bool read = ReadFile(source, archive.Tail(), static_cast<DWORD>(part), &got, nullptr);
      if (got < part) {
        shortened = true;
        ReportShortRead(sourcePath, read ? "it became shorter while it was packed" : LastErrorText());
      }
    }
    if (shortened) std::memset(archive.Tail() + got, 0, part - got);
    archive.Commit(part);
    left -= static_cast<uint32_t>(part);
  }
}

void PutReadAheadData(const SourceRead& read, ArchiveWriter& archive) {
  archive.Put(read.data.data(), read.data.size());
  if (read.data.size() == read.sizeLow) return;
  ReportShortRead(*read.source, read.readFailure);
  for (std::size_t left = read.sizeLow - read.data.size(); left > 0;) {
    std::size_t part = std::min(archive.FreeSpace(), left);
    std::memset(archive.Tail(), 0, part);
    archive.Commit(part);
    left -= part;
  }
}

// Names a leading drive or separators were taken from are noted once per
// archive, as they will be extracted below the output folder.
void NoteStrippedName(const SourceRead& read, bool& noted) {
  if (!read.nameStripped || noted) return;
  Print("\nRemoving drive letters and leading separators from stored names\n");
  noted = true;
}

void PackEntry(SourceRead& read, ArchiveWriter& archive, bool& strippedNoted) {
  const std::string& source = *read.source;
  const std::string& storedName = read.storedName;
  if (read.isArchive) {
    Print("\n Error : Cannot Include In Output File the Output File :P " + Shown(source) + "! \n");
    return;
  }
  if (read.file == INVALID_HANDLE_VALUE && !read.readAhead) {
    ReportFailure("\n Error : Cannot Open File " + Shown(source) + "! \n");
    return;
  }
  if (!read.nameRefusal.empty()) {
    ReportFailure("\n Error : Cannot store " + Shown(source) + " : its stored name " +
                  read.nameRefusal + "\n");
  } else if (!SizeFits(read)) {
    ReportFailure("\n Error : Cannot store " + Shown(source) +
                  " : it is 2 GiB or larger, which an archive cannot hold\n");
  } else if (!archive.Broken()) {  // a broken archive is reported already
    NoteStrippedName(read, strippedNoted);
    auto size = static_cast<int32_t>(read.sizeLow);
    archive.Put(EntryHeader(size, static_cast<int32_t>(storedName.size())).data(), kEntryHeaderSize);
    archive.Put(storedName.data(), storedName.size());
    if (read.readAhead) {
      PutReadAheadData(read, archive);
    } else {
      CopySourceData(read.file, source, size, archive);
    }
  }
  if (read.file != INVALID_HANDLE_VALUE) CloseHandle(read.file);
}

// Sources are handed to the reading threads in batches of up to this many
// files or about this many bytes: one at a time, the threads would spend more
// on waking each other than on reading.
constexpr std::size_t kBatchFiles = 64;
constexpr int64_t kBatchBytes = 1 << 20;

void SetStoredName(SourceRead& read, const std::string& listed) {
  read.storedName = RelativeName(listed);
  read.nameStripped = read.storedName.size() != listed.size();
  std::string refusal = NameRefusal(read.storedName);
  if (!refusal.empty()) {
    read.nameRefusal = "`" + Shown(listed) + "` " + refusal;
  } else if (read.storedName.size() > kMaxStoredName) {
    read.nameRefusal = "is longer than 255 bytes";
  }
}

struct SourceBatch {
  std::vector<SourceRead> reads;  // kept with their buffers from batch to batch
  std::size_t count = 0;
};

void ReadBatch(SourceBatch& batch) {
  for (std::size_t i = 0; i < batch.count; ++i) ReadSource(batch.reads[i]);
}

// The files a packing run writes; none of them is ever packed into itself.
using RunOutputs = std::array<std::string, 3>;

// A path as the run compares it with its outputs: either separator, runs of
// them, and "." parts all count alike, so that a scan of "." or "src/" that
// lists ".\x.vrp" or "src/\x.vrp" knows it for the archive "x.vrp" or
// "src\x.vrp" it writes.
std::string ComparedPath(const std::string& path) {
  std::string compared = !path.empty() && (path[0] == '\\' || path[0] == '/') ? "\\" : "";
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find_first_of("\\/", start);
    if (end == std::string::npos) end = path.size();
    std::size_t length = end - start;
    if (length > 0 && !(length == 1 && path[start] == '.')) {
      if (!compared.empty() && compared.back() != '\\') compared += '\\';
      compared.append(path, start, length);
    }
    start = end + 1;
  }
  return compared;
}

bool IsRunOutput(const std::string& source, const RunOutputs& outputs) {
  std::string compared = ComparedPath(source);
  for (const std::string& output : outputs) {
    if (EqualIgnoreCase(compared, output)) return true;
  }
  return false;
}

// The sources from list index first on, as many as make one batch, in a
// batch used before if there is one.
std::unique_ptr<SourceBatch> NextBatch(std::size_t first, const RunOutputs& outputs,
                                       std::unique_ptr<SourceBatch>& spare) {
  std::unique_ptr<SourceBatch> batch = Recycled(spare);
  batch->count = 0;
  int64_t bytes = 0;
  for (auto i = first; i < static_cast<std::size_t>(actions_size); ++i) {
    if (batch->count == kBatchFiles || bytes >= kBatchBytes) break;
    if (batch->reads.size() == batch->count) batch->reads.emplace_back();
    SourceRead& read = batch->reads[batch->count++];
    std::vector<char> buffer = std::move(read.data);
    read = SourceRead{};
    read.source = &Action_Mem[0][i];
    SetStoredName(read, Action_Mem[1][i]);
    read.isArchive = IsRunOutput(Action_Mem[0][i], outputs);
    read.data = std::move(buffer);
    bytes += Action_Size[i];
  }
  return batch;
}

// What the entries still to pack take in the archive, header and name included.
int64_t PendingArchiveBytes() {
  int64_t bytes = kArchiveHeaderSize;
  for (auto i = static_cast<std::size_t>(actions_point); i < static_cast<std::size_t>(actions_size); ++i) {
    bytes += kEntryHeaderSize + static_cast<int64_t>(Action_Mem[1][i].size()) + Action_Size[i];
  }
  return bytes;
}

}  // namespace

std::string NewArchivePath(const std::string& target) { return target + kPartSuffix; }

std::string NewCompressedPath(const std::string& target) { return target + ".bz2" + kPartSuffix; }

bool PlaceNewArchive(const std::string& complete, const std::string& target) {
  if (MoveFileExA(complete.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
  ReportFailure("Error : Cannot write archive " + Shown(target) + " : " + LastErrorText() +
                "; an archive that was there stays as it was\n");
  DeleteFileA(complete.c_str());
  return false;
}

void pack2files(const std::string& archiveName) {
  std::string archivePath = DIR_OUT + archiveName;
  Print("packing 2 " + Shown(archivePath) + "\n");
  const RunOutputs files = {archivePath, NewArchivePath(archivePath),
                            NewCompressedPath(archivePath)};
  const RunOutputs outputs = {ComparedPath(files[0]), ComparedPath(files[1]),
                              ComparedPath(files[2])};
  // What a run killed while making this archive left behind.
  DeleteFileA(files[1].c_str());
  DeleteFileA(files[2].c_str());
  ArchiveWriter archive(files[1], archivePath);
  // With compression on, the archive is compressed as it is written, so that
  // the compressing threads need not wait for the packing to end.
  std::optional<CompressWhileWriting> compressed;
  if (compression && !archive.Broken()) {
    compressed.emplace(files[2]);
    archive.CompressAlong(&*compressed);
  }
  Print("Packing " + std::to_string(actions_size) + " files in " + Shown(archiveName) + "\n");
  ProgressLine progress("Packing", PendingArchiveBytes());
  archive.Put(ArchiveHeader(actions_size).data(), kArchiveHeaderSize);
  // Opening and reading many small files is mostly the system's work per
  // file; reading threads do it for the next sources while this one writes.
  unsigned threads = WorkerThreads();
  OrderedWork<SourceBatch> readers(threads, ReadBatch);
  std::unique_ptr<SourceBatch> spare;
  auto handedIn = static_cast<std::size_t>(actions_point);
  bool strippedNoted = false;
  while (actions_point < actions_size) {
    while (handedIn < static_cast<std::size_t>(actions_size) && readers.Count() < 2 * threads) {
      std::unique_ptr<SourceBatch> batch = NextBatch(handedIn, outputs, spare);
      handedIn += batch->count;
      readers.Hand(std::move(batch));
    }
    std::unique_ptr<SourceBatch> batch = readers.TakeOldest();
    for (std::size_t k = 0; k < batch->count; ++k) {
      ++actions_point;
      DrawProgressDot();
      PackEntry(batch->reads[k], archive, strippedNoted);
    }
    spare = std::move(batch);
  }
  Print("\n");
  archive.Close();
  // With compression on, the compression step puts the archive in place.
  if (archive.Complete() && !compression) PlaceNewArchive(files[1], archivePath);
}

namespace {

// ---- Unpacking ----


void ReportUnwritable(const std::string& name) {
  ReportFailure("\nCould not write `" + Shown(name) + "`\n");
}

// An entry's output: a new file is written in place; an existing one is
// replaced only once its successor is complete.
struct EntryOutput {
  HANDLE file = INVALID_HANDLE_VALUE;
  std::string path;       // where the entry belongs
  std::string writePath;  // where it is written
};

// A new file of a name no one uses beside the entry; being new, it cannot be
// someone's file or a link leading elsewhere.
HANDLE CreateTemporaryBeside(const std::string& path, std::string& temporaryPath) {
  static unsigned serial = 0;
  std::size_t separator = path.find_last_of("\\/");
  std::string directory = separator == std::string::npos ? "" : path.substr(0, separator + 1);
  for (int attempt = 0; attempt < 1000; ++attempt) {
    temporaryPath = directory + "~vorelpack" + std::to_string(++serial) + ".part";
    HANDLE file = CreateForWriting(temporaryPath, CREATE_NEW);
    if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return file;
  }
  return INVALID_HANDLE_VALUE;
}

bool CreateEntryOutput(const std::string& path, EntryOutput& output) {
  output.path = path;
  output.writePath = path;
  output.file = CreateForWriting(path, CREATE_NEW);
  if (output.file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_EXISTS) {
    output.file = CreateTemporaryBeside(path, output.writePath);
  }
  return output.file != INVALID_HANDLE_VALUE;
}

bool FinishEntryOutput(EntryOutput& output) {
  bool done = CloseHandle(output.file);
  if (done && output.writePath != output.path) {
    done = MoveFileExA(output.writePath.c_str(), output.path.c_str(), MOVEFILE_REPLACE_EXISTING);
  }
  return done;
}

void AbandonEntryOutput(EntryOutput& output) {
  CloseHandle(output.file);
  DeleteFileA(output.writePath.c_str());
}

// Next: go on with the next entry; End: the archive ended where an entry
// could begin; Stop: the run ends after a failure.
enum class EntryResult { Next, End, Stop };

// Copies the entry's data into its file. A write failure drops the file and
// passes over the rest of the data; an archive that ends early stops the run.
EntryResult ExtractData(ArchiveReader& archive, const std::string& archivePath,
                        const std::string& name, uint32_t size, EntryOutput& output) {
  uint32_t left = size;
  while (left > 0) {
    const char* bytes = nullptr;
    std::size_t part = archive.Next(left, &bytes);
    if (part == 0) break;
    if (!WriteWhole(output.file, bytes, part)) {
      std::string reason = LastErrorText();
      AbandonEntryOutput(output);
      ReportFailure("\n Error : Cannot write " + Shown(name) + " : " + reason + "\n");
      left -= static_cast<uint32_t>(part);
      if (archive.Skip(left) != left) {
        ReportDamage(archive, archivePath, "the data of " + Shown(name) + " ends early");
        return EntryResult::Stop;
      }
      return EntryResult::Next;
    }
    left -= static_cast<uint32_t>(part);
  }
  if (left > 0) {
    // Part of a file is no file: nothing is left under its name, and an
    // existing one stays as it was.
    AbandonEntryOutput(output);
    ReportDamage(archive, archivePath, "the data of " + Shown(name) + " ends early");
    return EntryResult::Stop;
  }
  if (!FinishEntryOutput(output)) {
    ReportFailure("\n Error : Cannot write " + Shown(name) + " : " + LastErrorText() + "\n");
    DeleteFileA(output.writePath.c_str());
    return EntryResult::Next;
  }
  Print(".");
  return EntryResult::Next;
}

// Directories made during this run, so that each is made only once.
std::unordered_set<std::string> madeDirectories;

// Makes the folder and, only where they are missing, the folders above it:
// most entries land in a folder whose parent is there already, and then one
// creation is all it takes.
void MakeFolderLevels(const std::string& folder) {
  if (folder.empty() || madeDirectories.count(folder) != 0) return;
  if (!CreateDirectoryA(folder.c_str(), nullptr) && GetLastError() == ERROR_PATH_NOT_FOUND) {
    std::size_t separator = folder.find_last_of('\\');
    if (separator != std::string::npos && separator > 0 && folder[separator - 1] != ':') {
      MakeFolderLevels(folder.substr(0, separator));
      CreateDirectoryA(folder.c_str(), nullptr);
    }
  }
  madeDirectories.insert(folder);
}

void MakeEntryDirectory(const std::string& name) {
  std::string directory = AnalyseFilename(name, 0);  // ends in a backslash
  if (!directory.empty()) MakeFolderLevels(directory.substr(0, directory.size() - 1));
}

EntryResult SkipEntry(ArchiveReader& archive, const std::string& archivePath,
                      const std::string& name, uint32_t size) {
  if (archive.Skip(size) == size) return EntryResult::Next;
  ReportDamage(archive, archivePath, "the data of " + Shown(name) + " ends early");
  return EntryResult::Stop;
}

EntryResult ExtractEntry(ArchiveReader& archive, const std::string& archivePath) {
  EntryRecord entry;
  std::string damage;
  RecordResult result = ReadEntryRecord(archive, entry, damage);
  if (result == RecordResult::End) return EntryResult::End;
  if (result == RecordResult::Damaged) {
    ReportDamage(archive, archivePath, damage);
    return EntryResult::Stop;
  }
  const std::string& name = entry.name;
  uint32_t size = entry.size;

  std::optional<std::string> confined = ConfinedName(name);
  if (!confined) {
    ReportUnwritable(name);
    return SkipEntry(archive, archivePath, name, size);
  }
  MakeEntryDirectory(*confined);
  EntryOutput output;
  if (!CreateEntryOutput(*confined, output)) {
    ReportUnwritable(name);
    return SkipEntry(archive, archivePath, name, size);
  }
  return ExtractData(archive, archivePath, name, size, output);
}

// Enters the output directory, making it first when it does not exist yet.
bool EnterOutputDirectory() {
  if (DIR_OUT.empty()) return true;
  if (SetCurrentDirectoryA(DIR_OUT.c_str())) return true;
  CreateDir(DIR_OUT.c_str());
  if (SetCurrentDirectoryA(DIR_OUT.c_str())) return true;
  ReportFailure("Error : Cannot enter output directory " + Shown(DIR_OUT) + " : " + LastErrorText() +
                "\n");
  return false;
}

void PrintArchiveHeader(const char* header) {
  Print(Shown(std::string(header, 2)) + "\n");
  Print("Password protection = " + Shown(std::string(1, header[2])) + "\n");
  Print("Size = " + std::to_string(ReadLittleEndian32(header + 4)) + "\n");
  Print("Files inside = " + std::to_string(ReadLittleEndian32(header + 8)) + "\n");
  Print("\n");
}

// What a compressed archive holds past the end of the entries is decoded
// all the same, so that damage anywhere in it is reported.
void CheckRestOfCompressed(ArchiveReader& archive, const std::string& archivePath) {
  if (!archive.Decoding()) return;
  while (archive.Skip(kBlockSize) > 0) {
  }
  if (archive.Failed()) ReportDamage(archive, archivePath, "");
}

// Extracts the archive; a compressed one is read through the decoding, and
// the file itself is only ever read.
void Unpack(const std::string& archivePath, bool compressed) {
  if (compressed) {
    Print("Decompressing " + Shown(archivePath) +
          " as it is extracted; the file stays as it is\n");
  }
  ArchiveReader archive(archivePath);
  std::optional<ProgressLine> progress;
  if (compressed) {
    if (!archive.IsOpen()) {
      SetLastError(archive.OpenError());
      ReportFailure("Error : Cannot decompress " + Shown(archivePath) + " : " + LastErrorText() +
                    "\n");
      return;
    }
    progress.emplace("Extracting", archive.FileBytes());
    archive.DecodeBzip2();
    // Damage within the first piece is found before anything is printed of
    // the extraction or written.
    if (!archive.Ready()) {
      ReportFailure("Error : " + DecompressionFailureText(archive, archivePath) +
                    "; the file is left as it was\n");
      return;
    }
  }
  Print("char* StartingDir;\n");
  Print("GetCurrentDirectory(DirNameSize,StartingDir); TODO TODO TODO !\n");
  if (DIR_OUT.empty()) Print("No Output Directory specified , assuming current directory..");
  Print("SetCurrentDirectory(DIR_OUT.c_str());\n");
  if (!EnterOutputDirectory()) return;
  if (!archive.IsOpen()) {
    SetLastError(archive.OpenError());
    ReportFailure("Error : Cannot open archive " + Shown(archivePath) + " : " + LastErrorText() +
                  "\n");
    return;
  }
  if (!progress) progress.emplace("Extracting", archive.FileBytes());
  char header[kArchiveHeaderSize];
  if (archive.Read(header, kArchiveHeaderSize) != kArchiveHeaderSize) {
    ReportDamage(archive, archivePath, "its header is incomplete");
    return;
  }
  PrintArchiveHeader(header);
  EntryResult result = EntryResult::End;
  if (ReadLittleEndian32(header + 8) > 0) {
    madeDirectories.clear();
    do {
      result = ExtractEntry(archive, archivePath);
    } while (result == EntryResult::Next);
  }
  if (result == EntryResult::End) CheckRestOfCompressed(archive, archivePath);
}

}  // namespace

void unpackfiles(const std::string& archivePath) { Unpack(archivePath, false); }

void UnpackCompressed(const std::string& archivePath) { Unpack(archivePath, true); }
