// Extraction of compressed archives straight from the decoded data: the
// archive is only read, in every form of extraction, and damage in the
// compressed data leaves no entry cut short.
#include <gtest/gtest.h>

#include <chrono>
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
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::TreeOf;
using testsupport::WriteFile;
using Tree = std::map<std::string, std::string>;

std::string TextLike(std::size_t size, unsigned seed) {
  static const char* const kWords[] = {"archive ", "packer ", "file ", "stream ", "block ",
                                       "the ",     "of ",     "and ",  "data\n",  "folder ",
                                       "name ",    "size ",   "42 ",   "header ", "entry\n"};
  std::mt19937 random(seed);
  std::string text;
  while (text.size() < size) text += kWords[random() % (sizeof kWords / sizeof *kWords)];
  text.resize(size);
  return text;
}

// The entries of the archives below: first.txt lies wholly in the first
// block of the compressed data, big.txt spans several blocks after it.
const Tree& Entries() {
  static const Tree entries = {{"first.txt", TextLike(20000, 1)},
                               {"big.txt", TextLike(2000000, 2)},
                               {"last.txt", "the last entry\n"}};
  return entries;
}

int Shell(const std::string& command) { return std::system(command.c_str()); }

struct Archives {
  std::string own;    // packed with COMPRESS=ON: a stream per chunk
  std::string stock;  // the plain archive through bzip2 -1: one stream of many blocks
};

// Packs the entries once per test, in the scratch folder's "make" folder.
Archives MakeArchives() {
  for (const auto& [name, bytes] : Entries()) WriteFile("make/src/" + name, bytes);
  const std::string list =
      "ADDFILE(src\\first.txt,first.txt)\nADDFILE(src\\big.txt,big.txt)\n"
      "ADDFILE(src\\last.txt,last.txt)\n";
  WriteFile("make/own.vrjob", "COMPRESS=ON\n" + list + "PACK(own.vrp)\n");
  WriteFile("make/plain.vrjob", list + "PACK(plain.vrp)\n");
  std::string packer = VORELPACK_BINARY;
  EXPECT_EQ(Shell("cd make && " + packer + " own.vrjob > /dev/null && " + packer +
                  " plain.vrjob > /dev/null && bzip2 -1 -c plain.vrp > stock.vrp"),
            0);
  Archives archives{ReadFile("make/own.vrp"), ReadFile("make/stock.vrp")};
  fs::remove_all("make");
  return archives;
}

// Where the bzip2 streams with data begin, by their byte-aligned headers of
// any block size.
std::vector<std::size_t> StreamStarts(const std::string& file) {
  const std::string magic = "\x31\x41\x59\x26\x53\x59";
  std::vector<std::size_t> starts;
  for (std::size_t at = file.find("BZh"); at != std::string::npos; at = file.find("BZh", at + 1)) {
    if (at + 10 <= file.size() && file[at + 3] >= '1' && file[at + 3] <= '9' &&
        file.compare(at + 4, 6, magic) == 0) {
      starts.push_back(at);
    }
  }
  return starts;
}

// Puts the archive in place with a time long past, and gives that time.
fs::file_time_type PlaceArchive(const std::string& path, const std::string& bytes) {
  WriteFile(path, bytes);
  fs::file_time_type past = fs::last_write_time(path) - std::chrono::hours(24 * 1000);
  fs::last_write_time(path, past);
  return past;
}

TEST(StreamingExtraction, TheArchiveKeepsItsBytesAndTimeInEveryForm) {
  TempDir dir;
  const Archives archives = MakeArchives();
  const std::string top = fs::current_path().string() + "/";
  struct Case {
    const char* form;
    std::string archive;    // the archive's name in the folder "store"
    std::string arguments;  // run in the folder "out"
    std::string job;        // written as out/job.vrjob when not empty
    std::vector<std::string> folders;  // where below "out" the entries land
  };
  const Case cases[] = {
      {"named on the command line", "x.vrp", "../store/x.vrp", "", {""}},
      {"named on the command line, with a .bz2 name", "x.vrp.bz2", "../store/x.vrp.bz2", "", {""}},
      {"UNPACK in a job", "x.vrp", "job.vrjob",
       "COMPRESS=ON\nCHDIR_IN(" + top + "store)\nUNPACK(x.vrp)\n", {""}},
      {"UNPACK twice in a job, the second reading what the first left", "x.vrp", "job.vrjob",
       "COMPRESS=ON\nCHDIR_IN(" + top + "store)\nCHDIR_OUT(" + top + "out/one)\nUNPACK(x.vrp)\n" +
           "CHDIR_OUT(" + top + "out/two)\nUNPACK(x.vrp)\n",
       {"one/", "two/"}},
  };
  for (const auto& [kind, bytes] : {std::pair<const char*, std::string>{"own", archives.own},
                                    {"stock", archives.stock}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(kind) + " archive, " + c.form);
      fs::remove_all("store");
      fs::remove_all("out");
      fs::create_directories("out");
      fs::file_time_type time = PlaceArchive("store/" + c.archive, bytes);
      if (!c.job.empty()) WriteFile("out/job.vrjob", c.job);
      fs::current_path("out");
      PackerRun run = RunWithWriteLimit(0, c.arguments);
      fs::current_path(top);
      EXPECT_EQ(run.status, 0) << run.out;
      EXPECT_FALSE(Contains(run.out, "Renaming")) << run.out;
      EXPECT_TRUE(TreeOf("store") == Tree({{c.archive, bytes}}))
          << "the archive's bytes changed, or a file was left beside it";
      EXPECT_TRUE(fs::last_write_time("store/" + c.archive) == time);
      Tree expected;
      if (!c.job.empty()) expected["job.vrjob"] = c.job;
      for (const std::string& folder : c.folders) {
        for (const auto& [name, content] : Entries()) expected[folder + name] = content;
      }
      EXPECT_TRUE(TreeOf("out") == expected) << "the entries did not come back exactly";
    }
  }
}

struct DamageCase {
  const char* name;
  bool stock;  // damages the stock archive, else our own
  void (*damage)(std::string& file);
  const char* reason;
  bool firstBlock;  // the damage lies in the first block: nothing is written
};

TEST(StreamingExtraction, DamageInTheCompressedDataLeavesNoPartialEntry) {
  TempDir dir;
  const Archives archives = MakeArchives();
  ASSERT_GE(StreamStarts(archives.own).size(), 3u);
  ASSERT_EQ(StreamStarts(archives.stock).size(), 1u);
  // A stream's block CRC follows "BZh9" and the block magic.
  constexpr std::size_t kBlockCrc = 10;
  const DamageCase cases[] = {
      {"bad CRC in the first block", false,
       [](std::string& file) { file[kBlockCrc] ^= 1; },
       "the compressed data is damaged (BZ_DATA_ERROR)", true},
      {"bad CRC in a later block", false,
       [](std::string& file) { file[StreamStarts(file)[1] + kBlockCrc] ^= 1; },
       "the compressed data is damaged (BZ_DATA_ERROR)", false},
      {"a truncated stream", false, [](std::string& file) { file.resize(file.size() - 100); },
       "the compressed data ends early (BZ_UNEXPECTED_EOF)", false},
      {"bad stream CRC", false, [](std::string& file) { file[file.size() - 2] ^= 0x10; },
       "the compressed data is damaged (BZ_DATA_ERROR)", false},
      {"damage in the first block of one long stream", true,
       [](std::string& file) { file.replace(40, 8, "XXXXXXXX"); },
       "the compressed data is damaged (BZ_DATA_ERROR)", true},
      {"damage in a later block of one long stream", true,
       [](std::string& file) { file.replace(file.size() / 2, 8, "XXXXXXXX"); },
       "the compressed data is damaged (BZ_DATA_ERROR)", false},
      {"one long stream truncated", true,
       [](std::string& file) { file.resize(file.size() * 3 / 4); },
       "the compressed data ends early (BZ_UNEXPECTED_EOF)", false},
  };
  for (const DamageCase& c : cases) {
    // The entry cut short is new, or replaces a file of its name.
    for (bool existing : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (existing ? ", big.txt there before" : ""));
      std::string damaged = c.stock ? archives.stock : archives.own;
      c.damage(damaged);
      fs::remove_all("store");
      fs::remove_all("out");
      fs::create_directories("out");
      fs::file_time_type time = PlaceArchive("store/x.vrp", damaged);
      if (existing) WriteFile("out/big.txt", "kept");
      fs::current_path("out");
      PackerRun run = RunWithWriteLimit(0, "../store/x.vrp");
      fs::current_path("..");

      EXPECT_EQ(run.status, 1);
      std::string failure = std::string("Error : Cannot decompress ../store/x.vrp : ") +
                            c.reason + "; the file is left as it was";
      if (c.firstBlock) {
        EXPECT_TRUE(
            Contains(run.out, "as it is extracted; the file stays as it is\n" + failure + "\n"))
            << run.out;
        EXPECT_FALSE(Contains(run.out, "char* StartingDir;")) << run.out;
      } else {
        EXPECT_TRUE(Contains(run.out, failure)) << run.out;
      }
      EXPECT_TRUE(TreeOf("store") == Tree({{"x.vrp", damaged}}));
      EXPECT_TRUE(fs::last_write_time("store/x.vrp") == time);
      // Entries before the damage are whole; the one it cuts short leaves
      // nothing under its name (a file there stays as it was), and nothing
      // after it is written.
      Tree expected;
      if (existing) expected["big.txt"] = "kept";
      if (!c.firstBlock) expected["first.txt"] = Entries().at("first.txt");
      EXPECT_TRUE(TreeOf("out") == expected) << run.out;
    }
  }
}

}  // namespace
