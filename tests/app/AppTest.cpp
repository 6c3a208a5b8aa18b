/*
 * Runs the built program as a child process in an environment of its own, for application tests.
 * SetUp points the XDG folders and the registry-store variable into the fixture's folder, and
 * TearDown unsets them. Spawn forks and, in the child, applies environment edits, reads stdin from
 * /dev/null, sends stdout and stderr to files, changes directory and execs. FinishProgram waits
 * with a timeout, and RunProgram combines the two and reads the captured files back. Other helpers
 * build the expected registry text for the two associations, take apart key=value entries and
 * Exec-style command lines, and compare PNGs with golden images.
 */
#include "AppTest.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "testapi.h"

namespace fs = std::filesystem;

namespace apptest {

// Header of the .reg text format; BothAssociations puts it before the association keys.
const char kStoreHeader[] = "Windows Registry Editor Version 5.00\n\n";

void AppTest::SetUp() {
  // Children inherit these variables, so a program started by a test reads and writes only below
  // the fixture's folder.
  setenv("XDG_DATA_HOME", (folder.path() / "data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (folder.path() / "config").c_str(), 1);
  setenv("XDG_DATA_DIRS", (folder.path() / "system").c_str(), 1);
  setenv("VORELPACK_REGISTRY", Store().c_str(), 1);
}

void AppTest::TearDown() {
  // The variables are left unset rather than set back to any earlier values.
  for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DATA_DIRS", "VORELPACK_REGISTRY"}) unsetenv(name);
}

// Puts a backslash before each backslash and quote: C:\a"b becomes C:\\a\"b.
std::string Escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out;
}

std::string AssociationText(const std::string& extension, const std::string& verb, const std::string& description,
                            const std::string& startDirectory) {
  const std::string key = "[HKEY_CLASSES_ROOT\\" + extension;
  // substr(1) drops the leading dot: ".vrp" with "/opt/x/" gives "/opt/x/vrp.ico,0".
  // startDirectory must end with a separator, because the parts are joined directly.
  const std::string icon = startDirectory + extension.substr(1) + ".ico,0";
  const std::string command = "\"" + startDirectory + "VorelPack\" %1";
  return key + "]\n@=\"" + description + "\"\n\n" +
         key + "\\DefaultIcon]\n@=\"" + Escaped(icon) + "\"\n\n" +
         key + "\\shell]\n@=\"" + verb + "\"\n\n" +
         key + "\\shell\\" + verb + "]\n\n" +
         key + "\\shell\\" + verb + "\\command]\n@=\"" + Escaped(command) + "\"\n\n";
}

std::string BothAssociations(const std::string& startDirectory) {
  return kStoreHeader + AssociationText(".vrjob", "Execute Job", "VorelPacked Job", startDirectory) +
         AssociationText(".vrp", "Extract", "Vorel Packed File", startDirectory);
}

namespace {

fs::path Scratch(const char* what) {
  // The process id keeps parallel test processes apart, but repeated calls within one process
  // reuse the same path.
  return fs::temp_directory_path() / ("vorelpack-app-" + std::string(what) + "-" + std::to_string(getpid()));
}

std::string TakeFile(const fs::path& path) {
  std::error_code ignored;
  // A missing file gives an empty string, and the file is removed afterwards in either case.
  std::string text = fs::exists(path) ? testsupport::ReadFile(path) : "";
  fs::remove(path, ignored);
  return text;
}

int Spawn(const std::vector<std::string>& argv, const fs::path& folder, const std::vector<std::string>& environment,
          const fs::path& output, const fs::path& errors) {
  const pid_t child = fork();
  // The parent returns the child's pid; a failed fork returns -1, which FinishProgram turns into
  // status -1.
  if (child != 0) return child;
  for (const std::string& entry : environment) {
    // An entry without '=' unsets that variable, while "NAME=" sets it to empty.
    const std::size_t equals = entry.find('=');
    if (equals == std::string::npos) {
      unsetenv(entry.c_str());
    } else {
      setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
    }
  }
  const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // No program run here waits for a person at a terminal.
  const int none = open("/dev/null", O_RDONLY);
  // Any setup failure exits with 125 and a failed exec with 126; _exit skips the parent's exit
  // handlers and stdio flushing in the child.
  if (none < 0 || out < 0 || err < 0 || dup2(none, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 ||
      chdir(folder.c_str()) != 0) {
    _exit(125);
  }
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  execvp(args[0], args.data());
  _exit(126);
}

}  // namespace

int StartProgram(const std::vector<std::string>& argv, const fs::path& folder,
                 const std::vector<std::string>& environment, const fs::path& output) {
  // Standard error is thrown away; the caller passes the returned pid to FinishProgram later.
  return Spawn(argv, folder, environment, output, "/dev/null");
}

int FinishProgram(int pid, int timeoutSeconds) {
  // Polls every 20 ms; on timeout it sends SIGKILL and reaps the child so none is left behind. It
  // returns -1 for a timeout, a signal death or a bad pid.
  if (pid <= 0) return -1;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > end) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Run RunProgram(const std::vector<std::string>& argv, const fs::path& folder,
               const std::vector<std::string>& environment, int timeoutSeconds) {
  const fs::path output = Scratch("output"), errors = Scratch("errors");
  Run run;
  // The capture files are read only after the child has ended or been killed.
  run.status = FinishProgram(Spawn(argv, folder, environment, output, errors), timeoutSeconds);
  run.output = TakeFile(output);
  run.errors = TakeFile(errors);
  return run;
}

void PlaceBesideTool(const fs::path& folder) {
  fs::create_directories(folder);
  // The link name matches the "VorelPack" command that AssociationText writes, and the icons match
  // its ext.ico paths. These calls throw if the files already exist.
  fs::create_symlink(VORELPACK_BINARY, folder / "VorelPack");
  const fs::path built = fs::path(TOOL_PROGRAM).parent_path();
  for (const char* icon : {"vrp.ico", "vrjob.ico"}) fs::copy_file(built / icon, folder / icon);
}

std::string EntryLine(const std::string& entry, const std::string& key) {
  // Adding "\n" in front lets a key on the first line match, and only at a line's start. For
  // "Name=A\nExec=x y" and Exec, at becomes 7 + 5 = 12, which gives "x y".
  std::size_t at = ("\n" + entry).find("\n" + key + "=");
  if (at == std::string::npos) return "";
  at += key.size() + 1;
  return entry.substr(at, entry.find('\n', at) - at);
}

std::vector<std::string> ExecArguments(const std::string& exec, const std::string& file) {
  std::string text;
  for (std::size_t i = 0; i < exec.size(); ++i) {
    // The first pass undoes the \s, \t, \n and \r escapes, keeps any other escaped character as it
    // is, and keeps a lone trailing backslash.
    if (exec[i] != '\\' || i + 1 == exec.size()) {
      text += exec[i];
      continue;
    }
    const char next = exec[++i];
    text += next == 's' ? ' ' : next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
  }
  std::vector<std::string> arguments;
  std::string current;
  bool quoted = false, started = false, wasQuoted = false;
  const auto finish = [&] {
    // A bare %f becomes the file, while a quoted "%f" stays literal; empty quotes give an empty
    // argument.
    if (started) arguments.push_back(!wasQuoted && current == "%f" ? file : current);
    current.clear();
    started = wasQuoted = false;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted && c == '\\' && i + 1 < text.size()) {
      current += text[++i];
    } else if (c == '"') {
      quoted = !quoted;
      started = wasQuoted = true;
    } else if (c == ' ' && !quoted) {
      finish();
    } else {
      current += c;
      started = true;
      // The first '%' is already appended, so skipping the second turns "%%" into "%".
      if (c == '%' && i + 1 < text.size() && text[i + 1] == '%') ++i;
    }
  }
  finish();
  return arguments;
}

std::vector<std::uint32_t> PngPixels(const fs::path& png) {
  std::vector<std::uint32_t> pixels;
  int width = 0, height = 0;
  // A failed read gives an empty vector; the width and height are not used.
  if (!headless::ReadPng(png.string(), &pixels, &width, &height)) pixels.clear();
  return pixels;
}

void ExpectGolden(const fs::path& png, const std::string& goldenName) {
  const fs::path golden = fs::path(APP_GOLDEN_DIR) / goldenName;
  const char* regenerate = std::getenv("VORELPACK_REGENERATE_GOLDEN");
  // In regenerate mode the golden image is replaced and no comparison is made.
  if (regenerate != nullptr && std::string(regenerate) == "1") {
    fs::copy_file(png, golden, fs::copy_options::overwrite_existing);
    return;
  }
  std::vector<std::uint32_t> expected, actual;
  int width = 0, height = 0, actualWidth = 0, actualHeight = 0;
  ASSERT_TRUE(headless::ReadPng(golden.string(), &expected, &width, &height)) << golden;
  ASSERT_TRUE(headless::ReadPng(png.string(), &actual, &actualWidth, &actualHeight)) << png;
  // ASSERT returns from the function, so the pixel loop runs only when the sizes match.
  ASSERT_EQ(actualWidth, width);
  ASSERT_EQ(actualHeight, height);
  int different = 0;
  for (std::size_t i = 0; i < actual.size(); ++i) different += actual[i] != expected[i];
  if (different != 0) {
    // The image from this run is saved in the temp folder under the golden image's name so it can
    // be looked at.
    const fs::path saved = fs::temp_directory_path() / goldenName;
    fs::copy_file(png, saved, fs::copy_options::overwrite_existing);
    ADD_FAILURE() << different << " pixels differ from " << golden << "; this run's image: " << saved;
  }
}

}  // namespace apptest
