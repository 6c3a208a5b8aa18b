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

// Runs the command in the file's own folder with the file in place of each
// "%1" argument, and keeps its report on the screen until Return is pressed
// when it runs in a terminal.
const char kOpenScript[] =
    "#!/bin/sh\n"
    "# Opens a file with the command registered for its type: runs the command\n"
    "# in the file's own folder, with the file in place of each %1 argument, and\n"
    "# keeps the command's report readable until Return is pressed.\n"
    "file=$1\n"
    "shift\n"
    "case $file in\n"
    "  */*) folder=${file%/*} ;;\n"
    "  *) folder=. ;;\n"
    "esac\n"
    "cd \"${folder:-/}\" || exit 1\n"
    "for argument do\n"
    "  shift\n"
    "  [ \"$argument\" = \"%1\" ] && argument=$file\n"
    "  set -- \"$@\" \"$argument\"\n"
    "done\n"
    "\"$@\"\n"
    "status=$?\n"
    "if [ -t 0 ]; then\n"
    "  printf '\\nPress Return to close this window. '\n"
    "  read -r answer\n"
    "fi\n"
    "exit $status\n";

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
  return value == key->second.end() ? "" : value->second;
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

std::string DesktopEntry(const FileType& type, const std::string& openScript) {
  std::string exec = ExecArgument(openScript) + " %f";
  for (const std::string& argument : type.command) exec += " " + ExecArgument(argument);
  std::string program = std::filesystem::path(type.command[0]).stem().string();
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=" + EntryValue(program.empty() ? type.verb : program) + "\n"
         "Comment=" + EntryValue(type.verb + ": " + type.description) + "\n"
         "Icon=" + IconName(type) + "\n"
         "Exec=" + EntryValue(exec) + "\n"
         "Terminal=true\n"
         "NoDisplay=true\n"
         "MimeType=" + type.mimeType + ";\n";
}

// The lines of mimeapps.list with the type's default application set; every
// other line stays as it was.
std::string WithDefaultApplication(const std::string& list, const std::string& mimeType, const std::string& entry) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < list.size()) {
    std::size_t end = list.find('\n', start);
    if (end == std::string::npos) end = list.size();
    lines.push_back(list.substr(start, end - start));
    start = end + 1;
  }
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

// Writes a file whole, making its folder first; a symbolic link is followed
// so that a linked file is changed where it lives.
bool WriteWhole(const std::string& path, const std::string& bytes) {
  std::error_code error;
  std::string target = path;
  if (std::filesystem::is_symlink(std::filesystem::symlink_status(path, error))) {
    target = std::filesystem::canonical(path, error).string();
    if (error) return false;
  }
  if (!MakeFolders(FolderOf(target))) return false;
  return ReplaceFile(target, bytes, target + ".tmp-" + std::to_string(getpid())) == ERROR_SUCCESS;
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

bool WriteIcons(const FileType& type, const std::string& dataHome) {
  std::string ico;
  bool exists = false;
  if (type.iconFile.empty() || ReadBytes(type.iconFile, ico, exists) != ERROR_SUCCESS || !exists) return true;
  for (const auto& [side, png] : IconPngs(ico)) {
    std::string size = std::to_string(side) + "x" + std::to_string(side);
    if (!WriteWhole(dataHome + "/icons/hicolor/" + size + "/mimetypes/" + IconName(type) + ".png", png)) return false;
  }
  return true;
}

bool Register(const FileType& type) {
  const std::string dataHome = XdgFolder("XDG_DATA_HOME", ".local/share");
  const std::string configHome = XdgFolder("XDG_CONFIG_HOME", ".config");
  const std::string openScript = dataHome + "/vorelpack/open-with-report";
  const std::string entryName = "vorelpack-" + type.name + ".desktop";
  std::string list;
  bool exists = false;
  if (ReadBytes(configHome + "/mimeapps.list", list, exists) != ERROR_SUCCESS) return false;
  if (!WriteWhole(dataHome + "/mime/packages/vorelpack-" + type.name + ".xml", MimePackage(type))) return false;
  if (!WriteIcons(type, dataHome)) return false;
  if (!WriteWhole(openScript, kOpenScript) || chmod(openScript.c_str(), 0755) != 0) return false;
  if (!WriteWhole(dataHome + "/applications/" + entryName, DesktopEntry(type, openScript))) return false;
  if (!WriteWhole(configHome + "/mimeapps.list", WithDefaultApplication(list, type.mimeType, entryName))) return false;
  RunQuietly({"update-mime-database", dataHome + "/mime"});
  RunQuietly({"update-desktop-database", dataHome + "/applications"});
  return true;
}

}  // namespace

void RegisterWithDesktop(const Store& store, const std::string& extension) {
  FileType type;
  if (!ReadFileType(store, extension, type)) return;
  if (HasControlCharacter(type.command)) {
    std::fprintf(stderr, "%s is not registered with the desktop: its command holds a control character\n",
                 extension.c_str());
    return;
  }
  if (!Register(type)) {
    std::fprintf(stderr, "%s could not be registered with the desktop: its folders could not be written\n",
                 extension.c_str());
  }
}

}  // namespace win32::registry
