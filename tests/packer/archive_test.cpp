/*
 * Tests the packer's archive format end to end: entries queued with system_add_file or add_a_dir
 * are written by pack2files, and unpackfiles reads archives back into DIR_OUT. The format is
 * checked byte for byte. It is a 12-byte header beginning "VR1", then for each entry a
 * little-endian 32-bit data size, a 32-bit name length, the name and the data. The packer keeps
 * its queue, progress counters and failure count in shared globals, so each test starts from
 * ResetInternals, and looping cases reset again each round. Printed messages and progress dots are
 * captured from stdout and compared as part of the expected behaviour.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>

#include "Internals.h"
#include "TempDir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ArchiveBytes;
using testsupport::Le32;
using testsupport::ReadFile;
using testsupport::RecordBytes;
using testsupport::TempDir;
using testsupport::TreeOf;
using testsupport::WriteFile;

// Each test runs in the scratch folder held by dir_, with the packer's globals cleared first.
class Archive : public ::testing::Test {
 protected:
  void SetUp() override { ResetInternals(); }

  void Add(const std::string& source, const std::string& stored) {
    system_add_file(source, stored, 0);
  }
  // Flushing first makes output still buffered in stdout reach the capture before it ends.
  std::string Captured() {
    std::fflush(stdout);
    return ::testing::internal::GetCapturedStdout();
  }
  // Unpacks into the folder "out" below the scratch folder and returns what
  // was printed.
  std::string UnpackIntoOut(const std::string& archive) {
    // Entry names in these archives use backslashes, so the output folder is given in the same
    // form.
    DIR_OUT = "out\\";
    ::testing::internal::CaptureStdout();
    unpackfiles(archive);
    std::string printed = Captured();
    // Unpacking changes the working directory into the output folder, so it is set back here;
    // without this, later relative paths in a test would resolve inside "out".
    fs::current_path(dir_.path());
    return printed;
  }

  TempDir dir_;
};

TEST_F(Archive, AnEmptyListIsTheHeaderAlone) {
  ::testing::internal::CaptureStdout();
  pack2files("empty.vrp");
  EXPECT_EQ(Captured(), "packing 2 empty.vrp\nPacking 0 files in empty.vrp\n\n");
  // With nothing queued the archive is only the header: "VR1" and nine zero bytes, the entry count
  // included.
  EXPECT_EQ(ReadFile("empty.vrp"), std::string("VR1\0\0\0\0\0\0\0\0\0", 12));
}

TEST_F(Archive, RecordsHoldSizeNameLengthNameAndData) {
  WriteFile("a.txt", "abc");
  WriteFile("b.txt", "");
  Add("a.txt", "a.txt");
  Add("b.txt", "b.txt");
  pack2files("two.vrp");
  EXPECT_EQ(ReadFile("two.vrp"),
            ArchiveBytes(2) + Le32(3) + Le32(5) + "a.txt" + "abc" + Le32(0) + Le32(5) + "b.txt");
  // Worked size: 12 header bytes, 4+4+5+3 = 16 for a.txt and 4+4+5+0 = 13 for the empty b.txt, 41
  // in all.
  EXPECT_EQ(fs::file_size("two.vrp"), 41u);
  EXPECT_EQ(actions_point, 2);
}

TEST_F(Archive, AFileThatCannotBeOpenedIsLeftOutButCounted) {
  WriteFile("a", "1");
  WriteFile("c", "333");
  Add("a", "a");
  Add("gone", "gone");
  Add("c", "c");
  refresh_draw = 0;  // a dot for every entry, as PACK sets it for short lists
  ::testing::internal::CaptureStdout();
  pack2files("x.vrp");
  // The dot for "gone" comes before its error, and the last dot is for c, which is still packed.
  EXPECT_EQ(Captured(),
            "packing 2 x.vrp\nPacking 3 files in x.vrp\n..\n Error : Cannot Open File gone! \n.\n");
  // The header still counts all three queued entries although only two records follow.
  EXPECT_EQ(ReadFile("x.vrp"), ArchiveBytes(3) + RecordBytes("a", "1") + RecordBytes("c", "333"));
  EXPECT_EQ(FailureCount(), 1);
}

TEST_F(Archive, ASecondPackWritesOnlyWhatWasAddedSince) {
  WriteFile("a", "A");
  WriteFile("b", "B");
  WriteFile("c", "C");
  Add("a", "a");
  Add("b", "b");
  pack2files("one.vrp");
  Add("c", "c");
  pack2files("two.vrp");
  // The second archive's header counts all three entries queued so far, yet holds only the record
  // added after the first pack.
  EXPECT_EQ(ReadFile("two.vrp"), ArchiveBytes(3) + RecordBytes("c", "C"));
}

TEST_F(Archive, TheArchiveNeverPacksItself) {
  fs::create_directory("out");
  WriteFile("out/x.vrp", "old archive");
  WriteFile("out/keep.txt", "k");
  DIR_OUT = "out\\";
  Add("out\\keep.txt", "keep.txt");
  Add("out\\x.vrp", "x.vrp");
  refresh_draw = 0;
  ::testing::internal::CaptureStdout();
  pack2files("x.vrp");
  EXPECT_EQ(Captured(),
            "packing 2 out\\x.vrp\nPacking 2 files in x.vrp\n..\n Error : Cannot Include In Output "
            "File the Output File :P out\\x.vrp! \n\n");
  // The old archive is overwritten, its own queued entry refused with a message, and only keep.txt
  // stored; the header still counts both.
  EXPECT_EQ(ReadFile("out/x.vrp"), ArchiveBytes(2) + RecordBytes("keep.txt", "k"));
}

TEST_F(Archive, ProgressDotsCarryOverFromOneArchiveToTheNext) {
  for (int i = 0; i < 251; ++i) Add("missing", "m");
  refresh_draw = 2;
  ::testing::internal::CaptureStdout();
  pack2files("x.vrp");
  std::string printed = Captured();
  EXPECT_EQ(std::count(printed.begin(), printed.end(), '.'), 125 + 2);  // dots + ".vrp" twice
  // 251 entries at one dot per 2 give 125 dots with 1 entry left over, and that remainder stays in
  // dot_draw for the next archive.
  EXPECT_EQ(dot_draw, 1);
}

TEST_F(Archive, PackingThenUnpackingReproducesTheTree) {
  const std::map<std::string, std::string> tree = {
      {"root.txt", "top level"},
      {"docs/empty.txt", ""},
      {"docs/with blanks  in name.txt", "blanks"},
      {"docs/\xce\xb1\xce\xb2\xce\xb3.txt", "non-ASCII name"},
      {"docs/latin1-\xe9.txt", std::string("bytes \0\xff\x01", 9)},
      {"deep/a/b/c/d/e.bin", std::string(200000, '\x5a') + "tail"},
  };
  for (const auto& [name, bytes] : tree) WriteFile("in/" + name, bytes);
  DIR_IN = "in\\";
  // The tree covers empty data, NUL and 0xFF bytes in data, non-ASCII names, blanks in names and a
  // 200004-byte file; comparing TreeOf("out") with it checks both names and bytes.
  add_a_dir(DIR_IN, "in", true);
  pack2files("tree.vrp");
  ASSERT_EQ(FailureCount(), 0);

  std::string printed = UnpackIntoOut("tree.vrp");
  // The six trailing dots are one per extracted entry.
  EXPECT_EQ(printed, "char* StartingDir;\nGetCurrentDirectory(DirNameSize,StartingDir); TODO TODO "
                     "TODO !\nSetCurrentDirectory(DIR_OUT.c_str());\nVR\nPassword protection = "
                     "1\nSize = 0\nFiles inside = 6\n\n......");
  EXPECT_EQ(TreeOf("out"), tree);
  EXPECT_EQ(FailureCount(), 0);
}

TEST_F(Archive, UnpackingReplacesExistingFilesAndMakesTheOutputFolder) {
  WriteFile("x.vrp", ArchiveBytes(1) + RecordBytes("a.txt", "new"));
  std::string printed = UnpackIntoOut("x.vrp");
  EXPECT_EQ(ReadFile("out/a.txt"), "new");
  WriteFile("y.vrp", ArchiveBytes(1) + RecordBytes("a.txt", "newer"));
  UnpackIntoOut("y.vrp");
  EXPECT_EQ(ReadFile("out/a.txt"), "newer");
  EXPECT_EQ(TreeOf("out").size(), 1u);  // no temporary left behind
}

TEST_F(Archive, WithoutAnOutputFolderEntriesGoBelowTheWorkingDirectory) {
  WriteFile("x.vrp", ArchiveBytes(1) + RecordBytes("sub\\a.txt", "A"));
  ::testing::internal::CaptureStdout();
  unpackfiles("x.vrp");
  // Only the first 180 characters are compared; the note about the missing output folder comes
  // before any entry is handled.
  EXPECT_EQ(Captured().substr(0, 180),
            "char* StartingDir;\nGetCurrentDirectory(DirNameSize,StartingDir); TODO TODO TODO "
            "!\nNo Output Directory specified , assuming current directory..SetCurrentDirectory("
            "DIR_OUT.c_str());\n");
  EXPECT_EQ(ReadFile("sub/a.txt"), "A");
}

// Hostile and damaged archives: what is written, what is reported, and that
// nothing lands outside the output folder.
TEST_F(Archive, HostileAndDamagedArchivesStayInsideTheOutputFolder) {
  const std::string ok = RecordBytes("ok.txt", "fine");
  struct Case {
    const char* name;
    std::string archive;
    std::map<std::string, std::string> written;
    std::string report;  // the end of what is printed
    int failures;
  };
  // Absolute paths and drive prefixes are stripped so the rest lands inside out. Names with ".."
  // or with nothing left are refused one by one while later entries are still written. A bad
  // length or truncated bytes stop extraction at that entry. A count above the records ends
  // quietly at the end of the data.
  const Case cases[] = {
      {"parent folder", ArchiveBytes(2) + RecordBytes("..\\evil.txt", "x") + ok,
       {{"ok.txt", "fine"}}, "\nCould not write `..\\evil.txt`\n.", 1},
      {"parent folder with slashes", ArchiveBytes(2) + RecordBytes("a/../../evil.txt", "x") + ok,
       {{"ok.txt", "fine"}}, "\nCould not write `a/../../evil.txt`\n.", 1},
      {"absolute name", ArchiveBytes(2) + RecordBytes("\\abs\\evil.txt", "x") + ok,
       {{"abs/evil.txt", "x"}, {"ok.txt", "fine"}}, "..", 0},
      {"slash-absolute name", ArchiveBytes(1) + RecordBytes("//abs/x.txt", "x"),
       {{"abs/x.txt", "x"}}, ".", 0},
      {"drive name", ArchiveBytes(1) + RecordBytes("C:\\temp\\x.txt", "x"),
       {{"temp/x.txt", "x"}}, ".", 0},
      {"drive after drive", ArchiveBytes(1) + RecordBytes("C:\\D:\\x.txt", "x"),
       {{"x.txt", "x"}}, ".", 0},
      {"name that becomes empty", ArchiveBytes(2) + RecordBytes("C:\\", "x") + ok,
       {{"ok.txt", "fine"}}, "\nCould not write `C:\\`\n.", 1},
      {"empty name", ArchiveBytes(2) + RecordBytes("", "x") + ok,
       {{"ok.txt", "fine"}}, "\nCould not write ``\n.", 1},
      {"name length above 255", ArchiveBytes(1) + Le32(1) + Le32(300) + std::string(300, 'n') + "x",
       {}, "an entry has the name length 300; nothing after it is extracted\n", 1},
      {"negative name length", ArchiveBytes(1) + Le32(1) + Le32(-5) + "x",
       {}, "an entry has the name length -5; nothing after it is extracted\n", 1},
      {"negative data size", ArchiveBytes(1) + Le32(-1) + Le32(1) + "a",
       {}, "an entry has the negative data size -1; nothing after it is extracted\n", 1},
      {"huge data size", ArchiveBytes(2) + ok + Le32(0x7FFFFFFF) + Le32(1) + "b" + "short",
       {{"ok.txt", "fine"}}, "the data of b ends early; nothing after it is extracted\n", 1},
      {"count far above the records", ArchiveBytes(1000000) + ok, {{"ok.txt", "fine"}}, ".", 0},
      {"count zero", ArchiveBytes(0) + ok, {}, "Files inside = 0\n\n", 0},
      {"ends inside the archive header", std::string("VR1\0\0\0", 6), {},
       "its header is incomplete; nothing after it is extracted\n", 1},
      {"ends inside an entry header", ArchiveBytes(2) + ok + Le32(4), {{"ok.txt", "fine"}},
       "it ends inside an entry header; nothing after it is extracted\n", 1},
      {"ends inside a name", ArchiveBytes(1) + Le32(1) + Le32(10) + "abc", {},
       "it ends inside an entry name; nothing after it is extracted\n", 1},
      {"ends inside data", ArchiveBytes(1) + Le32(10) + Le32(1) + "d" + "12345", {},
       "the data of d ends early; nothing after it is extracted\n", 1},
      {"name with a NUL", ArchiveBytes(1) + RecordBytes(std::string("n.txt\0/../x", 11), "x"),
       {{"n.txt", "x"}}, ".", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Globals and the sandbox are rebuilt per case so one case's failures and files never count
    // toward the next.
    ResetInternals();
    fs::remove_all("sandbox");
    fs::create_directories("sandbox/out");
    fs::current_path("sandbox");
    WriteFile("hostile.vrp", c.archive);
    std::string printed = UnpackIntoOut("hostile.vrp");
    // UnpackIntoOut returns to the scratch folder, so the sandbox is entered again to inspect it.
    fs::current_path(dir_.path() / "sandbox");
    EXPECT_EQ(TreeOf("out"), c.written);
    // The size check comes first: otherwise the start position would wrap around and compare would
    // throw std::out_of_range.
    EXPECT_TRUE(printed.size() >= c.report.size() &&
                printed.compare(printed.size() - c.report.size(), c.report.size(), c.report) == 0)
        << printed;
    EXPECT_EQ(FailureCount(), c.failures);
    // Nothing beside the output folder and the archive itself.
    std::size_t entries = 0;
    // Any third entry beside out and the archive would mean a name escaped the output folder.
    for (const auto& entry : fs::directory_iterator(".")) {
      ++entries;
      EXPECT_TRUE(entry.path().filename() == "out" || entry.path().filename() == "hostile.vrp")
          << entry.path();
    }
    EXPECT_EQ(entries, 2u);
    EXPECT_FALSE(fs::exists(dir_.path() / "evil.txt"));
    EXPECT_FALSE(fs::exists("/abs/evil.txt"));
    fs::current_path(dir_.path());
  }
}

TEST_F(Archive, DamagedDataNeverSpoilsAFileThatWasThere) {
  fs::create_directories("out");
  WriteFile("out/keep.txt", "precious");
  // The record claims 100 data bytes but only 5 follow, and its name matches a file already in
  // out.
  WriteFile("x.vrp", ArchiveBytes(1) + Le32(100) + Le32(8) + "keep.txt" + "trunc");
  std::string printed = UnpackIntoOut("x.vrp");
  EXPECT_EQ(ReadFile("out/keep.txt"), "precious");
  EXPECT_EQ(TreeOf("out").size(), 1u);
  EXPECT_NE(printed.find("Damaged archive x.vrp : the data of keep.txt ends early"),
            std::string::npos);
}

TEST_F(Archive, ReplacingAFileTouchesNoOtherFileAndFollowsNoLink) {
  fs::create_directories("out");
  WriteFile("out/a.txt", "old");
  WriteFile("out/~vorelpack1.part", "someone's file");
  // Whatever temporary name the replacement picks, none of these may be
  // written through.
  for (int i = 2; i < 300; ++i) {
    // Links 2 to 299 point to ../victimN, which from inside out is the scratch folder; a
    // replacement that followed one would create a victim file there, which the loop below looks
    // for.
    fs::create_symlink("../victim" + std::to_string(i), "out/~vorelpack" + std::to_string(i) + ".part");
  }
  // A 250-byte name leaves little room under the common 255-byte file name limit for any temporary
  // name built from it.
  const std::string longName(250, 'n');
  WriteFile("out/" + longName, "old long");
  WriteFile("x.vrp", ArchiveBytes(2) + RecordBytes("a.txt", "new") + RecordBytes(longName, "new long"));
  std::string printed = UnpackIntoOut("x.vrp");
  EXPECT_EQ(FailureCount(), 0) << printed;
  EXPECT_EQ(ReadFile("out/a.txt"), "new");
  EXPECT_EQ(ReadFile("out/" + longName), "new long");
  EXPECT_EQ(ReadFile("out/~vorelpack1.part"), "someone's file");
  for (const auto& entry : fs::directory_iterator(".")) {
    EXPECT_EQ(entry.path().filename().string().rfind("victim", 0), std::string::npos) << entry.path();
  }
  // a.txt, the long name, the file and the 298 links: no temporary left.
  EXPECT_EQ(std::distance(fs::directory_iterator("out"), fs::directory_iterator()), 301);
}

TEST_F(Archive, ANamedPipeInTheListIsReportedNotWaitedFor) {
  // Opening a FIFO for reading blocks until a writer appears, so this test would hang if the
  // packer waited on it.
  ASSERT_EQ(mkfifo("pipe", 0600), 0);
  WriteFile("a", "A");
  Add("pipe", "pipe");
  Add("a", "a");
  ::testing::internal::CaptureStdout();
  pack2files("x.vrp");
  EXPECT_NE(Captured().find("Error : Cannot Open File pipe! "), std::string::npos);
  EXPECT_EQ(ReadFile("x.vrp"), ArchiveBytes(2) + RecordBytes("a", "A"));
  EXPECT_EQ(FailureCount(), 1);
}

TEST_F(Archive, ReadingAheadKeepsListOrderWhateverTheNumberOfThreads) {
  // Enough entries for many batches in flight, with the cases the writer
  // reports in between: a file that cannot be opened, a name too long to
  // store, and a file too large to be read ahead, which is copied as it is
  // written.
  std::string expected;
  std::string messages;
  int32_t failures = 0;
  for (int i = 0; i < 400; ++i) {
    std::string name = "f" + std::to_string(i);
    // i % 97 == 5 picks 5, 102, 199, 296 and 393: no file is written for them, so each is reported
    // as unopenable.
    if (i % 97 == 5) {
      messages += "\n Error : Cannot Open File " + name + "! \n";
      ++failures;
      continue;
    }
    // Entry 150's file exists, but it is queued below under a 256-byte stored name.
    if (i == 150) {
      WriteFile(name, "x");
      messages += "\n Error : Cannot store " + name + " : its stored name is longer than 255 bytes\n";
      ++failures;
      continue;
    }
    // Entry 200 gets 700 KiB; every other entry gets i*37 % 5000 bytes, e.g. entry 7 gets 259
    // bytes of 'h'.
    std::string data(i == 200 ? 700 * 1024 : static_cast<std::size_t>(i * 37 % 5000),
                     static_cast<char>('a' + i % 26));
    WriteFile(name, data);
    expected += RecordBytes(name, data);
  }
  for (int32_t threads : {1, 2, 3}) {
    SCOPED_TRACE(threads);
    ResetInternals();
    for (int i = 0; i < 400; ++i) {
      std::string name = "f" + std::to_string(i);
      Add(name, i == 150 ? std::string(256, 'n') : name);
    }
    // The same list is packed with 1, 2 and 3 workers, and the printed text and archive must match
    // in every case; the worker count is set back to 0 afterwards.
    SetWorkerThreads(threads);
    refresh_draw = 1000;  // no dots between the messages
    ::testing::internal::CaptureStdout();
    pack2files("x.vrp");
    std::string printed = Captured();
    SetWorkerThreads(0);
    EXPECT_EQ(printed, "packing 2 x.vrp\nPacking 400 files in x.vrp\n" + messages + "\n");
    // Comparing with == inside EXPECT_TRUE keeps a mismatch from printing the whole archive.
    EXPECT_TRUE(ReadFile("x.vrp") == ArchiveBytes(400) + expected);
    EXPECT_EQ(FailureCount(), failures);
  }
}

TEST_F(Archive, AFileShorterThanItsSizeGetsZerosAndAMessage) {
  // The kernel gives its setting files a size of a page, but fewer bytes.
  const std::string source = "/sys/kernel/mm/transparent_hugepage/enabled";
  std::error_code error;
  std::uintmax_t size = fs::file_size(source, error);
  if (error || size == 0) GTEST_SKIP() << "no such file here";
  std::string content = ReadFile(source);
  ASSERT_LT(content.size(), size);
  Add(source, "setting");
  ::testing::internal::CaptureStdout();
  pack2files("x.vrp");
  EXPECT_NE(Captured().find("\n Error : Cannot read all of " + source +
                            " : it became shorter while it was packed; the rest of its entry is "
                            "zeros\n"),
            std::string::npos);
  // The expected entry is what could be read, padded with zeros up to the size reported before
  // packing.
  content.resize(size, '\0');
  EXPECT_TRUE(ReadFile("x.vrp") == ArchiveBytes(1) + RecordBytes("setting", content));
  EXPECT_EQ(FailureCount(), 1);
}

TEST_F(Archive, AMissingArchiveIsReported) {
  std::string printed = UnpackIntoOut("missing.vrp");
  EXPECT_NE(printed.find("Error : Cannot open archive missing.vrp : The system cannot find the "
                         "file specified.\n"),
            std::string::npos);
  EXPECT_EQ(FailureCount(), 1);
}

TEST_F(Archive, AnEntryThatCannotBeCreatedIsSkippedAndTheNextOneWritten) {
  // "a" is a file, so "a\b.txt" cannot be made; "c.txt" still can.
  WriteFile("x.vrp", ArchiveBytes(3) + RecordBytes("a", "file") + RecordBytes("a\\b.txt", "x") +
                         RecordBytes("c.txt", "C"));
  std::string printed = UnpackIntoOut("x.vrp");
  EXPECT_EQ(TreeOf("out"), (std::map<std::string, std::string>{{"a", "file"}, {"c.txt", "C"}}));
  // The dots on both sides of the message show that the entries before and after it were each
  // handled.
  EXPECT_NE(printed.find(".\nCould not write `a\\b.txt`\n."), std::string::npos);
  EXPECT_EQ(FailureCount(), 1);
}

TEST_F(Archive, StoredNamesLongerThan255BytesAreRefusedWhenPacking) {
  WriteFile("a", "A");
  Add("a", std::string(256, 'n'));
  Add("a", "short");
  ::testing::internal::CaptureStdout();
  pack2files("x.vrp");
  EXPECT_NE(Captured().find("Error : Cannot store a : its stored name is longer than 255 bytes"),
            std::string::npos);
  // The header counts both queued entries although only "short" is stored.
  EXPECT_EQ(ReadFile("x.vrp"), ArchiveBytes(2) + RecordBytes("short", "A"));
  EXPECT_EQ(FailureCount(), 1);
}

}  // namespace
