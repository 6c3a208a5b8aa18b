// Guards where a regression would hurt: read errors that must never pass for
// damage or for a clean end, file sizes at the format's edge, and
// decompression that really decodes pieces side by side.
#include <gtest/gtest.h>

#include <bzlib.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include <windows.h>

#include "Internals.h"
#include "TempDir.h"
#include "Tools.h"
#include "internal.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ArchiveBytes;
using testsupport::ReadFile;
using testsupport::RecordBytes;
using testsupport::TempDir;
using testsupport::TreeOf;
using testsupport::WriteFile;

// The message text expected for ERROR_READ_FAULT, the code that every injected read failure in
// this file uses.
const std::string kReadFault = "The system cannot read from the specified device.";

// Builds deterministic word soup of exactly size bytes: the same seed always yields the same text,
// so the expected content and the compressed bytes can be rebuilt in each test.
std::string TextLike(std::size_t size, unsigned seed) {
  static const char* const kWords[] = {"archive ", "packer ", "file ", "stream ", "block ",
                                       "the ",     "of ",     "and ",  "data\n",  "folder "};
  std::mt19937 random(seed);
  std::string text;
  while (text.size() < size) text += kWords[random() % (sizeof kWords / sizeof *kWords)];
  // Cuts the last word short so the length is exact; size 10 with "archive " then "packer " gives
  // "archive pa".
  text.resize(size);
  return text;
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Every test starts from reset engine state. TearDown also stops injected read failures and sets
// the worker thread count back to 0, so a test that stops early leaves neither behind for the next
// one.
class EngineGuards : public ::testing::Test {
 protected:
  void SetUp() override { ResetInternals(); }
  void TearDown() override {
    win32::StopFailingReads();
    SetWorkerThreads(0);
    ResetInternals();
  }

  static void StartCapture() { ::testing::internal::CaptureStdout(); }
  // The flush matters: output still in the C buffer would otherwise be missing from the capture.
  // Each call must follow a StartCapture.
  static std::string Captured() {
    std::fflush(stdout);
    return ::testing::internal::GetCapturedStdout();
  }

  // The temporary folder in which the tests run; the relative paths below resolve inside it.
  TempDir dir_;
};

// ---- Read errors are failures, never the end of the data ----

TEST_F(EngineGuards, ArchiveReadErrorsAreReportedAsSuchWhereverTheyStrike) {
  const std::string big = TextLike(200000, 1);
  // Header 12 bytes. Each record is an 8-byte header, then its name, then its data, so first.txt
  // spans 8 + 9 + 3 = 20 bytes, from 12 to 32.
  const std::string archive = ArchiveBytes(3) + RecordBytes("first.txt", "one") +
                              RecordBytes("keep.txt", big) + RecordBytes("last.txt", "3");
  // first.txt's record takes bytes 12 to 32; keep.txt's header 32 to 40, its
  // name 40 to 48 and its data from 48 on.
  struct Case {
    const char* where;
    unsigned long long offset;
    // True when the failing offset lies at or past the end of first.txt's record (32), so that
    // entry is written before the failure strikes.
    bool firstExtracted;
  };
  const Case cases[] = {
      {"at the archive header", 0, false},
      {"inside the archive header", 6, false},
      {"between two entries, where the data could seem to end", 32, true},
      {"inside an entry header", 36, true},
      {"inside an entry name", 44, true},
      {"in the middle of an entry's data", 48 + 100000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    ResetInternals();
    fs::remove_all("out");
    // A file already at keep.txt's destination shows whether the entry that the failure cuts off
    // overwrites it.
    WriteFile("out/keep.txt", "precious");
    WriteFile("x.vrp", archive);
    win32::FailReadsOf("x.vrp", c.offset, ERROR_READ_FAULT);
    DIR_OUT = "out\\";
    StartCapture();
    unpackfiles("x.vrp");
    std::string printed = Captured();
    // The current folder is set back to the test folder, so the relative paths checked below
    // resolve there whichever folder extraction left current.
    fs::current_path(dir_.path());
    // Stopped before the archive is read back, or that check would hit the injected fault too.
    win32::StopFailingReads();

    EXPECT_TRUE(Contains(printed, "\n Error : Cannot read archive x.vrp : " + kReadFault +
                                      "; nothing after it is extracted\n"))
        << printed;
    // A read fault must be reported as one failure of reading, never as archive damage.
    EXPECT_FALSE(Contains(printed, "Damaged")) << printed;
    EXPECT_EQ(FailureCount(), 1);
    EXPECT_EQ(ReadFile("x.vrp"), archive);
    std::map<std::string, std::string> tree = TreeOf("out");
    EXPECT_EQ(tree["keep.txt"], "precious") << "an existing file must stay as it was";
    // With the failure at offset 0 or 6, first.txt is never reached; from 32 on, it is complete
    // before the failure.
    EXPECT_EQ(tree.count("first.txt"), c.firstExtracted ? 1u : 0u);
    if (c.firstExtracted) {
      EXPECT_EQ(tree["first.txt"], "one");
    }
    // Even though the failure in keep.txt's data leaves later bytes readable, extraction stops
    // there.
    EXPECT_EQ(tree.count("last.txt"), 0u) << "nothing after the failure is extracted";
  }
}

TEST_F(EngineGuards, SourceReadErrorsArePackedAsZerosWithTheReason) {
  // A small file is read ahead by a worker; a large one is copied by the
  // writer a block at a time.
  const std::string small = "0123456789";
  // Large enough that the writer copies it in several blocks rather than through a worker's
  // read-ahead.
  const std::string large = TextLike(300 * 1024, 2);
  struct Case {
    const char* name;
    std::string content;
    unsigned long long offset;
  };
  const Case cases[] = {{"small.bin", small, 4}, {"large.bin", large, 100000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetInternals();
    WriteFile(c.name, c.content);
    // The listed size equals the file's, so the failure, not a size change, explains the zeros.
    system_add_file(c.name, c.name, static_cast<int32_t>(c.content.size()));
    win32::FailReadsOf(c.name, c.offset, ERROR_READ_FAULT);
    StartCapture();
    pack2files("x.vrp");
    std::string printed = Captured();
    win32::StopFailingReads();
    EXPECT_TRUE(Contains(printed, "\n Error : Cannot read all of " + std::string(c.name) + " : " +
                                      kReadFault + "; the rest of its entry is zeros\n"))
        << printed;
    EXPECT_EQ(FailureCount(), 1);
    // For small.bin, offset 4 gives "0123" followed by six NUL bytes. The entry keeps its full
    // length of 10.
    std::string expected = c.content.substr(0, c.offset) + std::string(c.content.size() - c.offset, '\0');
    EXPECT_TRUE(ReadFile("x.vrp") == ArchiveBytes(1) + RecordBytes(c.name, expected));
    // The source file itself is only read and must be unchanged.
    EXPECT_EQ(ReadFile(c.name), c.content);
  }
}

TEST_F(EngineGuards, ReadErrorsInTheCompressorsInputLeaveTheFileAsItWas) {
  // Two chunks plus 5000 bytes make three chunks. The second offset falls 1000 bytes into the
  // second chunk, past what a first worker may already have read.
  const std::string original = TextLike(2 * kBzip2ChunkSize + 5000, 3);
  WriteFile("plain", original);
  for (int32_t threads : {1, 2}) {
    for (unsigned long long offset : {0ull, static_cast<unsigned long long>(kBzip2ChunkSize) + 1000}) {
      SCOPED_TRACE("threads " + std::to_string(threads) + ", offset " + std::to_string(offset));
      ResetInternals();
      SetWorkerThreads(threads);
      win32::FailReadsOf("plain", offset, ERROR_READ_FAULT);
      StartCapture();
      Compress_File("plain");
      std::string printed = Captured();
      win32::StopFailingReads();
      // The whole output is compared, so no progress or partial-success text may appear.
      EXPECT_EQ(printed, "Compressing plain...\nError : Cannot compress plain : cannot read it: " +
                             kReadFault + "; the file is left as it was\n");
      EXPECT_EQ(FailureCount(), 1);
      EXPECT_TRUE(ReadFile("plain") == original);
      // Neither the finished result nor the partial file being built may remain.
      EXPECT_FALSE(fs::exists("plain.bz2"));
      EXPECT_FALSE(fs::exists("plain.bz2.vorelpack-part"));
    }
  }
}

TEST_F(EngineGuards, ReadErrorsInTheDecompressorsInputLeaveTheFileAsItWas) {
  // Three streams; a read error right where the second begins must not
  // pass for the end of the data.
  const std::string original = TextLike(2 * kBzip2ChunkSize + 5000, 4);
  WriteFile("data", original);
  // Two workers compress the chunks, producing one bzip2 stream per chunk.
  SetWorkerThreads(2);
  StartCapture();
  Compress_File("data");
  // Only clears the capture; the compression output is not checked.
  Captured();
  ASSERT_EQ(FailureCount(), 0);
  // The compressed bytes replace the original under its name, and decompression writes data.out.
  fs::rename("data.bz2", "data");
  const std::string compressed = ReadFile("data");
  // The bzip2 stream signature at block size 9 followed by the first block's magic bytes.
  // Searching from offset 1 skips the first stream's own header, finding where the second begins.
  const std::string header = std::string("BZh9") + "\x31\x41\x59\x26\x53\x59";
  std::size_t second = compressed.find(header, 1);
  ASSERT_NE(second, std::string::npos);
  struct Case {
    const char* where;
    unsigned long long offset;
  };
  const Case cases[] = {
      {"at the start", 0},
      {"where the second stream starts", second},
      {"inside the second stream", second + 1000},
  };
  for (int32_t threads : {1, 2}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.where) + ", threads " + std::to_string(threads));
      ResetInternals();
      SetWorkerThreads(threads);
      win32::FailReadsOf("data", c.offset, ERROR_READ_FAULT);
      StartCapture();
      UnCompress_File("data");
      std::string printed = Captured();
      win32::StopFailingReads();
      EXPECT_EQ(printed, "UnCompressing data...\nError : Cannot decompress data : cannot read it: " +
                             kReadFault + "; the file is left as it was\n");
      EXPECT_EQ(FailureCount(), 1);
      // The compressed input must survive the failed run byte for byte.
      EXPECT_TRUE(ReadFile("data") == compressed);
      EXPECT_FALSE(fs::exists("data.out"));
      EXPECT_FALSE(fs::exists("data.out.vorelpack-part"));
    }
  }
}

// ---- File sizes at the format's edge, without packing 2 GiB ----

constexpr std::uintmax_t kLargest = 0x7FFFFFFF;  // 2,147,483,647 bytes

// Extends an empty file to size without writing its bytes, so a 2 GiB file costs no packing time.
void MakeSparse(const std::string& path, std::uintmax_t size) {
  WriteFile(path, "");
  fs::resize_file(path, size);
}

TEST_F(EngineGuards, TheLargestStorableSizeIsAcceptedAndOneByteMoreRefused) {
  MakeSparse("edge/largest.bin", kLargest);
  // kLargest + 1 is 2,147,483,648 (2^31), the first size that does not fit in a signed 32-bit
  // field.
  MakeSparse("edge/over.bin", kLargest + 1);
  const std::string refusal = " : it is 2 GiB or larger, which an archive cannot hold\n";

  // The size of one file.
  EXPECT_EQ(FileSize("edge\\largest.bin"), 2147483647);
  // Too large is signalled by -1 with ERROR_FILE_TOO_LARGE as the last error, not by a truncated
  // size.
  EXPECT_EQ(FileSize("edge\\over.bin"), -1);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_TOO_LARGE));

  // ADDFILE and a folder scan.
  WriteFile("job.vrjob",
            "ADDFILE(edge\\largest.bin,largest.bin)\nADDFILE(edge\\over.bin,over.bin)\nADDONLYDIR(edge)\n");
  StartCapture();
  create_actions_from_script("job.vrjob");
  std::string printed = Captured();
  // The refusal is printed twice: once for the ADDFILE line and once when the folder scan meets
  // over.bin.
  EXPECT_EQ(printed, "Error : Cannot add file edge\\over.bin" + refusal +
                         "\nAdding a single Directory!\nError : Cannot add file edge\\over.bin" +
                         refusal);
  // Both kept actions are largest.bin: one from ADDFILE and one from the scan.
  ASSERT_EQ(actions_size, 2);
  EXPECT_EQ(Action_Mem[1][0], "largest.bin");
  EXPECT_EQ(Action_Mem[1][1], "edge\\largest.bin");
  EXPECT_EQ(Action_Size[0], 2147483647);
  EXPECT_EQ(Action_Size[1], 2147483647);
  EXPECT_EQ(FailureCount(), 2);

  // PACK checks again, for a file that grew since it was listed. Into an
  // archive that cannot be created, nothing is copied: what is left is the
  // size check alone.
  ResetInternals();
  // Listed sizes of 0 are stale, so only PACK's own check can refuse over.bin.
  system_add_file("edge\\largest.bin", "largest.bin", 0);
  system_add_file("edge\\over.bin", "over.bin", 0);
  DIR_OUT = "missing\\";
  StartCapture();
  pack2files("x.vrp");
  printed = Captured();
  EXPECT_TRUE(Contains(printed, "\n Error : Cannot store edge\\over.bin" + refusal)) << printed;
  // largest.bin is accepted silently; any message naming it would mean it was wrongly refused.
  EXPECT_FALSE(Contains(printed, "largest.bin")) << printed;
}

// ---- Parallel decompression decodes pieces apart ----

// One bzip2 stream of the bytes at the block size (1 to 9, hundreds of kB).
std::string Bzip2Stream(const std::string& bytes, int blockSize) {
  // Room for the worst case libbz2 allows: the input, plus 1%, plus 600 bytes.
  unsigned int size = static_cast<unsigned int>(bytes.size() + bytes.size() / 100 + 600);
  std::string out(size, '\0');
  int code = BZ2_bzBuffToBuffCompress(out.data(), &size, const_cast<char*>(bytes.data()),
                                      static_cast<unsigned int>(bytes.size()), blockSize, 0, 0);
  EXPECT_EQ(code, BZ_OK);
  // On BZ_OK, size now holds the compressed length.
  out.resize(size);
  return out;
}

TEST_F(EngineGuards, MultiStreamFilesOfEveryBlockSizeAreDecodedInPieces) {
  constexpr int kStreams = 4;
  for (int blockSize = 1; blockSize <= 9; ++blockSize) {
    std::string original;
    std::string compressed;
    for (int i = 0; i < kStreams; ++i) {
      // Distinct seeds for each block size and stream keep the streams from being identical.
      // Stream sizes run from 120000 to 122331 bytes.
      std::string part = TextLike(120000 + 777 * i, static_cast<unsigned>(blockSize * 10 + i));
      original += part;
      compressed += Bzip2Stream(part, blockSize);
    }
    for (int32_t threads : {1, 2}) {
      SCOPED_TRACE("block size " + std::to_string(blockSize) + ", threads " + std::to_string(threads));
      ResetInternals();
      SetWorkerThreads(threads);
      WriteFile("data", compressed);
      StartCapture();
      UnCompress_File("data");
      // Nothing beyond the start line: no error and no warning.
      EXPECT_EQ(Captured(), "UnCompressing data...\n");
      // At block size 1 each stream holds two blocks, decoded apart as well.
      EXPECT_EQ(PiecesDecodedApart(), blockSize == 1 ? 2 * kStreams : kStreams);
      EXPECT_TRUE(ReadFile("data.out") == original);
      // Removed so the next run cannot pass on a stale output file.
      fs::remove("data.out");
    }
  }
}

}  // namespace
