// VorelPack: runs a job script, or extracts an archive named on the command
// line. Ends with status 1 when anything failed during the run, else 0.
#include <string>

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

// The archive named on the command line: decompressed in place first when it
// is bzip2 data, then extracted below the current directory.
void ExtractArchive(const std::string& target) {
  if (!is_BZ2(target)) {
    unpackfiles(target);
    return;
  }
  Toggle_Compressed(true);
  Print("File appears to be Bzipped2..\n");
  UnCompressAndUnpack("", target);
}

int ExitStatus() { return FailureCount() == 0 ? 0 : 1; }

}  // namespace

int main(int argc, char** argv) {
  Print("VorelPacker " + ver + "\n");
  Print("----------------------------------------\n");
  SetStartDir(AnalyseFilename(argv[0], 0));

  if (argc < 2) {
    create_actions_from_script("script.txt");
    return ExitStatus();
  }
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
