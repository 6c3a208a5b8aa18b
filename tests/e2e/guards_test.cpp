// The built packer where a regression would hurt: hostile names, name
// lengths at the limit, a source whose reads fail, sizes at the format's
// edge, the order OPTIMIZE keeps and the progress dots of a real PACK.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "PackerRun.h"
#include "TempDir.h"

namespace {

namespace fs = std::filesystem;
using e2e::Contains;
using testsupport::ArchiveBytes;
using testsupport::Le32;
using testsupport::ReadFile;
using testsupport::RecordBytes;
using testsupport::TempDir;
using testsupport::TreeOf;
using testsupport::WriteFile;

struct Outcome {
  std::string out;
  int status;
};

// Runs the packer in the folder with the argument; standard output and
// error go to files outside the folder.
Outcome RunIn(const fs::path& folder, const std::string& argument) {
  fs::path output = fs::temp_directory_path() / ("vorelpack-guards-" + std::to_string(getpid()));
  std::string command = "cd '" + folder.string() + "' && '" + VORELPACK_BINARY + "' '" + argument +
                        "' > '" + output.string() + "' 2>&1 < /dev/null";
  int status = std::system(command.c_str());
  Outcome run{ReadFile(output), WIFEXITED(status) ? WEXITSTATUS(status) : -1};
  fs::remove(output);
  return run;
}

// The stored names of an archive's records, in order.
std::vector<std::string> EntryNames(const std::string& archive) {
  auto field = [&archive](std::size_t at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(archive[at + i]);
    return value;
  };
  std::vector<std::string> names;
  for (std::size_t at = 12; at + 8 <= archive.size();) {
    uint32_t size = field(at);
    uint32_t nameLength = field(at + 4);
    names.push_back(archive.substr(at + 8, nameLength));
    at += 8 + nameLength + size;
  }
  return names;
}

// ---- Hostile names ----

TEST(Guards, NamesThatClimbOutAreRefusedWhateverTheSeparators) {
  TempDir dir;
  // Room above the output folder for every climb, all inside the scratch folder.
  const fs::path work = dir.path() / "l1" / "l2" / "work";
  fs::create_directories(work / "out");
  const std::vector<std::string> climbing = {
      "../up1.txt",
      "a/../../up2.txt",  // after entries that made the folders "a" and "a\b"
      "a/b/../../../up3.txt",
      "..\\up4.txt",
      "a\\..\\..\\up5.txt",
      "a/..\\..\\up6.txt",
      "a\\../../up7.txt",
      "..\\../up8.txt",
      "/../up9.txt",
      "C:..\\up10.txt",
      "a\\b\\..\\..\\..\\..\\up11.txt",
  };
  std::string archive;
  int count = 0;
  auto add = [&](const std::string& name, const std::string& data) {
    archive += RecordBytes(name, data);
    ++count;
  };
  add("a\\f.txt", "made folder a");
  add("a\\b\\g.txt", "made folder a\\b");
  for (const std::string& name : climbing) {
    add(name, "escaped");
    add("ok\\after " + std::to_string(count) + ".txt", "still extracted");
  }
  // Absolute names: where they land may change, but never outside.
  add(dir.path().string() + "/absolute1.txt", "absolute");
  add("\\" + dir.path().string() + "\\absolute2.txt", "absolute");
  add("last.txt", "last");
  WriteFile(work / "hostile.vrp", ArchiveBytes(count) + archive);

  Outcome run = RunIn(work / "out", "../hostile.vrp");
  EXPECT_EQ(run.status, 1);
  for (const std::string& name : climbing) {
    EXPECT_TRUE(Contains(run.out, "\nCould not write `" + name + "`\n")) << name << "\n" << run.out;
  }
  std::map<std::string, std::string> outside = TreeOf(dir.path());
  std::map<std::string, std::string> inside = TreeOf(work / "out");
  for (const auto& [name, bytes] : inside) outside.erase("l1/l2/work/out/" + name);
  EXPECT_EQ(outside, (std::map<std::string, std::string>{
                         {"l1/l2/work/hostile.vrp", ArchiveBytes(count) + archive}}))
      << "nothing outside the output folder";
  EXPECT_EQ(inside["a/f.txt"], "made folder a");
  EXPECT_EQ(inside["a/b/g.txt"], "made folder a\\b");
  EXPECT_EQ(inside["last.txt"], "last");
  for (const auto& [name, bytes] : inside) EXPECT_NE(bytes, "escaped") << name;
}

// ---- Stored names at the limit ----

TEST(Guards, A255ByteNameComesBackAnd256IsRefusedBothWays) {
  TempDir dir;
  const std::string name255(255, 'n');
  const std::string name256(256, 'n');
  WriteFile("source.txt", "content");
  WriteFile("pack255.vrjob", "ADDFILE(source.txt," + name255 + ")\nPACK(x.vrp)\nCHDIR_OUT(out)\nUNPACK(x.vrp)\n");
  Outcome run = RunIn(dir.path(), "pack255.vrjob");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(ReadFile("x.vrp"), ArchiveBytes(1) + RecordBytes(name255, "content"));
  EXPECT_EQ(TreeOf("out"), (std::map<std::string, std::string>{{name255, "content"}}));

  WriteFile("pack256.vrjob", "ADDFILE(source.txt," + name256 + ")\nPACK(y.vrp)\n");
  run = RunIn(dir.path(), "pack256.vrjob");
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Contains(run.out, "\n Error : Cannot store source.txt : its stored name is longer than "
                                "255 bytes\n"))
      << run.out;
  if (fs::exists("y.vrp")) {
    EXPECT_TRUE(EntryNames(ReadFile("y.vrp")).empty()) << "no record holds it";
  }

  // Reading: 255 is a name, 256 is damage, and nothing after it is guessed at.
  fs::create_directories("read");
  WriteFile("read/ok.vrp", ArchiveBytes(1) + RecordBytes(name255, "read back"));
  run = RunIn("read", "ok.vrp");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(ReadFile("read/" + name255), "read back");
  fs::remove_all("read");
  fs::create_directories("read");
  WriteFile("read/bad.vrp", ArchiveBytes(2) + RecordBytes("first.txt", "1") +
                                RecordBytes(name256, "x") + RecordBytes("after.txt", "2"));
  run = RunIn("read", "bad.vrp");
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Contains(run.out, "\n Error : Damaged archive bad.vrp : an entry has the name length "
                                "256; nothing after it is extracted\n"))
      << run.out;
  EXPECT_EQ(TreeOf("read").size(), 2u) << "the archive and first.txt";
  EXPECT_EQ(ReadFile("read/first.txt"), "1");
}

// ---- A source whose reads fail ----

TEST(Guards, AnArchiveThatCannotBeReadIsAFailureNotDamageNorAnEmptyArchive) {
  TempDir dir;
  // The packer's own memory at address 0: it opens as a file, and every
  // read of it fails.
  Outcome run = RunIn(dir.path(), "/proc/self/mem");
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Contains(run.out, "\n Error : Cannot read archive /proc/self/mem : The system cannot "
                                "read from the specified device.; nothing after it is extracted\n"))
      << run.out;
  EXPECT_FALSE(Contains(run.out, "Damaged")) << run.out;
  EXPECT_TRUE(TreeOf(dir.path()).empty());
}

// ---- Sizes at the format's edge, from sparse files; nothing is packed ----

TEST(Guards, AFileOfTheLargestSizeIsAddedAndOneByteMoreIsNot) {
  TempDir dir;
  WriteFile("largest.bin", "");
  fs::resize_file("largest.bin", 2147483647ull);
  WriteFile("over.bin", "");
  fs::resize_file("over.bin", 2147483648ull);
  WriteFile("largest.vrjob", "ADDFILE(largest.bin,largest.bin)\nPRINT(listed)\n");
  Outcome run = RunIn(dir.path(), "largest.vrjob");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_FALSE(Contains(run.out, "Error")) << run.out;
  WriteFile("over.vrjob", "ADDFILE(over.bin,over.bin)\nADDONLYDIR(.)\n");
  run = RunIn(dir.path(), "over.vrjob");
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Contains(run.out, "Error : Cannot add file over.bin : it is 2 GiB or larger, which an "
                                "archive cannot hold\n"))
      << run.out;
  EXPECT_TRUE(Contains(run.out, "Error : Cannot add file .\\over.bin : it is 2 GiB or larger, which "
                                "an archive cannot hold\n"))
      << run.out;
  EXPECT_FALSE(Contains(run.out, "largest.bin")) << run.out;
}

// ---- OPTIMIZE keeps the list order of equal sizes ----

TEST(Guards, OptimizeKeepsTheListOrderOfFilesOfEqualSize) {
  TempDir dir;
  // Dozens of files of one size among a few smaller and larger ones, listed
  // in an order unlike their names.
  std::string job;
  std::vector<std::string> smaller, equal, larger;
  for (int i = 0; i < 72; ++i) {
    std::string name = "f" + std::to_string((i * 37) % 72) + ".txt";
    std::size_t size = i % 6 == 1 ? 10 : i % 6 == 4 ? 300 : 100;
    WriteFile("src/" + name, std::string(size, 'x'));
    job += "ADDFILE(src\\" + name + "," + name + ")\n";
    (size == 10 ? smaller : size == 300 ? larger : equal).push_back(name);
  }
  job += "OPTIMIZE(size)\nPACK(x.vrp)\n";
  WriteFile("job.vrjob", job);
  Outcome run = RunIn(dir.path(), "job.vrjob");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_TRUE(Contains(run.out, "Optimizing , filesizes\n")) << run.out;
  std::vector<std::string> expected = smaller;
  expected.insert(expected.end(), equal.begin(), equal.end());
  expected.insert(expected.end(), larger.begin(), larger.end());
  ASSERT_EQ(equal.size(), 48u);
  EXPECT_EQ(EntryNames(ReadFile("x.vrp")), expected);
}

// ---- Progress dots of a real PACK ----

// The dots printed by the PACK of the archive: from the line that starts
// it to the line break that ends it.
int PackDots(const std::string& out, const std::string& archive, int files) {
  std::string start = "Packing " + std::to_string(files) + " files in " + archive + "\n";
  std::size_t from = out.find(start);
  if (from == std::string::npos) return -1;
  from += start.size();
  std::size_t to = out.find('\n', from);
  std::string dots = out.substr(from, to - from);
  if (dots.find_first_not_of('.') != std::string::npos) return -2;
  return static_cast<int>(dots.size());
}

TEST(Guards, PackDrawsADotForEveryHundredthOfItsList) {
  TempDir dir;
  // PACK draws a dot for every (files / 100)th file, for every file when
  // the list is shorter than 100; extraction draws one per file.
  struct Case {
    int files;
    int dots;
  };
  const Case cases[] = {{300, 100}, {250, 125}, {199, 199}, {40, 40}};
  std::string job;
  for (const Case& c : cases) {
    std::string folder = "s" + std::to_string(c.files);
    for (int i = 0; i < c.files; ++i) WriteFile(folder + "/" + std::to_string(i), "x");
    job += "BEGINLIST\nADDDIR(" + folder + ")\nPACK(" + folder + ".vrp)\n";
  }
  job += "CHDIR_OUT(out)\nUNPACK(s300.vrp)\n";
  WriteFile("job.vrjob", job);
  Outcome run = RunIn(dir.path(), "job.vrjob");
  EXPECT_EQ(run.status, 0) << run.out;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.files);
    EXPECT_EQ(PackDots(run.out, "s" + std::to_string(c.files) + ".vrp", c.files), c.dots);
  }
  const std::string extraction = "Files inside = 300\n\n";
  std::size_t from = run.out.find(extraction);
  ASSERT_NE(from, std::string::npos) << run.out;
  EXPECT_EQ(run.out.substr(from + extraction.size()), std::string(300, '.'));
}

}  // namespace
