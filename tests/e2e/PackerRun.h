// Runs of the built packer from the end-to-end tests.
#pragma once

#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "TempDir.h"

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

inline bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

}  // namespace e2e
