// Run settings, failure reporting and the job interpreter.
#include "Internals.h"
#include "InternalsWork.h"

#include <cstdio>

#include <windows.h>

#include "Progress.h"
#include "SeperateWords.h"
#include "Tools.h"
#include "crt.h"
#include "scriptreader.h"

bool preserve_directory_tree = true;
bool compression = false;
std::string DIR_IN;
std::string DIR_OUT;
std::string INIT_DIR;
int32_t refresh_draw = 10;
int32_t dot_draw = 0;

namespace {

int32_t failures = 0;
int32_t workerThreadSetting = 0;
// SILENT turns this off. Giving up the console does not silence output that
// goes to a file or a pipe on Windows, so the packer holds back its own.
bool outputShown = true;

}  // namespace

bool FileExists(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

void SetWorkerThreads(int32_t count) { workerThreadSetting = count > 0 ? count : 0; }

unsigned WorkerThreads() {
  if (workerThreadSetting > 0) return static_cast<unsigned>(workerThreadSetting);
  unsigned cores = std::thread::hardware_concurrency();
  return cores > 0 ? cores : 1;
}

void Print(const std::string& text) {
  if (!outputShown) return;
  BeforeConsoleOutput(text);
  std::fwrite(text.data(), 1, text.size(), stdout);
  AfterConsoleOutput(text);
}

namespace {

// The length of the UTF-8 sequence for a character other than a control
// character at the start of text, or 0.
std::size_t PrintableSequence(const unsigned char* text, std::size_t size) {
  unsigned char lead = text[0];
  if (lead >= 0x20 && lead < 0x7F) return 1;
  std::size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                       : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
  if (length == 0 || length > size) return 0;
  uint32_t code = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((text[i] & 0xC0) != 0x80) return 0;
    code = (code << 6) | (text[i] & 0x3F);
  }
  static const uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  bool valid = code >= kSmallest[length] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
  bool control = code >= 0x80 && code <= 0x9F;
  return valid && !control ? length : 0;
}

}  // namespace

std::string Shown(const std::string& text) {
  static const char kHex[] = "0123456789abcdef";
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  std::string shown;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t length = PrintableSequence(bytes + i, text.size() - i);
    if (length > 0) {
      shown.append(text, i, length);
      i += length;
    } else {
      shown += "\\x";
      shown += kHex[bytes[i] >> 4];
      shown += kHex[bytes[i] & 0xF];
      ++i;
    }
  }
  return shown;
}

void ReportFailure(const std::string& text) {
  Print(text);
  ++failures;
}

int32_t FailureCount() { return failures; }

std::string LastErrorText() {
  DWORD error = GetLastError();
  char text[512];
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                nullptr, error, 0, text, sizeof text, nullptr);
  std::string reason(text, length);
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r')) reason.pop_back();
  if (reason.empty()) reason = "system error " + std::to_string(error);
  return reason;
}

bool WriteWhole(HANDLE file, const void* bytes, std::size_t count) {
  DWORD written = 0;
  if (!WriteFile(file, bytes, static_cast<DWORD>(count), &written, nullptr)) return false;
  if (written == count) return true;
  SetLastError(ERROR_DISK_FULL);
  return false;
}

std::string SizeFailureText() {
  if (GetLastError() == ERROR_FILE_TOO_LARGE) {
    return "it is 2 GiB or larger, which an archive cannot hold";
  }
  return LastErrorText();
}

void ResetInternals() {
  preserve_directory_tree = true;
  compression = false;
  DIR_IN.clear();
  DIR_OUT.clear();
  INIT_DIR.clear();
  refresh_draw = 10;
  dot_draw = 0;
  failures = 0;
  outputShown = true;
  actions_size = 0;
  actions_point = 0;
  Action_Size.clear();
  Action_Mem[0].clear();
  Action_Mem[1].clear();
}

void PrintRenaming(const std::string& from, const std::string& to) {
  Print("Renaming " + Shown(from) + "\n");
  Print("to " + Shown(to) + "\n");
}

namespace {

// Runs of the job commands; each reads its arguments from word slots 2 and 3.

void SetOnOff(bool& setting, const std::string& value, bool complain, const char* command) {
  if (EqualIgnoreCase(value, "ON")) {
    setting = true;
  } else if (EqualIgnoreCase(value, "OFF")) {
    setting = false;
  } else if (complain) {
    ReportFailure(std::string("Error in script , ") + command + " has incorrect value (" +
                  Shown(value) + "\n");
  }
}

void AddFile(const std::string& source, const std::string& storedName) {
  int32_t size = FileSize(source);
  if (size < 0) {
    ReportFailure("Error : Cannot add file " + Shown(source) + " : " + SizeFailureText() + "\n");
    return;
  }
  system_add_file(source, storedName, size);
}

// ADDFILE without a stored name stores the file under its path as given;
// packing makes that relative, as it does every stored name.
std::string StoredNameOrSource(const std::string& source, const std::string& storedName) {
  return storedName.empty() ? source : storedName;
}

void ChangeDirectory(const std::string& directory) {
  Print("Change Working Directory " + Shown(directory) + "\n");
  SetCurrentDirectoryA(directory.c_str());
  DIR_IN = directory;
  DIR_OUT = directory;
  FixDir(DIR_IN);
  FixDir(DIR_OUT);
}

void SetDirectory(std::string& setting, const std::string& directory, const char* label) {
  setting = directory;
  FixDir(setting);
  Print(std::string("Change ") + label + " Directory to " + Shown(setting) + "\n");
}

// Whether a file can be made beside the target, as the new archive must be.
bool CanMakeFileBeside(const std::string& target) {
  std::string probe = NewArchivePath(target);
  HANDLE file = CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  DeleteFileA(probe.c_str());
  return true;
}

// An old archive goes only when the new one is complete and replaces it; the
// deletion is announced here all the same, and it can happen where a new
// file can be made beside the old one.
void AnnounceReplacement(const std::string& name, const std::string& target) {
  std::FILE* existing = crt::fopen(target.c_str(), "rb");
  if (existing == nullptr) {
    Print("NO OVERWRITE \n");
    return;
  }
  Print("OVERWRITE , DELETING !!!!\n");
  std::fclose(existing);
  if (!CanMakeFileBeside(target)) {
    ReportFailure("Could not delete file " + Shown(name) + "!!  \n");
  } else {
    Print("Deleted file " + Shown(target) + "!!  \n");
  }
}

void Pack(const std::string& name) {
  Print("Packing archive to file " + Shown(name) + "\n");
  std::string target = DIR_OUT + name;
  AnnounceReplacement(name, target);
  refresh_draw = actions_size / 100;
  pack2files(name);
  // A failed packing leaves no new archive (and says so); the old one stays.
  if (compression && FileExists(NewArchivePath(target))) CompressNewArchive(target);
}

void Unpack(const std::string& name) {
  Print("Unpacking file " + Shown(name) + "\n");
  std::string source = DIR_IN + name;
  // Only bzip2 data is decoded: a plain archive is extracted as it stands.
  // Without the archive there is nothing to decode, and a stale output of an
  // earlier decompression must not stand in for it.
  if (compression && is_BZ2(source)) {
    UnpackCompressed(source);
  } else {
    unpackfiles(source);
  }
}

void Optimize(const std::string& value) {
  if (!EqualIgnoreCase(value, "SIZE")) return;
  Print("Optimizing , filesizes\n");
  Sort_Files_Small_First();
}

// Carries out one job command with its two arguments (empty when missing).
void RunCommand(const std::string& command, const std::string& first, const std::string& second) {
  if (EqualIgnoreCase(command, "BEGINLIST")) {
    actions_size = 0;
    actions_point = 0;
  } else if (EqualIgnoreCase(command, "PRESERVE_DIRECTORY_TREE")) {
    SetOnOff(preserve_directory_tree, first, true, "PRESERVE_DIRECTORY_TREE");
  } else if (EqualIgnoreCase(command, "VERBOSE")) {
    AllocConsole();
    outputShown = true;
  } else if (EqualIgnoreCase(command, "SILENT")) {
    std::fflush(stdout);
    FreeConsole();
    outputShown = false;
  } else if (EqualIgnoreCase(command, "ADDFILE")) {
    AddFile(first, StoredNameOrSource(first, second));
  } else if (EqualIgnoreCase(command, "ADDDIR")) {
    Print("\nAdding a Directory complete with it`s Sub-Directories!\n");
    add_a_dir(DIR_IN, first, true);
  } else if (EqualIgnoreCase(command, "ADDONLYDIR")) {
    Print("\nAdding a single Directory!\n");
    add_a_dir(DIR_IN, first, false);
  } else if (EqualIgnoreCase(command, "CHDIR")) {
    ChangeDirectory(first);
  } else if (EqualIgnoreCase(command, "CHDIR_OUT")) {
    SetDirectory(DIR_OUT, first, "Output");
  } else if (EqualIgnoreCase(command, "CHDIR_IN")) {
    SetDirectory(DIR_IN, first, "Input");
  } else if (EqualIgnoreCase(command, "PACK")) {
    Pack(first);
  } else if (EqualIgnoreCase(command, "UNPACK")) {
    Unpack(first);
  } else if (EqualIgnoreCase(command, "COMPRESS")) {
    SetOnOff(compression, first, false, "COMPRESS");
  } else if (EqualIgnoreCase(command, "OPTIMIZE")) {
    Optimize(first);
  } else if (EqualIgnoreCase(command, "PRINT")) {
    Print(first + "\n");
  }
}

}  // namespace

void create_actions_from_script(const std::string& scriptName) {
  actions_point = 0;
  actions_size = 0;
  ReadScript(scriptName);
  if (GetScriptSize() == 0) {
    ReportFailure("Error : Cannot read job script " + Shown(scriptName) + " : " +
                  GetScriptError() + "\n");
    return;
  }
  while (!ScriptEOF()) {
    std::string line = ReturnScriptLine();
    ContinueScript();
    seperate_words(line);
    RunCommand(get_memory(1), get_memory(2), get_memory(3));
  }
}

namespace {

// Whether the two paths name one file: by the file's identity where both can
// be opened, so that another spelling, a hard link or a symbolic link of the
// archive counts as the archive; by name otherwise.
bool SameFile(const std::string& a, const std::string& b) {
  const DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  HANDLE first = CreateFileA(a.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
  HANDLE second = CreateFileA(b.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  BY_HANDLE_FILE_INFORMATION one{};
  BY_HANDLE_FILE_INFORMATION other{};
  bool known = first != INVALID_HANDLE_VALUE && second != INVALID_HANDLE_VALUE &&
               GetFileInformationByHandle(first, &one) &&
               GetFileInformationByHandle(second, &other);
  if (first != INVALID_HANDLE_VALUE) CloseHandle(first);
  if (second != INVALID_HANDLE_VALUE) CloseHandle(second);
  if (!known) return EqualIgnoreCase(a, b);
  return one.dwVolumeSerialNumber == other.dwVolumeSerialNumber &&
         one.nFileIndexHigh == other.nFileIndexHigh && one.nFileIndexLow == other.nFileIndexLow;
}

// A path the command line names must be there, and a file must be readable
// and must not be the archive itself; each refusal is reported.
bool CanPackPath(const std::string& path, const std::string& archive) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    ReportFailure("Error : Cannot add " + Shown(path) + " : " + LastErrorText() + "\n");
    return false;
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return true;
  if (FileSize(path) < 0) {
    ReportFailure("Error : Cannot add file " + Shown(path) + " : " + SizeFailureText() + "\n");
    return false;
  }
  if (SameFile(path, archive)) {
    ReportFailure("Error : Cannot add file " + Shown(path) + " : it is the archive " +
                  Shown(archive) + " itself\n");
    return false;
  }
  return true;
}

}  // namespace

void pack_from_command_line(const std::string& archive, const std::vector<std::string>& paths,
                            bool compress) {
  bool allPackable = true;
  for (const std::string& path : paths) allPackable = CanPackPath(path, archive) && allPackable;
  if (!allPackable) return;
  actions_point = 0;
  actions_size = 0;
  if (compress) RunCommand("COMPRESS", "ON", "");
  for (const std::string& path : paths) {
    if ((GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      RunCommand("ADDFILE", path, "");
      continue;
    }
    // A folder as the shell completes it, "photos/", packs as "photos":
    // the scan would otherwise store names with a doubled separator.
    std::string folder = path;
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
    RunCommand("ADDDIR", folder, "");
  }
  RunCommand("PACK", archive, "");
}
