// Opening a registered archive the ways a Linux desktop does, on a private
// Xvfb with a real terminal emulator: xdg-open without a desktop environment
// (its generic mode) and in GNOME mode, gio open, and mimeopen. Each must
// start the type's desktop entry in a terminal, extract the archive beside
// itself, and leave the packer's report on the screen with its exit status
// until Return is pressed.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "RegistryTest.h"

namespace {

namespace fs = std::filesystem;
using registrytest::RegistryTest;
using testsupport::ReadFile;
using testsupport::WriteFile;

// Starts a program found on PATH in a session of its own (so that it has no
// controlling terminal, as a program started from a desktop has none), with
// standard input from /dev/null and its output to a file, in folder when
// one is given. Each of changes is "NAME=VALUE" to set a variable or "NAME"
// to unset it.
pid_t Start(const std::vector<std::string>& arguments, const std::vector<std::string>& changes,
            const fs::path& output, const fs::path& folder = {}) {
  pid_t pid = fork();
  if (pid != 0) return pid;
  setsid();
  if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(126);
  for (const std::string& change : changes) {
    std::size_t equals = change.find('=');
    if (equals == std::string::npos) unsetenv(change.c_str());
    else setenv(change.substr(0, equals).c_str(), change.c_str() + equals + 1, 1);
  }
  int none = open("/dev/null", O_RDONLY);
  int out = open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (none < 0 || out < 0) _exit(126);
  dup2(none, 0);
  dup2(out, 1);
  dup2(out, 2);
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
  _exit(127);
}

// The program's exit status once it ends; -1 when it has not ended within
// the seconds given (it is then killed), so that a hanging opener fails the
// test instead of stopping the suite.
int Finish(pid_t pid, int seconds) {
  for (int tries = 0; tries < seconds * 20; ++tries) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    usleep(50000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -1;
}

// Runs a program to its end; its output.
std::string RunToEnd(const std::vector<std::string>& arguments, const std::vector<std::string>& changes,
                const fs::path& scratch) {
  fs::path output = scratch / ".run.out";
  fs::remove(output);
  Finish(Start(arguments, changes, output), 30);
  std::string text = fs::exists(output) ? ReadFile(output) : "";
  fs::remove(output);
  return text;
}

class OpeningTest : public RegistryTest {
 protected:
  void SetUp() override {
    for (const char* variable : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                                 "GNOME_DESKTOP_SESSION_ID", "TERMINAL", "BROWSER"}) {
      unsetenv(variable);
    }
    // -displayfd: the server writes the number of the display it took.
    int number[2];
    ASSERT_EQ(pipe(number), 0);
    server_ = fork();
    ASSERT_GE(server_, 0);
    if (server_ == 0) {
      dup2(number[1], 3);
      int none = open("/dev/null", O_RDWR);
      dup2(none, 0);
      dup2(none, 1);
      dup2(none, 2);
      execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "800x600x24", "-nolisten", "tcp", nullptr);
      _exit(127);
    }
    close(number[1]);
    std::string text;
    pollfd ready{number[0], POLLIN, 0};
    char c = 0;
    while (text.find('\n') == std::string::npos && poll(&ready, 1, 30000) == 1 && read(number[0], &c, 1) == 1) {
      text += c;
    }
    close(number[0]);
    ASSERT_NE(text.find('\n'), std::string::npos) << "Xvfb gave no display number (scripts/bootstrap.sh installs it)";
    display_ = ":" + text.substr(0, text.find('\n'));

    // The terminal keeps a copy of what it shows, and takes the Return that
    // the test sends it as if typed.
    resources_ = Root() / "terminal-resources";
    WriteFile(resources_, "*logging: true\n*logFile: " + TerminalLog().string() + "\n*allowSendEvents: true\n");
  }

  void TearDown() override {
    if (server_ > 0) {
      kill(server_, SIGTERM);
      waitpid(server_, nullptr, 0);
    }
  }

  fs::path TerminalLog() const { return Root() / "terminal.log"; }

  std::vector<std::string> Environment(const std::string& desktop) const {
    return {"DISPLAY=" + display_, "XENVIRONMENT=" + resources_.string(), "HOME=" + Root().string(),
            desktop.empty() ? "XDG_CURRENT_DESKTOP" : "XDG_CURRENT_DESKTOP=" + desktop};
  }

  // The ids of the terminal windows on the display.
  std::vector<std::string> Terminals() const {
    std::string found = RunToEnd({"xdotool", "search", "--class", "xterm"}, Environment(""), Root());
    std::vector<std::string> ids;
    std::size_t start = 0;
    while (start < found.size()) {
      std::size_t end = found.find('\n', start);
      if (end == std::string::npos) end = found.size();
      std::string id = found.substr(start, end - start);
      if (!id.empty() && id.find_first_not_of("0123456789") == std::string::npos) ids.push_back(id);
      start = end + 1;
    }
    return ids;
  }

  pid_t server_ = -1;
  std::string display_;
  fs::path resources_;
};

TEST_F(OpeningTest, EveryOpenerExtractsTheArchiveBesideItselfInATerminalThatTellsThePackersStatus) {
  // The program's folder and the archive's hold what a shell, the entry's
  // quoting or xdg-open's splitting would misread; the archive's also Greek
  // and a double quote, which a Windows-form command cannot hold.
  const std::string odd = "$HOME `id` 'a' 100% ;&";
  fs::path programFolder = Root() / ("bin " + odd);
  fs::create_directories(programFolder);
  fs::create_symlink(VORELPACK_BINARY, programFolder / "VorelPack");
  registrytest::WriteAssociation(".vrp", (programFolder / "VorelPack").string(), "Extract", "Vorel Packed File",
                                 std::string(RESOURCES_DIR) + "/vrp.ico");
  ASSERT_EQ(RunToEnd({"desktop-file-validate", (DataHome() / "applications/vorelpack-vrp.desktop").string()}, {}, Root()),
            "");

  fs::path work = Root() / "work";
  WriteFile(work / "src/hello.txt", "hello from the archive\n");
  WriteFile(work / "job.vrjob", "ADDFILE(src\\hello.txt,hello.txt)\nPACK(x.vrp)\n");
  ASSERT_EQ(Finish(Start({VORELPACK_BINARY, "job.vrjob"}, {}, Root() / "pack.out", work), 30), 0);
  fs::path archiveFolder = Root() / ("archives Φάκελος \"q\" " + odd);
  fs::create_directories(archiveFolder);
  const fs::path archive = archiveFolder / ("-packed " + odd + ".vrp");
  fs::rename(work / "x.vrp", archive);

  const struct {
    const char* how;
    std::vector<std::string> command;
    std::string desktop;
  } openers[] = {
      {"xdg-open, no desktop environment", {"xdg-open", archive.string()}, ""},
      {"xdg-open in GNOME", {"xdg-open", archive.string()}, "GNOME"},
      {"gio open", {"gio", "open", archive.string()}, ""},
      {"mimeopen", {"mimeopen", "-n", archive.string()}, ""},
  };
  for (const auto& opener : openers) {
    SCOPED_TRACE(opener.how);
    fs::remove(archiveFolder / "hello.txt");
    fs::remove(TerminalLog());
    const fs::path output = Root() / "opener.out";
    fs::remove(output);
    pid_t pid = Start(opener.command, Environment(opener.desktop), output);
    ASSERT_GT(pid, 0);

    // The report ends with the packer's status, and the terminal then waits
    // for Return (its input is a terminal). Some openers wait for the
    // terminal, others hand it on and end.
    bool told = false;
    for (int tries = 0; tries < 600 && !told; ++tries) {
      told = fs::exists(TerminalLog()) && ReadFile(TerminalLog()).find("ended with status") != std::string::npos;
      if (!told) usleep(100000);
    }
    std::string report = fs::exists(TerminalLog()) ? ReadFile(TerminalLog()) : "";
    EXPECT_TRUE(told) << "no terminal told the status; the opener said:\n"
                      << (fs::exists(output) ? ReadFile(output) : "") << "\nthe terminal showed:\n" << report;
    EXPECT_NE(report.find("VorelPack ended with status 0"), std::string::npos) << report;
    EXPECT_NE(report.find("Press Return to close this window."), std::string::npos) << report;
    for (const std::string& terminal : Terminals()) {
      RunToEnd({"xdotool", "key", "--window", terminal, "Return"}, Environment(""), Root());
    }
    EXPECT_EQ(Finish(pid, 60), 0) << ReadFile(output);
    for (int tries = 0; tries < 300 && !Terminals().empty(); ++tries) usleep(100000);
    EXPECT_TRUE(Terminals().empty()) << "the terminal stayed open after Return";

    EXPECT_TRUE(fs::exists(archiveFolder / "hello.txt")) << report;
    if (fs::exists(archiveFolder / "hello.txt")) {
      EXPECT_EQ(ReadFile(archiveFolder / "hello.txt"), "hello from the archive\n");
    }
    EXPECT_EQ(testsupport::TreeOf(archiveFolder).size(), 2u);
    EXPECT_FALSE(fs::exists(Root() / "hello.txt"));
  }
}

}  // namespace
