// The packer's engine: run settings, the file list, the archive format, the
// packing and unpacking runs, bzip2 compression and the job interpreter.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// ---- Run settings, written by the job interpreter ----
extern bool preserve_directory_tree;
extern bool compression;
extern std::string DIR_IN;
extern std::string DIR_OUT;
extern std::string INIT_DIR;
extern int32_t refresh_draw;
extern int32_t dot_draw;

// Writes text to standard output as it stands.
void Print(const std::string& text);
// A name or field as messages show it: printable text and UTF-8 letters as
// they are, every control character and every byte that is no part of valid
// UTF-8 as \xHH, so that what a file or an archive holds cannot steer the
// terminal.
std::string Shown(const std::string& text);

// Every failure prints a line naming the file and the reason, and is counted
// so that the program can end with exit status 1.
void ReportFailure(const std::string& text);
int32_t FailureCount();
// The system's text for the calling thread's last Win32 error.
std::string LastErrorText();
// Writes all count bytes or fails: a write that puts fewer bytes than asked
// and calls it success (as Windows may at a size limit) fails here with
// ERROR_DISK_FULL.
bool WriteWhole(void* file, const void* bytes, std::size_t count);  // file: a HANDLE
// Why FileSize gave a negative size.
std::string SizeFailureText();

// True when path names a file (not a folder).
bool FileExists(const std::string& path);

// Puts every setting, the file list and the failure count back to their
// values at program start.
void ResetInternals();

// ---- The file list of what the next PACK writes ----
// Row 0: source path; row 1: stored name. Grows as files are added.
extern std::vector<int32_t> Action_Size;
extern std::array<std::vector<std::string>, 2> Action_Mem;
extern int32_t actions_size;
extern int32_t actions_point;

void system_add_file(const std::string& source, const std::string& storedName, int32_t size);
void add_a_dir(std::string base, std::string directory, bool recursive);
void DirAccordingTo(const std::string& base, std::string& path);
void Sort_Files_Small_First();

// ---- The archive format: little-endian 32-bit fields ----
constexpr int32_t kArchiveHeaderSize = 12;
constexpr int32_t kEntryHeaderSize = 8;
constexpr int32_t kMaxStoredName = 255;
constexpr int32_t kBlockSize = 65536;

std::array<char, kArchiveHeaderSize> ArchiveHeader(int32_t fileCount);
std::array<char, kEntryHeaderSize> EntryHeader(int32_t dataSize, int32_t nameLength);
int32_t ReadLittleEndian32(const char* bytes);

// ---- Packing and unpacking runs ----
// Writes the archive DIR_OUT + name. It is made under NewArchivePath beside
// it and, with compression off, replaces the archive there once complete;
// with compression on it waits there for CompressNewArchive.
void pack2files(const std::string& archiveName);
// The names under which PACK makes a new archive and its compressed form
// beside the archive they replace once complete. A run killed part-way leaves
// them behind; the next packing of the same archive removes them.
constexpr char kPartSuffix[] = ".vorelpack-part";
std::string NewArchivePath(const std::string& target);
std::string NewCompressedPath(const std::string& target);
// Moves a complete new archive over the target. On failure the target stays
// as it was, the new file goes, and the failure is reported.
bool PlaceNewArchive(const std::string& complete, const std::string& target);
void unpackfiles(const std::string& archivePath);
// Extracts a bzip2-compressed archive straight from what it decodes to, on
// every core. The archive is only read: no decompressed copy is written
// anywhere, and its bytes and time stay as they were. Damage within the
// first piece of the compressed data is found before anything is written;
// damage further on stops the extraction there, after the entries that
// came before it, each of them whole and checked.
void UnpackCompressed(const std::string& archivePath);

// ---- Listing and testing: the archive, compressed or not, is read through
// and nothing is written ----
// Prints every entry with its size, and the totals.
void ListArchive(const std::string& archivePath);
// Reads the whole archive, checking the compressed data's checksums, and
// reports damage as a failure.
void TestArchive(const std::string& archivePath);

// ---- Compression through bzip2 ----
// Compress_File leaves X.bz2 and removes X; UnCompress_File leaves X.out and
// removes X. On any failure the input stays as it was and nothing is left
// behind.
void Compress_File(const std::string& path);
// PACK's compression step after pack2files: the new archive's compressed form
// replaces the target, with the messages of compressing and renaming. When it
// cannot be compressed, the new archive takes the target's place as it is.
void CompressNewArchive(const std::string& target);
// Compresses an archive into compressedPath while PACK writes it, so that
// CompressNewArchive then only moves the finished result into place. It
// prints nothing: when anything fails here, CompressNewArchive compresses the
// archive afresh and reports what goes wrong.
class CompressWhileWriting {
 public:
  explicit CompressWhileWriting(const std::string& compressedPath);
  ~CompressWhileWriting();  // leaves nothing behind unless Finish succeeded
  CompressWhileWriting(const CompressWhileWriting&) = delete;
  CompressWhileWriting& operator=(const CompressWhileWriting&) = delete;
  void Add(const char* bytes, std::size_t count);
  // The archive is complete; its compressed form waits for CompressNewArchive.
  void Finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};
void UnCompress_File(const std::string& path);
// What a libbz2 result code means, for a failure line.
std::string Bzip2ErrorText(int code);
// For tests: how many pieces the last decompression decoded apart, side by
// side on the worker threads; what it decoded stream after stream in order
// is not counted.
int32_t PiecesDecodedApart();
bool is_BZ2(const std::string& path);
void Toggle_Compressed(bool on);
// The input is compressed in chunks of this many bytes, each one complete
// bzip2 stream: what one level-9 block holds when the data has no runs.
constexpr int32_t kBzip2ChunkSize = 9 * 100000 - 19;
// Threads that list folders and read sources ahead, compress and decompress;
// 0, the default, means one per core.
void SetWorkerThreads(int32_t count);
// Prints the two renaming lines of the compression steps.
void PrintRenaming(const std::string& from, const std::string& to);

// ---- The job interpreter ----
void create_actions_from_script(const std::string& scriptName);
// The packing job the command line gives: the commands COMPRESS=ON (when
// compress), ADDDIR for each folder (separators at its end left off) and
// ADDFILE for each file in the order given, and PACK(archive), run as a job script of those lines would run
// them, so that the archive and the messages are the same. Each path is one
// name as it stands, never cut into words. A missing path, a file that
// cannot be read, or the archive itself among the sources is reported and
// nothing is packed.
void pack_from_command_line(const std::string& archive, const std::vector<std::string>& paths,
                            bool compress);
