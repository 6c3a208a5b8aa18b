// VorelPack: runs a job script, extracts, lists or tests an archive named on
// the command line, or packs the files and folders it names. Ends with
// status 1 when anything failed during the run, 2 for a command line it does
// not understand, else 0.
#include <initializer_list>
#include <string>
#include <vector>

#include <windows.h>

#include "Internals.h"
#include "Tools.h"

namespace {

const std::string ver = " 0.60 beta";

void SetStartDir(const std::string& directory) {
  INIT_DIR = directory;
  FixDir(INIT_DIR);
}

void ShowAbout() {
  std::string caption = "VorelPacker " + ver;
  MessageBoxA(nullptr,
              "VorelPack packs files into .vrp archives and unpacks them, driven by .vrjob job "
              "scripts.",
              caption.c_str(), MB_ICONINFORMATION);
}

// The archive named on the command line, extracted below the current
// directory; bzip2 data is decoded as it is read, and the file stays as it is.
void ExtractArchive(const std::string& target) {
  if (!is_BZ2(target)) {
    unpackfiles(target);
    return;
  }
  Toggle_Compressed(true);
  Print("File appears to be Bzipped2..\n");
  UnpackCompressed(target);
}

int ExitStatus() { return FailureCount() == 0 ? 0 : 1; }

void PrintUsage() {
  Print(
      "Usage:\n"
      "  VorelPack                runs the job script script.txt of the current folder\n"
      "  VorelPack JOB.vrjob      runs the job script\n"
      "  VorelPack ARCHIVE        extracts the archive below the current folder; a\n"
      "                           compressed one is read as it is, never rewritten\n"
      "  VorelPack -list ARCHIVE  lists the entries with their sizes, and the totals\n"
      "  VorelPack -test ARCHIVE  reads the whole archive and reports any damage\n"
      "  VorelPack -pack ARCHIVE PATH...\n"
      "                           packs the files and folders (each with its tree)\n"
      "                           into the archive, as ADDFILE, ADDDIR and PACK do\n"
      "  VorelPack -pack -z ARCHIVE PATH...\n"
      "                           the same, compressed with bzip2 as COMPRESS=ON does\n"
      "  VorelPack -about         shows what the program is\n"
      "  VorelPack -help          shows this text (also --help or -h)\n"
      "A path with blanks may be given without quotes; after -pack each argument is\n"
      "one name as it stands. -list and -test write nothing.\n"
      "Exit status: 0 when everything went well; 1 when anything failed, with a line\n"
      "naming the file and the reason; 2 for a command line it does not understand.\n");
}

bool IsOption(const char* argument, std::initializer_list<const char*> spellings) {
  for (const char* spelling : spellings) {
    if (EqualIgnoreCase(argument, spelling)) return true;
  }
  return false;
}

// The arguments after the option, joined as the shell split them.
std::string ArchiveAfterOption(int argc, char** argv) {
  std::string archive;
  for (int i = 2; i < argc; ++i) archive += std::string(argv[i]) + " ";
  trim2(archive);
  return archive;
}

// -pack [-z] ARCHIVE PATH...: each argument is one name as the shell passed
// it, so names with blanks need no joining, and none of them is an option.
int RunPack(int argc, char** argv) {
  int next = 2;
  bool compress = next < argc && IsOption(argv[next], {"-z"});
  if (compress) ++next;
  if (argc - next < 2 || argv[next][0] == '\0') {
    Print("The option " + Shown(argv[1]) + " needs an archive and at least one file or folder\n");
    PrintUsage();
    return 2;
  }
  std::vector<std::string> paths(argv + next + 1, argv + argc);
  pack_from_command_line(argv[next], paths, compress);
  return ExitStatus();
}

// A first argument that begins with '-' is an option, never a file.
int RunOption(int argc, char** argv) {
  const char* option = argv[1];
  if (IsOption(option, {"-help", "--help", "-h"})) {
    PrintUsage();
    return 0;
  }
  if (!IsOption(option, {"-list", "-test"})) {
    Print("Unknown option " + Shown(option) + "\n");
    PrintUsage();
    return 2;
  }
  std::string archive = ArchiveAfterOption(argc, argv);
  if (archive.empty()) {
    Print("The option " + Shown(option) + " needs an archive\n");
    PrintUsage();
    return 2;
  }
  if (EqualIgnoreCase(option, "-list")) {
    ListArchive(archive);
  } else {
    TestArchive(archive);
  }
  return ExitStatus();
}

}  // namespace

int main(int argc, char** argv) {
  Print("VorelPacker " + ver + "\n");
  Print("----------------------------------------\n");
  SetStartDir(AnalyseFilename(argv[0], 0));

  if (argc < 2) {
    create_actions_from_script("script.txt");
    return ExitStatus();
  }
  if (IsOption(argv[1], {"-pack"})) return RunPack(argc, argv);
  // The shell passes a path with blanks split over several arguments.
  std::string joined;
  for (int i = 1; i < argc; ++i) {
    joined += argv[i];
    if (EqualIgnoreCase(argv[i], "-about")) {
      ShowAbout();
      return 0;
    }
    joined += ' ';
  }
  if (argv[1][0] == '-') return RunOption(argc, argv);
  Print("Unpacking " + Shown(joined) + "\n");
  std::string target = joined;
  trim2(target);
  if (EqualIgnoreCase(AnalyseFilename(target, 2), "vrjob")) {
    create_actions_from_script(target);
  } else {
    ExtractArchive(target);
  }
  return ExitStatus();
}
