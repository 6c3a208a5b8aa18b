// The packer where a compressed archive lies on storage it cannot write: a
// private mount namespace makes the archive's folder read-only for one run
// (the tests run as root, whom permission bits would not stop).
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

// Runs the packer in the folder "out" with "store" read-only, and with a
// temporary folder that does not exist, so that no temporary file can be
// made anywhere.
Outcome RunWithReadOnlyStore(const std::string& arguments) {
  std::string command =
      "unshare -rm sh -c 'mount --bind store store && mount -o remount,ro,bind store && cd out && "
      "TMPDIR=" + (fs::current_path() / "no-such-folder").string() + " exec " + VORELPACK_BINARY +
      " " + arguments + "' > run.out 2>&1";
  int status = std::system(command.c_str());
  Outcome outcome{ReadFile("run.out"), WEXITSTATUS(status)};
  fs::remove("run.out");
  return outcome;
}

TEST(ReadOnlyStorage, ACompressedArchiveIsExtractedWithNoTemporaryFile) {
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
    fs::file_time_type time = fs::last_write_time("store/x.vrp");
    if (!c.job.empty()) WriteFile("job.vrjob", c.job);
    fs::create_directories("out");

    Outcome run = RunWithReadOnlyStore(c.arguments);
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out.find("Renaming"), std::string::npos) << run.out;
    EXPECT_EQ(TreeOf("out"), (std::map<std::string, std::string>{
                                 {"src/a.txt", "restored from a read-only disk\n"}}));
    EXPECT_EQ(TreeOf("store"), (std::map<std::string, std::string>{{"x.vrp", compressed}}));
    EXPECT_TRUE(fs::last_write_time("store/x.vrp") == time);
    EXPECT_FALSE(fs::exists("no-such-folder"));
  }
}

}  // namespace
