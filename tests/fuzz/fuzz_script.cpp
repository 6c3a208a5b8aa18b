// Runs arbitrary text as a job script. The process first makes the folder
// it was started in its root directory, so that whatever paths a script
// names, every file and folder it touches stays inside that folder. The
// folder holds the corpus and artifacts folders that the fuzzer reads and
// writes (given as relative paths), and w/, where each script starts.
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include <windows.h>

#include "FuzzScratch.h"
#include "Internals.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (std::freopen("/dev/null", "w", stdout) == nullptr) fuzzing::Fail("cannot silence stdout");
  if (chroot(".") != 0 || chdir("/") != 0) {
    fuzzing::Fail("needs to run as root, started in its scratch folder (see scripts/fuzz.sh)");
  }
  return 0;
}

namespace {

// Everything but the fuzzer's own folders goes; w/ comes back empty.
void ResetRoot() {
  std::error_code ignored;
  fs::current_path("/");
  for (const auto& entry : fs::directory_iterator("/", ignored)) {
    std::string name = entry.path().filename().string();
    if (name != "corpus" && name != "artifacts") fs::remove_all(entry.path(), ignored);
  }
  fs::create_directory("/w");
  fuzzing::WriteBytes("/w/a.txt", reinterpret_cast<const uint8_t*>("abc"), 3);
  fs::create_directories("/w/d/sub");
  fuzzing::WriteBytes("/w/d/sub/b.txt", reinterpret_cast<const uint8_t*>("bb"), 2);
  fs::current_path("/w");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ResetRoot();
  fuzzing::WriteBytes("/job.vrjob", data, size);
  ResetInternals();
  create_actions_from_script("/job.vrjob");
  AllocConsole();  // a SILENT script leaves the output hidden
  fs::current_path("/");  // where the fuzzer's relative paths start
  return 0;
}
