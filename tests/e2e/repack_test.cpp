// Packing over an archive that is there already: the old archive goes only
// when the new one is complete. A file-size limit makes writes fail part way
// as a full disk would; without its signal ignored, it kills the run there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "PackerRun.h"
#include "TempDir.h"

namespace {

namespace fs = std::filesystem;
using e2e::PackerRun;
using e2e::RunWithWriteLimit;
using testsupport::ArchiveBytes;
using testsupport::ReadFile;
using testsupport::RecordBytes;
using testsupport::TempDir;
using testsupport::TreeOf;
using testsupport::WriteFile;

// More than the file-size limit lets through.
const std::string kBig(300 * 1024, 'z');
const std::string kOldArchive = ArchiveBytes(1) + RecordBytes("old.txt", "the old archive");

void WriteJob(bool compressed) {
  std::string compress = compressed ? "COMPRESS=ON\n" : "";
  WriteFile("job.vrjob", compress + "ADDDIR(src)\nPACK(x.vrp)\n");
}

// A big source, an old archive, and a job that packs the source over it.
void PrepareRepack(bool compressed) {
  WriteFile("src/big.bin", kBig);
  WriteFile("x.vrp", kOldArchive);
  WriteJob(compressed);
}

// True when the folder holds only the sources, the job and x.vrp with the
// given bytes.
bool OnlyArchiveIs(const std::string& bytes) {
  std::map<std::string, std::string> results = TreeOf(".");
  results.erase("job.vrjob");
  results.erase("src/big.bin");
  return results.size() == 1 && results.count("x.vrp") == 1 && results["x.vrp"] == bytes;
}

std::string NamesIn(const fs::path& folder) {
  std::string names;
  for (const auto& [name, bytes] : TreeOf(folder)) names += name + " ";
  return names;
}

TEST(Repack, AFailedPackKeepsTheOldArchiveAndSaysWhatItSaidBefore) {
  for (bool compressed : {false, true}) {
    SCOPED_TRACE(compressed ? "compressed" : "plain");
    TempDir dir;
    PrepareRepack(compressed);
    PackerRun run = RunWithWriteLimit(100, "job.vrjob");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("OVERWRITE , DELETING !!!!\nDeleted file x.vrp!!  \npacking 2 x.vrp\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("Error : Cannot write archive x.vrp : "), std::string::npos) << run.out;
    EXPECT_TRUE(OnlyArchiveIs(kOldArchive)) << NamesIn(".");
  }
}

TEST(Repack, AKilledPackKeepsTheOldArchiveAndTheNextRunClearsItsLeftovers) {
  for (bool compressed : {false, true}) {
    SCOPED_TRACE(compressed ? "compressed" : "plain");
    TempDir dir;
    PrepareRepack(compressed);
    PackerRun killed = RunWithWriteLimit(100, "job.vrjob", true);
    ASSERT_TRUE(killed.killed) << killed.out;
    EXPECT_TRUE(ReadFile("x.vrp") == kOldArchive);
    EXPECT_TRUE(fs::exists("x.vrp.vorelpack-part")) << "the killed run leaves its new archive";

    // The next run makes the same archive, plain this time.
    WriteJob(false);
    PackerRun next = RunWithWriteLimit(0, "job.vrjob");
    EXPECT_EQ(next.status, 0) << next.out;
    EXPECT_TRUE(OnlyArchiveIs(ArchiveBytes(1) + RecordBytes("src\\big.bin", kBig)))
        << NamesIn(".");
  }
}

}  // namespace
