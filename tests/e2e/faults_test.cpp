// The packer under failing disks: a file-size limit makes writes fail part
// way (the tests run as root, so permission bits would not stop them).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "PackerRun.h"
#include "TempDir.h"

namespace {

namespace fs = std::filesystem;
using e2e::Contains;
using e2e::PackerRun;
using e2e::RunWithWriteLimit;
using testsupport::ArchiveBytes;
using testsupport::ReadFile;
using testsupport::RecordBytes;
using testsupport::TempDir;
using testsupport::TreeOf;
using testsupport::WriteFile;

std::string RandomBytes(std::size_t count) {
  // The fixed seed makes std::mt19937 give the same sequence on every run, so two calls with one
  // count return equal bytes, and a test can rebuild its expected record from them.
  std::mt19937 random(42);
  std::string bytes(count, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
  return bytes;
}

TEST(Faults, PackingIntoAFileThatCannotGrowIsReportedAndLeavesNoArchive) {
  TempDir dir;
  WriteFile("src/big.bin", RandomBytes(300 * 1024));
  // A compressed file of an earlier run must not take the failed archive's place.
  WriteFile("x.vrp.bz2", "stale");
  WriteFile("job.vrjob", "COMPRESS=ON\nADDDIR(src)\nPACK(x.vrp)\n");
  // 300 KiB of random bytes does not fit under a 100 KiB limit whether it is stored or compressed,
  // so the archive write itself fails.
  PackerRun run = RunWithWriteLimit(100, "job.vrjob");
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Contains(run.out, "Error : Cannot write archive x.vrp : ")) << run.out;
  EXPECT_FALSE(fs::exists("x.vrp"));
  EXPECT_EQ(ReadFile("x.vrp.bz2"), "stale");
  // The three are src/big.bin, job.vrjob and x.vrp.bz2.
  EXPECT_EQ(TreeOf(".").size(), 3u) << "nothing but the source, the job and the stale file";
}

TEST(Faults, CompressionThatCannotWriteKeepsTheArchive) {
  TempDir dir;
  // Random bytes grow a little when compressed: the archive fits the limit,
  // its compressed form does not.
  WriteFile("src/r.bin", RandomBytes(150000));
  WriteFile("job.vrjob", "COMPRESS=ON\nADDDIR(src)\nPACK(x.vrp)\n");
  // 147 KiB is 150528 bytes; the plain archive needs 12 header bytes, 8 record bytes, 9 name bytes
  // and 150000 data bytes, 150029 in all, so it fits, and only the slightly larger compressed form
  // hits the limit.
  PackerRun run = RunWithWriteLimit(147, "job.vrjob");
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Contains(run.out, "Error : Cannot compress x.vrp : ")) << run.out;
  std::string archive = ReadFile("x.vrp");
  EXPECT_EQ(archive, ArchiveBytes(1) + RecordBytes("src\\r.bin", RandomBytes(150000)));
  EXPECT_EQ(TreeOf(".").size(), 3u) << "nothing but the source, the job and the archive";
}

TEST(Faults, AnEntryOfACompressedArchiveThatCannotBeWrittenLeavesTheArchiveAsItWas) {
  TempDir dir;
  WriteFile("src/zeros.bin", std::string(400 * 1024, '\0'));
  WriteFile("src/small.txt", "small");
  WriteFile("job.vrjob", "COMPRESS=ON\nADDDIR(src)\nPACK(x.vrp)\n");
  // A 4096 KiB limit leaves room for the whole pack, so this run must succeed.
  ASSERT_EQ(RunWithWriteLimit(4096, "job.vrjob").status, 0);
  std::string compressed = ReadFile("x.vrp");
  ASSERT_EQ(compressed.substr(0, 3), "BZh");
  fs::create_directory("out");
  fs::current_path("out");
  // Under 100 KiB, the 400 KiB zeros.bin cannot be written, but the 5-byte small.txt can.
  PackerRun run = RunWithWriteLimit(100, "../x.vrp");
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Contains(run.out, "\n Error : Cannot write src\\zeros.bin : ")) << run.out;
  EXPECT_EQ(ReadFile("../x.vrp"), compressed);
  EXPECT_EQ(TreeOf(".."), (std::map<std::string, std::string>{
                              {"job.vrjob", "COMPRESS=ON\nADDDIR(src)\nPACK(x.vrp)\n"},
                              {"out/src/small.txt", "small"},
                              {"src/small.txt", "small"},
                              {"src/zeros.bin", std::string(400 * 1024, '\0')},
                              {"x.vrp", compressed}}))
      << "only the entry that fits is written, and no copy of the archive";
}

TEST(Faults, AnEntryThatCannotBeWrittenIsDroppedAndTheNextOnesStillCome) {
  TempDir dir;
  // A directory already stands at out/folder, so the record named "folder" cannot be written as a
  // file there.
  fs::create_directories("out/folder");
  // The header's count of 4 matches the four records that follow.
  WriteFile("x.vrp", ArchiveBytes(4) + RecordBytes("big.bin", RandomBytes(200 * 1024)) +
                         RecordBytes("folder", "a folder stands here") +
                         RecordBytes("dir\\small.txt", "small") + RecordBytes("last.txt", "last"));
  fs::current_path("out");
  PackerRun run = RunWithWriteLimit(100, "../x.vrp");
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Contains(run.out, "\n Error : Cannot write big.bin : ")) << run.out;
  EXPECT_TRUE(Contains(run.out, "Cannot write folder")) << run.out;
  // Neither big.bin nor folder appears as a file, and the stored name dir\small.txt comes out as
  // the path dir/small.txt.
  EXPECT_EQ(TreeOf("."), (std::map<std::string, std::string>{{"dir/small.txt", "small"},
                                                             {"last.txt", "last"}}));
  EXPECT_TRUE(fs::is_directory("folder"));
}

}  // namespace
