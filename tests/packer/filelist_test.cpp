/*
 * Tests how the packer builds its file list: the folder scan (add_a_dir), the rewriting of each
 * path against a base (DirAccordingTo), direct additions (system_add_file) and the size sort. All
 * of these write to shared globals. Action_Mem[0] holds source paths, Action_Mem[1] holds stored
 * names, Action_Size holds sizes, and actions_size is the count. Each test starts from
 * ResetInternals() over a scratch tree, with drive C: mapped to that tree, so Windows paths like
 * "C:\\src\\docs" reach real files.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "Internals.h"
#include "TempDir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::TempDir;
using testsupport::WriteFile;

class FileList : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetInternals();
    // C: is the scratch folder, so that Windows-form absolute paths work.
    setenv("VORELPACK_DRIVE_C", dir_.path().c_str(), 1);
    WriteFile("src/docs/a.txt", "a");
    WriteFile("src/docs/sub/b.txt", "bb");
    WriteFile("src/top.txt", "t");
    WriteFile("srcold/x.txt", "x");
  }
  void TearDown() override { unsetenv("VORELPACK_DRIVE_C"); }

  // Only the first actions_size slots are live, so the copy stops there rather than at the end of
  // the array.
  std::vector<std::string> StoredNames() const {
    return {Action_Mem[1].begin(), Action_Mem[1].begin() + actions_size};
  }
  std::vector<std::string> Sources() const {
    return {Action_Mem[0].begin(), Action_Mem[0].begin() + actions_size};
  }
  std::string Captured() {
    // Flushing first makes sure output still held in stdout's buffer reaches the capture.
    std::fflush(stdout);
    return ::testing::internal::GetCapturedStdout();
  }

  TempDir dir_;
};

TEST_F(FileList, StoredNamesFollowTheBaseAndTheTreeSetting) {
  struct Case {
    const char* name;
    bool preserve;
    std::string base, directory;
    bool recursive;
    std::vector<std::string> sources, stored;
  };
  // The "srcold" case shows that the base is removed as a character prefix, not as whole folders:
  // "C:\\src" is the part that "C:\\src\\" shares with "C:\\srcold\\x.txt", which leaves
  // "old\\x.txt".
  const Case cases[] = {
      {"tree kept below the base", true, "C:\\src\\", "C:\\src\\docs", true,
       {"C:\\src\\docs\\a.txt", "C:\\src\\docs\\sub\\b.txt"}, {"docs\\a.txt", "docs\\sub\\b.txt"}},
      {"bare names", false, "C:\\src\\", "C:\\src\\docs", true,
       {"C:\\src\\docs\\a.txt", "C:\\src\\docs\\sub\\b.txt"}, {"a.txt", "b.txt"}},
      {"empty base, relative folder", true, "", "src\\docs", true,
       {"src\\docs\\a.txt", "src\\docs\\sub\\b.txt"}, {"src\\docs\\a.txt", "src\\docs\\sub\\b.txt"}},
      {"empty base, drive folder", true, "", "C:\\src\\docs", true,
       {"C:\\src\\docs\\a.txt", "C:\\src\\docs\\sub\\b.txt"},
       {"C:\\src\\docs\\a.txt", "C:\\src\\docs\\sub\\b.txt"}},
      {"only the common start of the base goes", true, "C:\\src\\", "C:\\srcold", false,
       {"C:\\srcold\\x.txt"}, {"old\\x.txt"}},
      {"not recursive", true, "C:\\src\\", "C:\\src", false, {"C:\\src\\top.txt"}, {"top.txt"}},
      {"recursive, depth first in name order", true, "C:\\", "C:\\src", true,
       {"C:\\src\\docs\\a.txt", "C:\\src\\docs\\sub\\b.txt", "C:\\src\\top.txt"},
       {"src\\docs\\a.txt", "src\\docs\\sub\\b.txt", "src\\top.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the list count is reset between cases, so the failure count checked after the loop
    // covers every case together.
    actions_size = 0;
    preserve_directory_tree = c.preserve;
    add_a_dir(c.base, c.directory, c.recursive);
    EXPECT_EQ(Sources(), c.sources);
    EXPECT_EQ(StoredNames(), c.stored);
  }
  EXPECT_EQ(FailureCount(), 0);
}

TEST_F(FileList, ABaseLongerThanThePathKeepsThePathWhole) {
  ::testing::internal::CaptureStdout();
  std::string path = "a.txt";
  // The base has 14 characters and the path has 5, so no prefix can be removed, and the path is
  // left as it was.
  DirAccordingTo("C:\\long\\base\\", path);
  EXPECT_EQ(path, "a.txt");
  EXPECT_EQ(Captured(), "Error trying to change an absoloute path C:\\long\\base\\ - a.txt\n");
}

TEST_F(FileList, AMissingFolderIsReportedAndAddsNothing) {
  ::testing::internal::CaptureStdout();
  add_a_dir("", "nowhere", true);
  EXPECT_EQ(Captured(),
            "INTERNAL ERROR STARTING.. 3\nError : Cannot list directory nowhere\\ : The system "
            "cannot find the path specified.\n");
  EXPECT_EQ(actions_size, 0);
  EXPECT_EQ(FailureCount(), 1);
}

// Stored names in the order a scan must give them: each folder's entries in
// byte order, a folder's contents where the folder stands among them.
void ExpectedScan(const fs::path& folder, const std::string& stored,
                  std::vector<std::string>& names) {
  std::vector<std::string> entries;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    entries.push_back(entry.path().filename().string());
  }
  // Byte order puts "0" < "B" < "Z0" < "_" < "a" < "m" < "mm" < "z", which differs from the
  // creation order of kNames.
  std::sort(entries.begin(), entries.end());
  for (const std::string& name : entries) {
    fs::path path = folder / name;
    // is_directory follows links, so a link to a folder is skipped here while a link to a file
    // falls through and is listed.
    if (fs::is_symlink(path) && fs::is_directory(path)) continue;
    if (fs::is_directory(path)) {
      ExpectedScan(path, stored + name + "\\", names);
    } else {
      names.push_back(stored + name);
    }
  }
}

TEST_F(FileList, FoldersReadAheadStillComeInTreeOrderWhateverTheNumberOfThreads) {
  // More folders than are ever read ahead at once, in an order of creation
  // unlike their byte order, files among folders, and a link to a folder.
  const char* const kNames[] = {"m", "B", "a", "_", "Z0", "z", "0", "mm"};
  // Each of the 30 top folders gets 12 subfolders with one file each, 3 "deeper/g" files (j = 0,
  // 5, 10) and 12 loose files, so 27 files per top folder and 810 in all.
  for (int i = 0; i < 30; ++i) {
    std::string top = "tree/" + std::string(kNames[i % 8]) + std::to_string(i);
    for (int j = 0; j < 12; ++j) {
      std::string sub = top + "/" + kNames[j % 8] + std::to_string(j);
      WriteFile(sub + "/f" + std::to_string(j), "x");
      if (j % 5 == 0) WriteFile(sub + "/deeper/g", "y");
      WriteFile(top + "/" + kNames[(j + 3) % 8] + "file" + std::to_string(j), "z");
    }
  }
  // The target ".." is resolved from tree/m0, so the link points back at tree itself. A scan that
  // followed it would never end.
  fs::create_directory_symlink("..", "tree/m0/loop");
  std::vector<std::string> expected;
  ExpectedScan("tree", "tree\\", expected);
  ASSERT_GT(expected.size(), 700u);
  for (int32_t threads : {1, 2, 5}) {
    SCOPED_TRACE(threads);
    ResetInternals();
    SetWorkerThreads(threads);
    add_a_dir("", "tree", true);
    // Set back to 0 so that the next run, or the next test, does not inherit this thread count.
    SetWorkerThreads(0);
    EXPECT_EQ(StoredNames(), expected);
    EXPECT_EQ(FailureCount(), 0);
  }
}

TEST_F(FileList, LinksToFoldersAreNotFollowedButLinkedFilesAre) {
  fs::create_directory_symlink("..", "src/docs/loop");
  fs::create_symlink("../top.txt", "src/docs/linked.txt");
  add_a_dir("", "src\\docs", true);
  EXPECT_EQ(StoredNames(),
            (std::vector<std::string>{"src\\docs\\a.txt", "src\\docs\\linked.txt",
                                      "src\\docs\\sub\\b.txt"}));
  // Entries sort as a.txt, linked.txt, sub\\b.txt, so slot 1 is the link. Its size of 1 is the
  // size of top.txt ("t"), the file it points to.
  EXPECT_EQ(Action_Size[1], 1);
}

TEST_F(FileList, FilesOf2GiBOrMoreAreLeftOutWithAMessage) {
  WriteFile("big/huge.bin", "");
  // 0x80000000 is 2^31 bytes, one byte more than the largest int32_t.
  fs::resize_file("big/huge.bin", 0x80000000ull);
  WriteFile("big/small.bin", "s");
  ::testing::internal::CaptureStdout();
  add_a_dir("", "big", false);
  EXPECT_EQ(Captured(),
            "Error : Cannot add file big\\huge.bin : it is 2 GiB or larger, which an archive "
            "cannot hold\n");
  EXPECT_EQ(StoredNames(), std::vector<std::string>{"big\\small.bin"});
  EXPECT_EQ(FailureCount(), 1);
}

TEST_F(FileList, SortIsStableSmallestFirst) {
  for (auto [name, size] : {std::pair{"a", 5}, {"b", 3}, {"c", 5}, {"d", 1}}) {
    system_add_file(std::string("src\\") + name, name, size);
  }
  // StoredNames is expected to hold only four names below, so an entry with size -1 adds nothing
  // to the list.
  system_add_file("ignored", "ignored", -1);
  ::testing::internal::CaptureStdout();
  Sort_Files_Small_First();
  EXPECT_EQ(Captured(), "Slow sorting.. TODO -> Upgrade to QuickSort..\n");
  // The sizes were a=5, b=3, c=5, d=1. Sorted, they give d, b, then a before c, because the two
  // entries of size 5 keep the order in which they were added.
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"d", "b", "a", "c"}));
  EXPECT_EQ(Sources(), (std::vector<std::string>{"src\\d", "src\\b", "src\\a", "src\\c"}));
  EXPECT_EQ(std::vector<int32_t>(Action_Size.begin(), Action_Size.begin() + 4),
            (std::vector<int32_t>{1, 3, 5, 5}));
}

TEST_F(FileList, GrowsPast65536Entries) {
  // 70000 entries is more than 65536, so the list has to grow past that count while keeping every
  // earlier entry.
  for (int i = 0; i < 70000; ++i) system_add_file("f" + std::to_string(i), "n", i);
  ASSERT_EQ(actions_size, 70000);
  EXPECT_EQ(Action_Mem[0][69999], "f69999");
  EXPECT_EQ(Action_Size[69999], 69999);
}

}  // namespace
