// Listing and testing an archive: it is read from end to end as extraction
// reads it, a compressed one decoded on the way, and nothing is written.
#include <functional>

#include "Internals.h"
#include "InternalsReader.h"
#include "Progress.h"

namespace {

struct ArchiveTotals {
  int64_t files = 0;
  int64_t bytes = 0;
};

using EntryVisitor = std::function<void(const EntryRecord&)>;

// Reads the archive through, handing every entry to the visitor; false, after
// a failure line, when the archive cannot be opened or read to its end.
bool ReadThrough(const std::string& archivePath, const char* verb, const EntryVisitor& visit,
                 ArchiveTotals& totals) {
  bool compressed = is_BZ2(archivePath);
  ArchiveReader archive(archivePath);
  if (!archive.IsOpen()) {
    SetLastError(archive.OpenError());
    ReportFailure("Error : Cannot open archive " + Shown(archivePath) + " : " + LastErrorText() + "\n");
    return false;
  }
  Print(std::string(verb) + " " + Shown(archivePath) + (compressed ? ", compressed with bzip2" : "") + "\n");
  if (compressed) archive.DecodeBzip2();
  ProgressLine progress(verb, archive.FileBytes());
  char header[kArchiveHeaderSize];
  std::string damage = "its header is incomplete";
  RecordResult result = RecordResult::Damaged;
  if (archive.Read(header, kArchiveHeaderSize) == kArchiveHeaderSize) {
    // Extraction reads no entries when the count is not positive.
    result = ReadLittleEndian32(header + 8) > 0 ? RecordResult::Entry : RecordResult::End;
  }
  EntryRecord entry;
  while (result == RecordResult::Entry) {
    result = ReadEntryRecord(archive, entry, damage);
    if (result != RecordResult::Entry) break;
    if (archive.Skip(entry.size) != entry.size) {
      damage = "the data of " + Shown(entry.name) + " ends early";
      result = RecordResult::Damaged;
      break;
    }
    visit(entry);
    totals.files += 1;
    totals.bytes += entry.size;
  }
  if (result == RecordResult::Damaged) {
    ReportFailure("Error : " + DamageText(archive, archivePath, damage) + "\n");
    return false;
  }
  return true;
}

std::string RightAligned(int64_t number, std::size_t width) {
  std::string text = std::to_string(number);
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

std::string FilesText(int64_t files) {
  return std::to_string(files) + (files == 1 ? " file" : " files");
}

}  // namespace

void ListArchive(const std::string& archivePath) {
  constexpr std::size_t kSizeWidth = 10;  // 2^31 - 1, the largest entry, has ten digits
  bool headed = false;
  auto listEntry = [&headed](const EntryRecord& entry) {
    if (!headed) Print(std::string(kSizeWidth - 4, ' ') + "Size  Name\n");
    headed = true;
    Print(RightAligned(entry.size, kSizeWidth) + "  " + Shown(entry.name) + "\n");
  };
  ArchiveTotals totals;
  if (!ReadThrough(archivePath, "Listing", listEntry, totals)) return;
  Print(RightAligned(totals.bytes, kSizeWidth) + "  bytes in " + FilesText(totals.files) + "\n");
}

void TestArchive(const std::string& archivePath) {
  ArchiveTotals totals;
  if (!ReadThrough(archivePath, "Testing", [](const EntryRecord&) {}, totals)) return;
  Print(FilesText(totals.files) + ", " + std::to_string(totals.bytes) + " bytes: no damage found\n");
}
