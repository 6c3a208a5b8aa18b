// Runs of the built packer from the end-to-end tests.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "TempDir.h"

extern char** environ;

namespace e2e {

struct PackerRun {
  std::string out;  // standard output and error together
  int status;
  bool killed;  // ended by the file-size limit's signal
};

// Runs the packer in the working folder with writes limited to limitKiB per
// file (0: no limit). A write past the limit fails as on a full disk, or,
// when killAtLimit, kills the run there as a crash or power cut would.
inline PackerRun RunWithWriteLimit(int limitKiB, const std::string& arguments, bool killAtLimit = false) {
  std::string limit = limitKiB > 0 ? "ulimit -f " + std::to_string(limitKiB) + "; " : "";
  std::string trap = killAtLimit ? "" : "trap \"\" XFSZ; ";
  std::string command = "bash -c '" + limit + trap + "exec " + VORELPACK_BINARY + " " + arguments +
                        "' > run.out 2>&1";
  int status = std::system(command.c_str());
  // The shell between reports a run ended by a signal as status 128 + signal.
  bool killed = WIFSIGNALED(status) || WEXITSTATUS(status) == 128 + SIGXFSZ;
  PackerRun run{testsupport::ReadFile("run.out"), WEXITSTATUS(status), killed};
  std::filesystem::remove("run.out");
  return run;
}

struct SpawnedRun {
  std::string out;
  std::string err;
  int status = -1;
};

// Runs words[0], looked up on the PATH, in folder with the other words as
// its arguments exactly as given, one argv entry each, as a shell passes
// quoted names. Standard input is empty; standard output and error are kept
// apart, in files of the temporary folder named after this test process.
inline SpawnedRun Spawn(std::vector<std::string> words, const std::filesystem::path& folder) {
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::filesystem::path outFile =
      std::filesystem::temp_directory_path() / ("vorelpack-out-" + std::to_string(getpid()));
  std::filesystem::path errFile = outFile.string() + ".err";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  SpawnedRun run;
  pid_t pid;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  run.out = testsupport::ReadFile(outFile);
  run.err = testsupport::ReadFile(errFile);
  std::filesystem::remove(outFile);
  std::filesystem::remove(errFile);
  return run;
}

inline bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

}  // namespace e2e
