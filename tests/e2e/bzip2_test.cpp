// Our compressed archives against the stock bzip2 program, both ways.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "TempDir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

// Returns the raw wait status from std::system, so comparing it with 0 holds only when the command
// ran and exited with status 0.
int Shell(const std::string& command) { return std::system(command.c_str()); }

TEST(Bzip2Interop, StockBzip2ReadsWhatCompressOnWrites) {
  TempDir dir;
  std::string text;
  for (int i = 0; i < 40000; ++i) text += "line " + std::to_string(i * 7919 % 10007) + "\n";
  WriteFile("src/a.txt", text);
  // A second file of 100000 zero bytes puts a highly repetitive entry in the archive next to the
  // varied text.
  WriteFile("src/b.bin", std::string(100000, '\0'));
  WriteFile("plain.vrjob", "ADDDIR(src)\nPACK(plain.vrp)\n");
  WriteFile("packed.vrjob", "COMPRESS=ON\nADDDIR(src)\nPACK(packed.vrp)\n");
  // The same tree is packed once plain and once with COMPRESS=ON, so the decompressed second
  // archive must match the first byte for byte.
  ASSERT_EQ(Shell(std::string(VORELPACK_BINARY) + " plain.vrjob > /dev/null"), 0);
  ASSERT_EQ(Shell(std::string(VORELPACK_BINARY) + " packed.vrjob > /dev/null"), 0);

  // "BZh" opens every bzip2 stream.
  EXPECT_EQ(ReadFile("packed.vrp").substr(0, 3), "BZh");
  ASSERT_EQ(Shell("bzip2 -dc packed.vrp > unpacked.vrp"), 0);
  EXPECT_EQ(ReadFile("unpacked.vrp"), ReadFile("plain.vrp"));
  // The packer must leave no .bz2 side file beside the archive.
  EXPECT_FALSE(fs::exists("packed.vrp.bz2"));
}

TEST(Bzip2Interop, AnArchiveCompressedByStockBzip2IsExtracted) {
  TempDir dir;
  WriteFile("src/x.txt", std::string(300000, 'x') + "end");
  WriteFile("job.vrjob", "ADDDIR(src)\nPACK(x.vrp)\n");
  ASSERT_EQ(Shell(std::string(VORELPACK_BINARY) + " job.vrjob > /dev/null"), 0);
  // bzip2 replaces x.vrp with x.vrp.bz2; the mv gives the compressed stream the archive's own name
  // back, so the packer has to recognize it by its content.
  ASSERT_EQ(Shell("bzip2 -9 x.vrp && mv x.vrp.bz2 x.vrp"), 0);
  fs::create_directory("out");
  fs::current_path("out");
  ASSERT_EQ(Shell(std::string(VORELPACK_BINARY) + " ../x.vrp > /dev/null"), 0);
  EXPECT_EQ(ReadFile("src/x.txt"), std::string(300000, 'x') + "end");
}

}  // namespace
