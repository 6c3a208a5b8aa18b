// -pack ARCHIVE PATH... against the job script it stands for: the same tree
// packed both ways must give the same archive bytes and the same messages;
// and the command lines it refuses, with what they print and their status.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "PackerRun.h"
#include "TempDir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ArchiveBytes;
using testsupport::ReadFile;
using testsupport::RecordBytes;
using testsupport::TempDir;
using testsupport::TreeOf;
using testsupport::WriteFile;

const std::string kBanner =
    "VorelPacker  0.60 beta\n----------------------------------------\n";

using PackRun = e2e::SpawnedRun;

// Runs the packer in the folder with the arguments exactly as given.
PackRun RunPacker(const fs::path& folder, const std::vector<std::string>& arguments) {
  std::vector<std::string> words = {VORELPACK_BINARY};
  words.insert(words.end(), arguments.begin(), arguments.end());
  return e2e::Spawn(words, folder);
}

void MakeTree(const fs::path& folder, const std::map<std::string, std::string>& files) {
  fs::create_directories(folder);
  for (const auto& [name, bytes] : files) WriteFile(folder / name, bytes);
}

// A path given by its full name, the same in both runs: it lies in a folder
// beside the two working folders.
const char kShared[] = "{shared}";

std::string Resolved(const std::string& text, const fs::path& shared) {
  std::string result = text;
  for (std::size_t at; (at = result.find(kShared)) != std::string::npos;) {
    result.replace(at, sizeof kShared - 1, shared.string());
  }
  return result;
}

struct EquivalenceCase {
  const char* name;
  std::map<std::string, std::string> files;  // in each working folder
  std::vector<std::string> options;          // between -pack and the archive
  std::vector<std::string> paths;            // after the archive
  std::string job;                           // the job script that means the same
};

const std::string kPhoto(70000, 'p');  // more than a bzip2 chunk's worth when repeated

std::vector<EquivalenceCase> EquivalenceCases() {
  return {
      {"one file", {{"a.txt", "alpha"}}, {}, {"a.txt"}, "ADDFILE(a.txt)\nPACK(x.vrp)\n"},
      {"a folder with its tree",
       {{"photos/2024/beach.jpg", kPhoto}, {"photos/index.txt", "two"}, {"photos/2023/a/b.bin", "b"}},
       {},
       {"photos"},
       "ADDDIR(photos)\nPACK(x.vrp)\n"},
      {"files and folders in the order given",
       {{"z.txt", "last letter"}, {"docs/one.txt", "1"}, {"docs/sub/two.txt", "2"}, {"a.txt", "a"}},
       {},
       {"z.txt", "docs", "a.txt", "docs/sub/two.txt"},
       "ADDFILE(z.txt)\nADDDIR(docs)\nADDFILE(a.txt)\nADDFILE(docs/sub/two.txt)\nPACK(x.vrp)\n"},
      {"names with blanks, Greek and a comma",
       {{"my  docs/σημείωση 1.txt", "σημείωση"},
        {"αρχείο με κενά.txt", "κενά"},
        {"a, b.txt", "comma"}},
       {},
       {"my  docs", "αρχείο με κενά.txt", "a, b.txt"},
       "ADDDIR(my  docs)\nADDFILE(αρχείο με κενά.txt)\nADDFILE(\"a, b.txt\")\nPACK(x.vrp)\n"},
      {"compressed",
       {{"photos/2024/beach.jpg", kPhoto + kPhoto + kPhoto}, {"notes.txt", "notes"}},
       {"-z"},
       {"photos", "notes.txt"},
       "COMPRESS=ON\nADDDIR(photos)\nADDFILE(notes.txt)\nPACK(x.vrp)\n"},
      {"compressed, options in capitals",
       {{"notes.txt", "notes"}},
       {"-Z"},
       {"notes.txt"},
       "COMPRESS=ON\nADDFILE(notes.txt)\nPACK(x.vrp)\n"},
      {"over an existing archive",
       {{"x.vrp", ArchiveBytes(1) + RecordBytes("old.txt", "old")}, {"new.txt", "new"}},
       {},
       {"new.txt"},
       "ADDFILE(new.txt)\nPACK(x.vrp)\n"},
      {"a folder holding an earlier archive",
       {{"src/x.vrp", ArchiveBytes(1) + RecordBytes("old.txt", "old")}, {"src/new.txt", "new"}},
       {},
       {"src"},
       "ADDDIR(src)\nPACK(src/x.vrp)\n"},
      {"the current folder, which holds an earlier archive",
       {{"x.vrp", ArchiveBytes(1) + RecordBytes("old.txt", "old")}, {"sub/new.txt", "new"}},
       {"-z"},
       {"."},
       "COMPRESS=ON\nADDDIR(.)\nPACK(x.vrp)\n"},
      {"a file named by its full path",
       {{"here.txt", "here"}},
       {},
       {std::string(kShared) + "/far away.txt", "here.txt"},
       "ADDFILE(" + std::string(kShared) + "/far away.txt)\nADDFILE(here.txt)\nPACK(x.vrp)\n"},
      {"folders named with separators at their end, as Tab completes them",
       {{"docs/sub/one.txt", "1"}, {"more/two.txt", "2"}},
       {},
       {"docs/", "more//"},
       "ADDDIR(docs)\nADDDIR(more)\nPACK(x.vrp)\n"},
      {"a folder and a file in it named again",
       {{"docs/one.txt", "1"}},
       {},
       {"docs", "docs/one.txt"},
       "ADDDIR(docs)\nADDFILE(docs/one.txt)\nPACK(x.vrp)\n"},
  };
}

// The archive the job packs: the name in its PACK line.
std::string ArchiveOf(const EquivalenceCase& c) {
  std::size_t start = c.job.rfind("PACK(") + 5;
  return c.job.substr(start, c.job.find(')', start) - start);
}

TEST(PackOption, WritesTheArchiveAndTheMessagesOfTheJobScript) {
  for (const EquivalenceCase& c : EquivalenceCases()) {
    SCOPED_TRACE(c.name);
    TempDir root;
    fs::path shared = root.path() / "shared";
    WriteFile(shared / "far away.txt", "from the shared folder");
    fs::path byOption = root.path() / "option";
    fs::path byJob = root.path() / "job";
    MakeTree(byOption, c.files);
    MakeTree(byJob, c.files);
    // The job lies outside its working folder, so the two trees stay alike.
    WriteFile(root.path() / "pack.vrjob", Resolved(c.job, shared));

    std::vector<std::string> arguments = {"-pack"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    arguments.push_back(ArchiveOf(c));
    for (const std::string& path : c.paths) arguments.push_back(Resolved(path, shared));
    PackRun option = RunPacker(byOption, arguments);
    PackRun job = RunPacker(byJob, {(root.path() / "pack.vrjob").string()});

    // The job form alone echoes its command line first.
    std::string echo = "Unpacking " + (root.path() / "pack.vrjob").string() + " \n";
    ASSERT_EQ(job.out.compare(0, kBanner.size() + echo.size(), kBanner + echo), 0) << job.out;
    EXPECT_EQ(option.out, kBanner + job.out.substr(kBanner.size() + echo.size()));
    EXPECT_EQ(option.status, job.status);
    EXPECT_EQ(option.status, 0) << option.out;
    EXPECT_EQ(option.err, "");
    std::string archive = ReadFile(byOption / ArchiveOf(c));
    EXPECT_TRUE(archive == ReadFile(byJob / ArchiveOf(c))) << "the archives differ";
    bool compressed = !c.options.empty();
    EXPECT_EQ(archive.compare(0, 2, "BZ") == 0, compressed);
    EXPECT_TRUE(TreeOf(byOption) == TreeOf(byJob)) << "the folders differ";
  }
}

// What the packed archive holds comes back whole: extracted in a fresh
// folder, a tree with blanks and Greek names is the tree that was packed.
TEST(PackOption, ThePackedTreeComesBackWhole) {
  for (bool compressed : {false, true}) {
    SCOPED_TRACE(compressed ? "compressed" : "plain");
    TempDir root;
    std::map<std::string, std::string> files = {{"my docs/σημείωση 1.txt", "σημείωση"},
                                                {"my docs/deep/er/z.bin", std::string(5000, '\0')},
                                                {"top file.txt", "top"}};
    MakeTree(root.path() / "from", files);
    std::vector<std::string> arguments = {"-pack"};
    if (compressed) arguments.push_back("-z");
    arguments.insert(arguments.end(), {"../x.vrp", "my docs", "top file.txt"});
    ASSERT_EQ(RunPacker(root.path() / "from", arguments).status, 0);
    fs::create_directories(root.path() / "to");
    PackRun extract = RunPacker(root.path() / "to", {"../x.vrp"});
    EXPECT_EQ(extract.status, 0) << extract.out;
    EXPECT_TRUE(TreeOf(root.path() / "to") == files);
  }
}

// The names -list shows, each followed by a blank, with a leading ".\\" taken
// off.
std::string EntryNames(const std::string& listing) {
  std::string names;
  std::size_t at = listing.find("Name\n");
  if (at == std::string::npos) return "no listing";
  for (at += 5; listing.find(" bytes in ", at) > listing.find('\n', at);) {
    std::size_t end = listing.find('\n', at);
    std::string name = listing.substr(at, end - at);
    name = name.substr(name.find_first_not_of(' '));
    name = name.substr(name.find("  ") + 2);
    if (name.compare(0, 2, ".\\") == 0) name = name.substr(2);
    names += name + " ";
    at = end + 1;
  }
  return names;
}

// A folder scan that meets the archive being written leaves it out, however
// the folder and the archive are spelt: the old archive is not packed into
// the new one.
TEST(PackOption, AFolderScanLeavesTheArchiveOut) {
  struct Spelling {
    const char* archive;
    const char* folder;
    std::string entries;  // what the new archive holds, without a leading ".\\"
  };
  const std::string everything = "src\\new.txt src\\x.vrp ";
  const std::string newOnly = "src\\new.txt ";
  for (const Spelling& spelling :
       {Spelling{"x.vrp", ".", everything}, Spelling{"x.vrp", "./", everything},
        Spelling{"src/x.vrp", "src", newOnly}, Spelling{"src//x.vrp", "./src/", newOnly},
        Spelling{"src\\x.vrp", "src", newOnly}}) {
    SCOPED_TRACE(std::string(spelling.archive) + " from " + spelling.folder);
    TempDir dir;
    std::string old = ArchiveBytes(1) + RecordBytes("old.txt", "old");
    WriteFile("x.vrp", old);
    WriteFile("src/x.vrp", old);
    WriteFile("src/new.txt", "new");
    PackRun run = RunPacker(dir.path(), {"-pack", spelling.archive, spelling.folder});
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("Cannot Include In Output File the Output File"), std::string::npos)
        << run.out;
    PackRun list = RunPacker(dir.path(), {"-list", spelling.archive});
    EXPECT_EQ(EntryNames(list.out), spelling.entries) << list.out;
  }
}

struct RefusalCase {
  const char* name;
  std::vector<std::string> arguments;
  std::string lines;  // what follows the banner
  int status;
};

const std::string kOldArchive = ArchiveBytes(1) + RecordBytes("old.txt", "the old archive");

// A working folder with a file, a folder, an old archive and three more
// names of that archive: a hard link, a symbolic link and another spelling.
void PrepareRefusals() {
  WriteFile("a.txt", "alpha");
  WriteFile("docs/one.txt", "one");
  WriteFile("x.vrp", kOldArchive);
  fs::create_hard_link("x.vrp", "hard.vrp");
  fs::create_symlink("x.vrp", "soft.vrp");
}

std::string Usage() {
  TempDir dir;
  PackRun help = RunPacker(dir.path(), {"-help"});
  return help.out.substr(kBanner.size());
}

TEST(PackOption, RefusesWhatItCannotPackAndWritesNothing) {
  const std::string missing = "The system cannot find the file specified.";
  const std::string missingPath = "The system cannot find the path specified.";
  const std::string usage = Usage();
  std::vector<RefusalCase> cases = {
      {"a missing file", {"-pack", "new.vrp", "a.txt", "gone.txt", "docs"},
       "Error : Cannot add gone.txt : " + missing + "\n", 1},
      {"a file in a missing folder", {"-pack", "new.vrp", "nowhere/gone.txt"},
       "Error : Cannot add nowhere/gone.txt : " + missingPath + "\n", 1},
      {"each missing path is named", {"-pack", "-z", "new.vrp", "gone 1", "a.txt", "gone 2"},
       "Error : Cannot add gone 1 : " + missing + "\nError : Cannot add gone 2 : " + missing + "\n",
       1},
      {"an empty name", {"-pack", "new.vrp", ""}, "Error : Cannot add  : " + missing + "\n", 1},
      {"the archive by its own name", {"-pack", "x.vrp", "a.txt", "x.vrp"},
       "Error : Cannot add file x.vrp : it is the archive x.vrp itself\n", 1},
      {"the archive by another spelling", {"-pack", "x.vrp", "./docs/../x.vrp"},
       "Error : Cannot add file ./docs/../x.vrp : it is the archive x.vrp itself\n", 1},
      {"the archive through a hard link", {"-pack", "-z", "x.vrp", "a.txt", "hard.vrp"},
       "Error : Cannot add file hard.vrp : it is the archive x.vrp itself\n", 1},
      {"the archive through a symbolic link", {"-pack", "soft.vrp", "x.vrp"},
       "Error : Cannot add file x.vrp : it is the archive soft.vrp itself\n", 1},
      {"no archive", {"-pack"},
       "The option -pack needs an archive and at least one file or folder\n" + usage, 2},
      {"no path", {"-PACK", "x.vrp"},
       "The option -PACK needs an archive and at least one file or folder\n" + usage, 2},
      {"no path after -z", {"-pack", "-z", "x.vrp"},
       "The option -pack needs an archive and at least one file or folder\n" + usage, 2},
      {"an empty archive name", {"-pack", "", "a.txt"},
       "The option -pack needs an archive and at least one file or folder\n" + usage, 2},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    PrepareRefusals();
    std::map<std::string, std::string> before = TreeOf(dir.path());
    PackRun run = RunPacker(dir.path(), c.arguments);
    EXPECT_EQ(run.out, kBanner + c.lines);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(TreeOf(dir.path()) == before) << "a refused run changed the folder";
    EXPECT_TRUE(fs::is_symlink("soft.vrp"));
  }
}

// After -pack every argument is a name: one that looks like an option is
// packed as the file it names, never taken as one.
TEST(PackOption, NamesThatLookLikeOptionsAreFiles) {
  TempDir dir;
  WriteFile("-about", "not the about box");
  WriteFile("-z", "not compression");
  PackRun run = RunPacker(dir.path(), {"-pack", "x.vrp", "-about", "-z"});
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(ReadFile("x.vrp"), ArchiveBytes(2) + RecordBytes("-about", "not the about box") +
                                   RecordBytes("-z", "not compression"));
}

}  // namespace
