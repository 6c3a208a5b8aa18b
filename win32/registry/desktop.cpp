#include "desktop.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "icopng.h"
#include "internal.h"
#include "storefile.h"

extern char** environ;

namespace win32::registry {

namespace {

// What one extension's registration is made of.
struct FileType {
  std::string name;         // "vrp"
  std::string mimeType;     // "application/x-vorelpack-vrp"
  std::string description;  // UTF-8
  std::string iconFile;     // host path of the .ico, or ""
  std::string verb;
  std::vector<std::string> command;  // program (host path) and arguments
};

std::string DefaultValue(const Store& store, const std::string& path) {
  auto key = store.keys.find(path);
  if (key == store.keys.end()) return "";
  auto value = key->second.find("");
  return value == key->second.end() || !value->second.IsText() ? "" : value->second.text;
}

// Letters, digits and "+-_." only, so that the name makes a MIME type, a
// glob and file names as it is.
bool IsPlainName(const std::string& name) {
  if (name.empty()) return false;
  for (char c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '_' && c != '.') return false;
  }
  return true;
}

// "C:\Tools\vrp.ico,0" to the icon file's host path.
std::string IconFileOf(const std::string& value) {
  std::string file = value;
  std::size_t comma = file.rfind(',');
  if (comma != std::string::npos && file.find_first_not_of("-0123456789", comma + 1) == std::string::npos) {
    file.erase(comma);
  }
  return file.empty() ? "" : HostPath(file.c_str());
}

bool ReadFileType(const Store& store, const std::string& extension, FileType& type) {
  std::string verb = DefaultValue(store, extension + "\\shell");
  std::string command = DefaultValue(store, extension + "\\shell\\" + verb + "\\command");
  type.name = extension.substr(1);
  for (char& c : type.name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (verb.empty() || command.empty() || !IsPlainName(type.name)) return false;
  type.mimeType = "application/x-vorelpack-" + type.name;
  type.description = DefaultValue(store, extension);
  if (type.description.empty()) type.description = extension;
  type.iconFile = IconFileOf(DefaultValue(store, extension + "\\DefaultIcon"));
  type.verb = verb;
  // The splitting rules look at ASCII characters only, so UTF-8 splits as
  // the code page's text would.
  type.command = SplitCommandLine(command);
  if (type.command.empty()) return false;
  type.command[0] = HostPath(type.command[0].c_str());
  return true;
}

std::string XmlText(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    if (c == '&') escaped += "&amp;";
    else if (c == '<') escaped += "&lt;";
    else if (c == '>') escaped += "&gt;";
    else if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') escaped += c;
  }
  return escaped;
}

// A string value of a desktop entry: backslashes and tabs escaped, other
// control characters left out.
std::string EntryValue(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    if (c == '\\') escaped += "\\\\";
    else if (c == '\t') escaped += "\\t";
    else if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) escaped += c;
  }
  return escaped;
}

// One argument of an Exec line, quoted so that no character in it is taken
// for a field code or by a shell: inside double quotes '"', '`', '$' and '\'
// take a backslash, and '%' is doubled.
std::string ExecArgument(const std::string& argument) {
  std::string quoted = "\"";
  for (char c : argument) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
    if (c == '%') quoted += '%';
  }
  return quoted + "\"";
}

bool HasControlCharacter(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    for (char c : argument) {
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
    }
  }
  return false;
}

std::string MimePackage(const FileType& type) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
         "  <mime-type type=\"" + type.mimeType + "\">\n"
         "    <comment>" + XmlText(type.description) + "</comment>\n"
         "    <glob pattern=\"*." + type.name + "\"/>\n"
         "  </mime-type>\n"
         "</mime-info>\n";
}

std::string IconName(const FileType& type) {
  std::string name = type.mimeType;
  name[name.find('/')] = '-';
  return name;
}

// A word of a shell script that stands for text exactly, whatever it holds.
std::string ShellWord(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The command's program by its name alone ("VorelPack"), or the verb.
std::string ProgramName(const FileType& type) {
  std::string program = std::filesystem::path(type.command[0]).stem().string();
  return program.empty() ? type.verb : program;
}

// The opener the desktop entry runs with the file: it runs the type's
// command in the file's own folder, with the file in place of each "%1"
// argument, tells the command's exit status, and keeps the report on the
// screen until Return is pressed when it runs in a terminal. The command is
// written into the script, so that the entry's Exec line holds no argument
// that needs quoting: xdg-open without a desktop environment splits that
// line at every blank and keeps the quotes.
std::string OpenScript(const FileType& type) {
  std::string command;
  for (const std::string& argument : type.command) command += " " + ShellWord(argument);
  return "#!/bin/sh\n"
         "# Opens a ." + type.name + " file with the command registered for the type, in the\n"
         "# file's own folder, and keeps the command's report readable until Return\n"
         "# is pressed. Written by the registration of the type; written again when\n"
         "# it is registered again.\n"
         "file=$1\n"
         "case $file in\n"
         "  /*) ;;\n"
         "  *) file=$PWD/$file ;;\n"
         "esac\n"
         "cd \"${file%/*}/\" || exit 1\n"
         "set --" + command + "\n"
         "for argument do\n"
         "  shift\n"
         "  [ \"$argument\" = \"%1\" ] && argument=$file\n"
         "  set -- \"$@\" \"$argument\"\n"
         "done\n"
         "\"$@\"\n"
         "status=$?\n"
         "printf '\\n%s ended with status %d\\n' " + ShellWord(ProgramName(type)) + " \"$status\"\n"
         "if [ -t 0 ]; then\n"
         "  printf 'Press Return to close this window. '\n"
         "  read -r answer\n"
         "fi\n"
         "exit $status\n";
}

// A path that every launcher takes as it is at the head of an Exec line:
// none of the characters that the entry's quoting, a shell or a field code
// would take for something else.
bool IsPlainExecWord(const std::string& path) {
  for (char c : path) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x80 && !std::isalnum(byte) && std::string("/._-+,@=:").find(c) == std::string::npos) return false;
  }
  return !path.empty();
}

std::string DesktopEntry(const FileType& type, const std::string& openScript) {
  std::string exec = (IsPlainExecWord(openScript) ? openScript : ExecArgument(openScript)) + " %f";
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=" + EntryValue(ProgramName(type)) + "\n"
         "Comment=" + EntryValue(type.verb + ": " + type.description) + "\n"
         "Icon=" + IconName(type) + "\n"
         "Exec=" + EntryValue(exec) + "\n"
         "Terminal=true\n"
         "NoDisplay=true\n"
         "MimeType=" + type.mimeType + ";\n";
}

// The lines of a text file, without their line ends.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The lines of mimeapps.list with the type's default application set; every
// other line stays as it was.
std::string WithDefaultApplication(const std::string& list, const std::string& mimeType, const std::string& entry) {
  std::vector<std::string> lines = LinesOf(list);
  const std::string setting = mimeType + "=" + entry;
  bool inSection = false;
  std::size_t insertAt = lines.size();
  bool found = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!lines[i].empty() && lines[i][0] == '[') {
      if (inSection) insertAt = i;
      inSection = lines[i] == "[Default Applications]";
      if (inSection) insertAt = lines.size();
    } else if (inSection && lines[i].compare(0, mimeType.size() + 1, mimeType + "=") == 0) {
      lines[i] = setting;
      found = true;
    }
  }
  bool hasSection = false;
  for (const std::string& line : lines) hasSection = hasSection || line == "[Default Applications]";
  if (!found && hasSection) {
    // After the section's last non-blank line.
    while (insertAt > 0 && lines[insertAt - 1].empty()) --insertAt;
    lines.insert(lines.begin() + static_cast<long>(insertAt), setting);
  } else if (!found) {
    if (!lines.empty() && !lines.back().empty()) lines.push_back("");
    lines.push_back("[Default Applications]");
    lines.push_back(setting);
  }
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// Runs a program found on PATH with its output discarded, and waits for it;
// a program that is not installed is no failure.
void RunQuietly(const std::vector<std::string>& arguments) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  posix_spawn_file_actions_destroy(&actions);
}

// Where one type's registration lives.
struct Places {
  std::string dataHome;
  std::string script;   // the opener the entry runs
  std::string package;  // the shared-mime-info package
  std::string iconName;
  std::string entryName;
  std::string entry;
  std::string list;     // mimeapps.list
};

Places PlacesOf(const FileType& type) {
  Places places;
  places.dataHome = XdgFolder("XDG_DATA_HOME", ".local/share");
  places.script = places.dataHome + "/vorelpack/open-" + type.name;
  places.package = places.dataHome + "/mime/packages/vorelpack-" + type.name + ".xml";
  places.iconName = IconName(type);
  places.entryName = "vorelpack-" + type.name + ".desktop";
  places.entry = places.dataHome + "/applications/" + places.entryName;
  places.list = XdgFolder("XDG_CONFIG_HOME", ".config") + "/mimeapps.list";
  return places;
}

// The icon files of the type, one per size folder of the hicolor theme.
std::vector<std::string> IconFilesOf(const Places& places) {
  std::vector<std::string> files;
  std::error_code error;
  for (const auto& size : std::filesystem::directory_iterator(places.dataHome + "/icons/hicolor", error)) {
    std::string file = size.path().string() + "/mimetypes/" + places.iconName + ".png";
    struct stat info;
    if (lstat(file.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) files.push_back(file);
  }
  return files;
}

// The files of a registration, each first written complete beside its place
// and renamed into place only when all of them are written, so that a
// failure on the way changes none of the files already in place.
class Staging {
 public:
  // A file through symbolic links, so that a linked file is changed where it
  // lives; mode 0755 for a script.
  DWORD Add(const std::string& path, const std::string& bytes, mode_t mode = 0644) {
    std::string target = FollowLinks(path);
    DWORD error = MakeFolders(FolderOf(target), &made_);
    if (error != ERROR_SUCCESS) return error;
    std::string temporary = target + ".tmp-" + std::to_string(getpid());
    error = WriteTemporary(temporary, bytes);
    if (error == ERROR_SUCCESS && chmod(temporary.c_str(), mode) != 0) {
      error = ErrorFromErrno(errno);
      NoteFailure(temporary);
      unlink(temporary.c_str());
    }
    if (error == ERROR_SUCCESS) files_.push_back({target, temporary});
    return error;
  }

  // Renames every file into place, in the order added.
  DWORD Commit() {
    for (; renamed_ < files_.size(); ++renamed_) {
      const Staged& file = files_[renamed_];
      if (rename(file.temporary.c_str(), file.target.c_str()) != 0) {
        DWORD error = ErrorFromErrno(errno);
        NoteFailure(file.target);
        return error;
      }
    }
    return ERROR_SUCCESS;
  }

  // Removes the files not renamed into place and the folders made for them
  // that are left empty.
  void Abandon() {
    for (std::size_t i = renamed_; i < files_.size(); ++i) unlink(files_[i].temporary.c_str());
    for (auto folder = made_.rbegin(); folder != made_.rend(); ++folder) rmdir(folder->c_str());
  }

  bool Holds(const std::string& path) const {
    for (const Staged& file : files_) {
      if (file.target == path) return true;
    }
    return false;
  }

 private:
  struct Staged {
    std::string target;
    std::string temporary;
  };
  std::vector<Staged> files_;
  std::vector<std::string> made_;  // parents first
  std::size_t renamed_ = 0;
};

// mimeapps.list without the type's default line naming entry; a
// [Default Applications] section left empty goes with it.
std::string WithoutDefaultApplication(const std::string& list, const std::string& mimeType, const std::string& entry) {
  std::vector<std::string> lines = LinesOf(list);
  bool inSection = false;
  std::size_t header = lines.size();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!lines[i].empty() && lines[i][0] == '[') {
      inSection = lines[i] == "[Default Applications]";
      if (inSection) header = i;
    } else if (inSection && lines[i] == mimeType + "=" + entry) {
      lines.erase(lines.begin() + static_cast<long>(i--));
    }
  }
  if (header < lines.size()) {
    std::size_t end = header + 1;
    while (end < lines.size() && lines[end].empty()) ++end;
    if (end == lines.size() || lines[end][0] == '[') {
      // The blank lines that set the section apart go with it.
      std::size_t begin = header;
      while (begin > 0 && lines[begin - 1].empty()) --begin;
      if (end == lines.size()) lines.erase(lines.begin() + static_cast<long>(begin), lines.end());
      else lines.erase(lines.begin() + static_cast<long>(header), lines.begin() + static_cast<long>(end));
    }
  }
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// Updates the desktop's caches of MIME types and entries, where there are
// folders for them.
void UpdateCaches(const Places& places) {
  const std::pair<const char*, const char*> caches[] = {
      {"update-mime-database", "/mime"},
      {"update-desktop-database", "/applications"},
  };
  for (const auto& [tool, folder] : caches) {
    struct stat info;
    std::string path = places.dataHome + folder;
    if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) RunQuietly({tool, path});
  }
}

// Takes the type's files off the desktop, whichever registration wrote
// them; true when there was any. Failures here are not reported: the
// registration that failed already is.
bool TakeOffDesktop(const FileType& type, const Places& places) {
  bool removed = false;
  std::vector<std::string> files = IconFilesOf(places);
  files.insert(files.end(), {places.package, places.entry, places.script});
  for (const std::string& file : files) removed = unlink(FollowLinks(file).c_str()) == 0 || removed;
  std::string list;
  bool exists = false;
  std::string target = FollowLinks(places.list);
  if (ReadBytes(target, list, exists) == ERROR_SUCCESS && exists) {
    std::string without = WithoutDefaultApplication(list, type.mimeType, places.entryName);
    if (without != list) {
      if (without.find_first_not_of('\n') == std::string::npos) unlink(target.c_str());
      else ReplaceFile(target, without, target + ".tmp-" + std::to_string(getpid()));
    }
  }
  return removed;
}

DWORD Register(const FileType& type) {
  const Places places = PlacesOf(type);
  std::string list;
  bool exists = false;
  Staging staging;
  DWORD error = ReadBytes(FollowLinks(places.list), list, exists);
  if (error != ERROR_SUCCESS) NoteFailure(places.list);
  if (error == ERROR_SUCCESS) error = staging.Add(places.package, MimePackage(type));
  std::string ico;
  bool icoExists = false;
  if (!type.iconFile.empty() && ReadBytes(type.iconFile, ico, icoExists) == ERROR_SUCCESS && icoExists) {
    for (const auto& [side, png] : IconPngs(ico)) {
      if (error != ERROR_SUCCESS) break;
      std::string size = std::to_string(side) + "x" + std::to_string(side);
      error = staging.Add(places.dataHome + "/icons/hicolor/" + size + "/mimetypes/" + places.iconName + ".png", png);
    }
  }
  if (error == ERROR_SUCCESS) error = staging.Add(places.script, OpenScript(type), 0755);
  if (error == ERROR_SUCCESS) error = staging.Add(places.entry, DesktopEntry(type, places.script));
  if (error == ERROR_SUCCESS) {
    error = staging.Add(places.list, WithDefaultApplication(list, type.mimeType, places.entryName));
  }
  if (error == ERROR_SUCCESS) error = staging.Commit();
  if (error != ERROR_SUCCESS) {
    // Folders made for this registration go too when they are left empty;
    // the caches are updated only where they were before it.
    bool removed = TakeOffDesktop(type, places);
    staging.Abandon();
    if (removed) UpdateCaches(places);
    return error;
  }
  // Pictures of sizes the icon no longer has.
  for (const std::string& file : IconFilesOf(places)) {
    if (!staging.Holds(FollowLinks(file))) unlink(file.c_str());
  }
  UpdateCaches(places);
  return ERROR_SUCCESS;
}

}  // namespace

DWORD RegisterWithDesktop(const Store& store, const std::string& extension) {
  FileType type;
  if (!ReadFileType(store, extension, type)) return ERROR_SUCCESS;
  if (HasControlCharacter(type.command)) {
    // Kept in the store alone; an earlier registration must not go on
    // running a command the store no longer holds.
    std::fprintf(stderr, "%s is not registered with the desktop: its command holds a control character\n",
                 extension.c_str());
    const Places places = PlacesOf(type);
    if (TakeOffDesktop(type, places)) UpdateCaches(places);
    return ERROR_SUCCESS;
  }
  return Register(type);
}

}  // namespace win32::registry
