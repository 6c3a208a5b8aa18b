// The packer where a compressed archive lies on storage it cannot write: a
// private mount namespace makes the archive's folder read-only for one run.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "TempDir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::TreeOf;
using testsupport::WriteFile;

struct Outcome {
  std::string out;
  int status;
};

bool CanMountPrivately() {
  return std::system("unshare -rm sh -c 'mount --bind . . && mount -o remount,ro,bind .' "
                     "> /dev/null 2>&1") == 0;
}

// Runs the packer in the folder "out" with "store" read-only and the
// temporary folder "tmp".
Outcome RunWithReadOnlyStore(const std::string& arguments) {
  std::string command =
      "unshare -rm sh -c 'mount --bind store store && mount -o remount,ro,bind store && cd out && "
      "TMPDIR=" + (fs::current_path() / "tmp").string() + " exec " + VORELPACK_BINARY + " " +
      arguments + "' > run.out 2>&1";
  int status = std::system(command.c_str());
  Outcome outcome{ReadFile("run.out"), WEXITSTATUS(status)};
  fs::remove("run.out");
  return outcome;
}

TEST(ReadOnlyStorage, ACompressedArchiveThatCannotBeDecompressedBesideItIsStillExtracted) {
  if (!CanMountPrivately()) GTEST_SKIP() << "no private mount namespaces here";
  struct Case {
    const char* name;
    std::string arguments;
    std::string job;
  };
  const Case cases[] = {
      {"named on the command line", "../store/x.vrp", ""},
      {"unpacked by a job", "../job.vrjob", "COMPRESS=ON\nCHDIR_IN(..\\store)\nUNPACK(x.vrp)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteFile("src/a.txt", "restored from a read-only disk\n");
    fs::create_directories("store");
    WriteFile("pack.vrjob", "COMPRESS=ON\nADDDIR(src)\nCHDIR_OUT(store)\nPACK(x.vrp)\n");
    ASSERT_EQ(std::system((std::string(VORELPACK_BINARY) + " pack.vrjob > /dev/null").c_str()), 0);
    std::string compressed = ReadFile("store/x.vrp");
    ASSERT_EQ(compressed.substr(0, 3), "BZh");
    if (!c.job.empty()) WriteFile("job.vrjob", c.job);
    fs::create_directories("out");
    fs::create_directories("tmp");

    Outcome run = RunWithReadOnlyStore(c.arguments);
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out.find("Renaming"), std::string::npos) << run.out;
    EXPECT_EQ(TreeOf("out"), (std::map<std::string, std::string>{
                                 {"src/a.txt", "restored from a read-only disk\n"}}));
    EXPECT_EQ(TreeOf("store"), (std::map<std::string, std::string>{{"x.vrp", compressed}}));
    EXPECT_TRUE(fs::is_empty("tmp"));
  }
}

}  // namespace
