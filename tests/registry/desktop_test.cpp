// The desktop side of an association: what the freedesktop tools make of the
// files written, and the desktop entry's command run on an archive.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "RegistryTest.h"

namespace {

namespace fs = std::filesystem;
using registrytest::RegistryTest;
using registrytest::WriteAssociation;
using testsupport::ReadFile;
using testsupport::TreeOf;
using testsupport::WriteFile;

// Runs a program found on PATH in folder with arguments, no shell between;
// answers its exit status, or -1.
int RunIn(const std::vector<std::string>& arguments, const fs::path& folder, std::string* output = nullptr) {
  fs::path log = folder / ".run.out";
  pid_t pid = fork();
  if (pid == 0) {
    int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int none = open("/dev/null", O_RDONLY);
    if (fd < 0 || none < 0 || chdir(folder.c_str()) != 0) _exit(126);
    dup2(none, 0);
    dup2(fd, 1);
    dup2(fd, 2);
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  if (output != nullptr) *output = ReadFile(log);
  fs::remove(log);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

std::string EntryLine(const std::string& entry, const std::string& key) {
  std::size_t at = entry.find("\n" + key + "=");
  if (at == std::string::npos) return "";
  at += key.size() + 2;
  return entry.substr(at, entry.find('\n', at) - at);
}

// The arguments of an Exec value for one file, read as a launcher reads
// them: the string value's escapes first, then the quoting of arguments,
// then the field codes.
std::vector<std::string> ExpandExec(const std::string& value, const std::string& file) {
  std::string exec;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\' || i + 1 == value.size()) {
      exec += value[i];
      continue;
    }
    char next = value[++i];
    exec += next == 's' ? ' ' : next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
  }
  std::vector<std::string> arguments;
  std::string current;
  bool quoted = false, started = false, wasQuoted = false;
  for (std::size_t i = 0; i < exec.size(); ++i) {
    char c = exec[i];
    if (quoted && c == '\\' && i + 1 < exec.size()) {
      current += exec[++i];
    } else if (c == '"') {
      quoted = !quoted;
      started = wasQuoted = true;
    } else if (c == ' ' && !quoted) {
      if (started) arguments.push_back(!wasQuoted && current == "%f" ? file : current);
      current.clear();
      started = wasQuoted = false;
    } else {
      current += c;
      started = true;
      if (c == '%' && i + 1 < exec.size() && exec[i + 1] == '%') ++i;
    }
  }
  if (started) arguments.push_back(!wasQuoted && current == "%f" ? file : current);
  return arguments;
}

class DesktopTest : public RegistryTest {
 protected:
  // xdg-mime asks a running desktop's own tools when it sees one; without one
  // it reads the XDG folders, which are the test's.
  DesktopTest() {
    for (const char* variable : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"}) {
      unsetenv(variable);
    }
  }

  // Both of the tool's associations, with the built packer and the shipped
  // icons.
  void WriteBoth(const std::string& program) {
    std::string resources = RESOURCES_DIR;
    WriteAssociation(".vrp", program, "Extract", "Vorel Packed File", resources + "/vrp.ico");
    WriteAssociation(".vrjob", program, "Execute Job", "VorelPacked Job", resources + "/vrjob.ico");
  }

  std::string Xdg(const std::vector<std::string>& arguments) {
    std::string output;
    EXPECT_EQ(RunIn(arguments, Root(), &output), 0) << output;
    return Trimmed(output);
  }

  fs::path Entry(const std::string& name) const { return DataHome() / "applications" / ("vorelpack-" + name + ".desktop"); }

  // The entry's Exec line, followed by the script it runs when its program
  // is a script the registration wrote: all that decides what opening runs.
  std::string WhatTheEntryRuns(const std::string& name) const {
    std::string exec = EntryLine(ReadFile(Entry(name)), "Exec");
    std::vector<std::string> command = ExpandExec(exec, "file");
    std::error_code error;
    if (!command.empty() && fs::is_regular_file(command[0], error) &&
        command[0].compare(0, DataHome().string().size(), DataHome().string()) == 0) {
      exec += "\n" + ReadFile(command[0]);
    }
    return exec;
  }
};

TEST_F(DesktopTest, TheDesktopKnowsBothTypesTheirIconsAndTheirApplication) {
  WriteFile(ConfigHome() / "mimeapps.list",
            "[Added Associations]\ntext/plain=editor.desktop;\n\n[Default Applications]\n"
            "application/x-vorelpack-vrp=old.desktop\ntext/html=browser.desktop\n");
  WriteBoth(VORELPACK_BINARY);
  WriteFile(Root() / "files/a.vrp", "x");
  WriteFile(Root() / "files/B.VRJOB", "x");

  EXPECT_EQ(Xdg({"xdg-mime", "query", "filetype", "files/a.vrp"}), "application/x-vorelpack-vrp");
  EXPECT_EQ(Xdg({"xdg-mime", "query", "filetype", "files/B.VRJOB"}), "application/x-vorelpack-vrjob");
  EXPECT_EQ(Xdg({"xdg-mime", "query", "default", "application/x-vorelpack-vrp"}), "vorelpack-vrp.desktop");
  EXPECT_EQ(Xdg({"xdg-mime", "query", "default", "application/x-vorelpack-vrjob"}), "vorelpack-vrjob.desktop");
  EXPECT_EQ(ReadFile(ConfigHome() / "mimeapps.list"),
            "[Added Associations]\ntext/plain=editor.desktop;\n\n[Default Applications]\n"
            "application/x-vorelpack-vrp=vorelpack-vrp.desktop\ntext/html=browser.desktop\n"
            "application/x-vorelpack-vrjob=vorelpack-vrjob.desktop\n");

  for (const char* name : {"vrp", "vrjob"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Xdg({"desktop-file-validate", Entry(name).string()}), "");
    std::string entry = ReadFile(Entry(name));
    EXPECT_EQ(EntryLine(entry, "NoDisplay"), "true");
    EXPECT_EQ(EntryLine(entry, "MimeType"), std::string("application/x-vorelpack-") + name + ";");
    for (int side : {16, 24, 32, 48}) {
      std::string size = std::to_string(side) + "x" + std::to_string(side);
      fs::path png = DataHome() / "icons/hicolor" / size / "mimetypes" / (std::string("application-x-vorelpack-") + name + ".png");
      ASSERT_TRUE(fs::exists(png)) << png;
      std::string bytes = ReadFile(png);
      EXPECT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1A\n");
      EXPECT_EQ(bytes.substr(16, 8), std::string("\0\0\0", 3) + char(side) + std::string("\0\0\0", 3) + char(side));
    }
  }
  EXPECT_NE(ReadFile(DataHome() / "mime/packages/vorelpack-vrjob.xml").find("<comment>VorelPacked Job</comment>"),
            std::string::npos);
}

TEST_F(DesktopTest, TheDefaultLineGoesIntoItsOwnSectionWhereverTheOthersStand) {
  // The desktop reads a default only under [Default Applications]; a line
  // of the same type under another section means something else and stays.
  const std::string ours =
      "application/x-vorelpack-vrp=vorelpack-vrp.desktop\n"
      "application/x-vorelpack-vrjob=vorelpack-vrjob.desktop\n";
  const struct {
    const char* before;
    std::string after;
  } cases[] = {
      {"[Default Applications]\ntext/html=browser.desktop\n\n"
       "[Removed Associations]\napplication/x-vorelpack-vrp=other.desktop;\n",
       "[Default Applications]\ntext/html=browser.desktop\n" + ours +
           "\n[Removed Associations]\napplication/x-vorelpack-vrp=other.desktop;\n"},
      {"[Added Associations]\napplication/x-vorelpack-vrjob=other.desktop;\n"
       "[Default Applications]\n[Removed Associations]\ntext/plain=editor.desktop;\n",
       "[Added Associations]\napplication/x-vorelpack-vrjob=other.desktop;\n[Default Applications]\n" + ours +
           "[Removed Associations]\ntext/plain=editor.desktop;\n"},
      {"[Added Associations]\ntext/plain=editor.desktop;\n",
       "[Added Associations]\ntext/plain=editor.desktop;\n\n[Default Applications]\n" + ours},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    WriteFile(ConfigHome() / "mimeapps.list", c.before);
    WriteBoth(VORELPACK_BINARY);
    EXPECT_EQ(ReadFile(ConfigHome() / "mimeapps.list"), c.after);
    EXPECT_EQ(Xdg({"xdg-mime", "query", "default", "application/x-vorelpack-vrp"}), "vorelpack-vrp.desktop");
    EXPECT_EQ(Xdg({"xdg-mime", "query", "default", "application/x-vorelpack-vrjob"}), "vorelpack-vrjob.desktop");
  }
}

TEST_F(DesktopTest, TheEntrysCommandExtractsAnArchiveBesideItselfWhateverTheNames) {
  // Names that a shell or the entry's own quoting would misread. The
  // program's path is a Windows-form command's, which holds no '"'; both
  // paths are read by the packer as Windows-form, so neither holds '\'.
  const std::string odd = "odd $HOME `id` 'a' 100% ;&|";
  fs::path programFolder = Root() / ("bin " + odd);
  fs::create_directories(programFolder);
  fs::create_symlink(VORELPACK_BINARY, programFolder / "VorelPack");
  WriteBoth((programFolder / "VorelPack").string());

  fs::path work = Root() / "work";
  WriteFile(work / "src/hello.txt", "hello from the archive\n");
  WriteFile(work / "job.vrjob", "ADDFILE(src\\hello.txt,hello.txt)\nPACK(x.vrp)\n");
  ASSERT_EQ(RunIn({VORELPACK_BINARY, "job.vrjob"}, work), 0);
  fs::path archiveFolder = Root() / ("archives " + odd);
  fs::create_directories(archiveFolder);
  fs::path archive = archiveFolder / ("packed \"q\" " + odd + ".vrp");
  fs::rename(work / "x.vrp", archive);

  std::string entry = ReadFile(Entry("vrp"));
  EXPECT_EQ(Xdg({"desktop-file-validate", Entry("vrp").string()}), "");
  std::vector<std::string> command = ExpandExec(EntryLine(entry, "Exec"), archive.string());
  ASSERT_FALSE(command.empty());
  std::string output;
  EXPECT_EQ(RunIn(command, Root() / "work", &output), 0) << output;

  auto beside = TreeOf(archiveFolder);
  EXPECT_EQ(beside.size(), 2u);
  EXPECT_EQ(beside["hello.txt"], "hello from the archive\n");
  EXPECT_FALSE(fs::exists(work / "hello.txt"));
  EXPECT_NE(output.find("Files inside = 1"), std::string::npos) << output;
  EXPECT_NE(output.find("\nVorelPack ended with status 0\n"), std::string::npos) << output;

  // A damaged archive: the packer's failure status is told and passed on.
  fs::path damaged = archiveFolder / "damaged.vrp";
  WriteFile(damaged, "VR1");
  EXPECT_EQ(RunIn(ExpandExec(EntryLine(entry, "Exec"), damaged.string()), work, &output), 1) << output;
  EXPECT_NE(output.find("\nVorelPack ended with status 1\n"), std::string::npos) << output;
}

TEST_F(DesktopTest, OnlyAVerbsCommandRegistersAndNamesTheDesktopCannotTakeAreLeftOut) {
  WriteAssociation(".v rp", "/bin/true", "Extract", "Spaced", "");
  ASSERT_EQ(registrytest::SetText(".abc", "", "No verb yet"), ERROR_SUCCESS);
  EXPECT_FALSE(fs::exists(DataHome() / "applications"));
  EXPECT_FALSE(fs::exists(DataHome() / "mime"));
  EXPECT_FALSE(fs::exists(ConfigHome() / "mimeapps.list"));

  // A command the desktop cannot take is kept in the store alone, and the
  // type's earlier registration no longer runs the command it replaced.
  WriteBoth(VORELPACK_BINARY);
  ASSERT_TRUE(fs::exists(Entry("vrp")));
  testing::internal::CaptureStderr();
  ASSERT_EQ(registrytest::SetText(".vrp\\shell\\Extract\\command", "", "\"/bin/x\ty\" %1"), ERROR_SUCCESS);
  std::string told = testing::internal::GetCapturedStderr();
  EXPECT_NE(told.find(".vrp is not registered with the desktop: its command holds a control character"),
            std::string::npos)
      << told;
  EXPECT_EQ(registrytest::TextOf(".vrp\\shell\\Extract\\command"), "\"/bin/x\ty\" %1");
  EXPECT_FALSE(fs::exists(Entry("vrp")));
  EXPECT_FALSE(fs::exists(DataHome() / "vorelpack/open-vrp"));
  EXPECT_EQ(Xdg({"xdg-mime", "query", "default", "application/x-vorelpack-vrp"}), "");
  EXPECT_TRUE(fs::exists(Entry("vrjob")));
}

TEST_F(DesktopTest, TwoToolsRegisteringAtOnceLeaveTheStoreAndTheEntryNamingOnePacker) {
  // Two copies of the tool started from different folders register the same
  // type at the same moment; whichever wins, the store's command and what the
  // desktop entry runs name the same packer after every round. Each writes
  // the icon beside it, as the tool does; only the first folder has one, so
  // the two registrations take different times. The store's lock belongs to
  // each open of the lock file, so two threads of one process wait for each
  // other as two processes do.
  const std::string programs[] = {(Root() / "first/VorelPack").string(), (Root() / "second/VorelPack").string()};
  fs::create_directories(Root() / "first");
  fs::copy_file(std::string(RESOURCES_DIR) + "/vrp.ico", Root() / "first/vrp.ico");
  auto registration = [](const std::string& program) {
    const std::string icon = fs::path(program).parent_path().string() + "/vrp.ico,0";
    return registrytest::SetText(".vrp\\DefaultIcon", "", icon) == ERROR_SUCCESS &&
           registrytest::SetText(".vrp\\shell", "", "Extract") == ERROR_SUCCESS &&
           registrytest::SetText(".vrp\\shell\\Extract\\command", "", "\"" + program + "\" %1") == ERROR_SUCCESS;
  };
  for (bool threads : {false, true}) {
    for (int round = 0; round < 20; ++round) {
      SCOPED_TRACE(std::string(threads ? "threads" : "processes") + ", round " + std::to_string(round));
      if (threads) {
        std::promise<void> go;
        std::shared_future<void> started = go.get_future().share();
        bool written[2] = {false, false};
        std::vector<std::thread> tools;
        for (int i = 0; i < 2; ++i) {
          tools.emplace_back([&, i] {
            started.wait();
            written[i] = registration(programs[i]);
          });
        }
        go.set_value();
        for (std::thread& tool : tools) tool.join();
        EXPECT_TRUE(written[0] && written[1]);
      } else {
        int go[2];
        ASSERT_EQ(pipe(go), 0);
        std::vector<pid_t> tools;
        for (const std::string& program : programs) {
          pid_t pid = fork();
          ASSERT_GE(pid, 0);
          if (pid == 0) {
            close(go[1]);
            char none;
            if (read(go[0], &none, 1) != 0) _exit(2);  // both start when the pipe closes
            _exit(registration(program) ? 0 : 1);
          }
          tools.push_back(pid);
        }
        close(go[0]);
        close(go[1]);
        for (pid_t pid : tools) {
          int status = 0;
          ASSERT_EQ(waitpid(pid, &status, 0), pid);
          EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
      }
      const std::string stored = registrytest::TextOf(".vrp\\shell\\Extract\\command");
      const bool first = stored.find(programs[0]) != std::string::npos;
      ASSERT_NE(stored.find(programs[first ? 0 : 1]), std::string::npos) << stored;
      const std::string runs = WhatTheEntryRuns("vrp");
      EXPECT_NE(runs.find(programs[first ? 0 : 1]), std::string::npos) << "store: " << stored << "\nentry: " << runs;
      EXPECT_EQ(runs.find(programs[first ? 1 : 0]), std::string::npos) << "store: " << stored << "\nentry: " << runs;
    }
  }
}

// Every file and folder below root, by relative path; folders end in '/'.
std::set<std::string> PathsBelow(const fs::path& root) {
  std::set<std::string> paths;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    std::string path = fs::relative(entry.path(), root).generic_string();
    paths.insert(entry.is_directory() && !entry.is_symlink() ? path + "/" : path);
  }
  return paths;
}

TEST_F(DesktopTest, ADesktopThatCannotBeWrittenFailsTheRegistrationAndLeavesNothingOfTheType) {
  // Root ignores permissions, so what stands in the way is a file where a
  // folder should be, or a folder where a file should be.
  const fs::path icon32 = DataHome() / "icons/hicolor/32x32/mimetypes/application-x-vorelpack-vrp.png";
  const struct {
    const char* what;
    fs::path obstacle;
    bool folder;
    LSTATUS status;
    fs::path concerned;
  } cases[] = {
      {"the desktop entries' folder is a file", DataHome() / "applications", false, ERROR_ACCESS_DENIED,
       DataHome() / "applications"},
      {"the configuration folder is a file", ConfigHome(), false, ERROR_ACCESS_DENIED, ConfigHome()},
      {"an icon's place is taken by a folder", icon32 / "inside", true, ERROR_ACCESS_DENIED, icon32},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(DataHome());
    fs::remove_all(ConfigHome());
    fs::create_directories(DataHome() / "vorelpack");
    if (c.folder) {
      fs::create_directories(c.obstacle);
    } else {
      WriteFile(c.obstacle, "in the way");
    }
    const std::set<std::string> before = PathsBelow(Root());

    testing::internal::CaptureStderr();
    LSTATUS status = registrytest::TryAssociation(".vrp", VORELPACK_BINARY, "Extract", "Vorel Packed File",
                                                  std::string(RESOURCES_DIR) + "/vrp.ico");
    std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, c.status) << told;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(c.status));
    EXPECT_EQ(RegistryFailureDetail(), c.concerned.string());
    EXPECT_EQ(told, ".vrp could not be registered with the desktop: " + c.concerned.string() + ": Access is denied.\n");
    // The tool counts a type as associated when its key exists.
    EXPECT_EQ(registrytest::TextOf(".vrp"), "(error 2)");
    std::set<std::string> after = PathsBelow(Root());
    after.erase("data/vorelpack/registry.reg");
    after.erase("data/vorelpack/registry.reg.lock");
    EXPECT_EQ(after, before);
    if (!c.folder) {
      EXPECT_EQ(ReadFile(c.obstacle), "in the way");
    }
  }
}

TEST_F(DesktopTest, AFailedRegistrationOverAnEarlierOneTakesTheTypeOffTheDesktop) {
  WriteFile(Root() / "files/a.vrp", "x");
  WriteFile(ConfigHome() / "mimeapps.list", "[Added Associations]\ntext/plain=editor.desktop;\n");
  WriteBoth(VORELPACK_BINARY);
  ASSERT_EQ(Xdg({"xdg-mime", "query", "filetype", "files/a.vrp"}), "application/x-vorelpack-vrp");
  const fs::path icon32 = DataHome() / "icons/hicolor/32x32/mimetypes/application-x-vorelpack-vrp.png";
  fs::remove(icon32);
  fs::create_directories(icon32 / "inside");

  testing::internal::CaptureStderr();
  LSTATUS status = registrytest::TryAssociation(".vrp", "/elsewhere/VorelPack", "Extract", "Vorel Packed File",
                                                std::string(RESOURCES_DIR) + "/vrp.ico");
  std::string told = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, ERROR_ACCESS_DENIED) << told;
  EXPECT_EQ(registrytest::TextOf(".vrp"), "(error 2)");
  const std::string obstacle = fs::relative(icon32, Root()).generic_string();
  for (const std::string& path : PathsBelow(Root())) {
    if (path.compare(0, obstacle.size(), obstacle) == 0) continue;
    EXPECT_EQ(path.find("vorelpack-vrp"), std::string::npos) << path;
    EXPECT_EQ(path.find("open-vrp"), std::string::npos) << path;
  }
  EXPECT_EQ(ReadFile(ConfigHome() / "mimeapps.list"),
            "[Added Associations]\ntext/plain=editor.desktop;\n\n[Default Applications]\n"
            "application/x-vorelpack-vrjob=vorelpack-vrjob.desktop\n");
  EXPECT_NE(Xdg({"xdg-mime", "query", "filetype", "files/a.vrp"}), "application/x-vorelpack-vrp");
  // The other type stays registered.
  EXPECT_EQ(Xdg({"xdg-mime", "query", "default", "application/x-vorelpack-vrjob"}), "vorelpack-vrjob.desktop");
  EXPECT_EQ(registrytest::TextOf(".vrjob\\shell"), "Execute Job");
}

TEST_F(DesktopTest, TheDocumentedUndoRemovesEverythingTheRegistrationMade) {
  // The shell commands the documentation gives, as they stand there.
  const std::string doc = ReadFile(fs::path(RESOURCES_DIR).parent_path() / "docs/desktop-files.md");
  const std::size_t section = doc.find("## Undoing it");
  ASSERT_NE(section, std::string::npos);
  const std::size_t start = doc.find("```sh\n", section);
  ASSERT_NE(start, std::string::npos);
  const std::size_t end = doc.find("```\n", start + 6);
  ASSERT_NE(end, std::string::npos);
  WriteFile(Root() / "undo.sh", doc.substr(start + 6, end - start - 6));

  // What the user had before: nothing; other sections of mimeapps.list; and
  // another application's entry, MIME package, icon and default, with the
  // desktop's caches of them.
  const std::string other =
      "[Desktop Entry]\nType=Application\nName=Other\nExec=other %f\nMimeType=text/x-other;\n";
  const std::string otherPackage =
      "<?xml version=\"1.0\"?>\n<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
      "  <mime-type type=\"text/x-other\"><glob pattern=\"*.other\"/></mime-type>\n</mime-info>\n";
  const struct {
    const char* what;
    std::string list;  // mimeapps.list, "" for none
    bool otherApplication;
  } cases[] = {
      {"nothing", "", false},
      {"other sections", "[Added Associations]\ntext/plain=editor.desktop;\n\n[Removed Associations]\nimage/png=x.desktop;\n",
       false},
      {"another application",
       "[Default Applications]\ntext/html=browser.desktop\n\n[Added Associations]\ntext/plain=editor.desktop;\n", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(DataHome());
    fs::remove_all(ConfigHome());
    if (!c.list.empty()) WriteFile(ConfigHome() / "mimeapps.list", c.list);
    if (c.otherApplication) {
      WriteFile(DataHome() / "applications/other.desktop", other);
      WriteFile(DataHome() / "mime/packages/other.xml", otherPackage);
      WriteFile(DataHome() / "icons/hicolor/16x16/apps/other.png", "png");
      Xdg({"update-mime-database", (DataHome() / "mime").string()});
      Xdg({"update-desktop-database", (DataHome() / "applications").string()});
    }
    const std::set<std::string> before = PathsBelow(Root());

    WriteBoth(VORELPACK_BINARY);
    ASSERT_TRUE(fs::exists(Entry("vrp")));
    std::string output;
    EXPECT_EQ(RunIn({"sh", "-e", (Root() / "undo.sh").string()}, Root(), &output), 0) << output;

    EXPECT_EQ(PathsBelow(Root()), before);
    if (!c.list.empty()) {
      EXPECT_EQ(ReadFile(ConfigHome() / "mimeapps.list"), c.list);
    }
    if (c.otherApplication) {
      EXPECT_EQ(ReadFile(DataHome() / "applications/other.desktop"), other);
      WriteFile(Root() / "files/a.other", "x");
      EXPECT_EQ(Xdg({"xdg-mime", "query", "filetype", "files/a.other"}), "text/x-other");
      fs::remove_all(Root() / "files");
    }
  }
}

}  // namespace
