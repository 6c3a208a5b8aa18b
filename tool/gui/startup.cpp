// Start-up: finding the resources folder, reading the environment file,
// choosing and loading the skin, and ending the program when it cannot start.
#include <cstdio>
#include <cstdlib>

#include "downloads.h"
#include "gui.h"
#include "services.h"
#include "store.h"
#include "words.h"

GuiState guiState;

void ResetGuiState() {
  guiState = GuiState();
  DescriptorText = {};
  DescriptorNumber = {};
}

namespace {

GuiState& gs = guiState;

constexpr char kEnvironmentFile[] = "enviroment.nfo";
constexpr char kDefaultResources[] = "C:\\Program Files\\Lumora\\Resources\\";
constexpr char kDefaultSkin[] = "skin1";
constexpr char kInitCaption[] = "VorelGUI Could not initialize";
constexpr char kBrowser[] = "C:\\Program Files\\Internet Explorer\\IEXPLORE.EXE";
constexpr DWORD kGoodbyeMs = 3000;

// A root folder of the system underneath may already end in its own
// separator.
std::string WithBackslash(std::string folder) {
  if (folder.empty() || (folder.back() != '\\' && folder.back() != '/')) folder += '\\';
  return folder;
}

bool EnterFolder(const std::string& folder) { return SetCurrentDirectoryA(folder.c_str()) != 0; }

// The environment file in the user's settings folder, for a tool whose
// start folder is not the user's to write (an installed copy); "" when the
// system names no such folder.
std::string UserEnvironmentFile() {
  char folder[MAX_PATH] = "";
  if (SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder) != S_OK) return "";
  return WithBackslash(folder) + "vorelpack\\" + kEnvironmentFile;
}

// The environment file's keys up to the first line that holds none of them.
// The start folder's file is read when there is one, else the user's.
void ReadEnvironment(std::string& firstCandidate) {
  std::vector<std::string> lines;
  const std::string file = FileExists(kEnvironmentFile) ? kEnvironmentFile : UserEnvironmentFile();
  if (file.empty() || !ReadTextLines(file, lines)) return;
  for (const std::string& line : lines) {
    ParseDescriptorLine(line);
    const std::string key = UpperWord(DescriptorText[1]);
    if (key == "SCREENSAVER_TIME") {
      gs.screensaverDelay = Clamp32(std::int64_t{DescriptorNumber[2]} * 60000);
    } else if (key == "SKIN") {
      gs.environmentSkin = DescriptorText[2];
    } else if (key == "ENVIROMENT_PATH") {
      firstCandidate = DescriptorText[2];
    } else {
      return;
    }
  }
}

// The folder of the running program, backslash-ended; empty when unknown.
std::string ProgramFolder() {
  char path[MAX_PATH + 1] = "";
  const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
  const std::string program(path, length < sizeof path ? length : 0);
  const std::size_t slash = program.find_last_of("\\/");
  return slash == std::string::npos ? "" : program.substr(0, slash + 1);
}

std::vector<std::string> Candidates(const std::string& first, const std::string& startFolder) {
  std::vector<std::string> candidates{first, startFolder + "Resources\\", kDefaultResources};
  for (const char drive : {'A', 'D', 'E', 'F', 'G', 'H', 'I'}) {
    candidates.push_back(std::string(1, drive) + ":\\Program Files\\Lumora\\Resources\\");
  }
  // Beside the program, however it was started, and where it is installed.
  const std::string programFolder = ProgramFolder();
  if (!programFolder.empty()) {
    candidates.push_back(programFolder + "Resources\\");
    candidates.push_back(programFolder + "..\\share\\vorelpack\\Resources\\");
  }
  return candidates;
}

// Sends the user to the download page: the browser the message names when
// it is there, else the desktop's opener.
bool OpenDownloadPage() {
  if (FileExists(kBrowser)) {
    RunProgram(std::string("\"") + kBrowser + "\" \"" + kDownloadPage + "\"", "NORMAL");
    return true;
  }
  const auto started = reinterpret_cast<UINT_PTR>(ShellExecuteA(nullptr, "open", kDownloadPage, nullptr, nullptr,
                                                                 SW_SHOWNORMAL));
  return started > 32;
}

[[noreturn]] void FailWithoutResources(const std::vector<std::string>& candidates) {
  AskUser(kInitCaption,
          "Could not find LUMORA Resources folder.. \nPlease download it from our website and copy it to "
          "C:\\Program Files\\LUMORA\\Resources\nI will now try to connect you to the Lumora download page\n"
          "You will need to run this program again after you finish copying the Resources..",
          "OK", "!", "");
  if (!OpenDownloadPage()) {
    AskUser(kInitCaption, std::string("Could not find Internet Explorer.. \nPlease visit ") + kDownloadSite, "OK",
            "!", "");
  }
  std::string tried;
  for (const std::string& candidate : candidates) tried += "\n  " + candidate;
  Wait(kGoodbyeMs);
  EndOnFailure("no Resources folder found; looked in:" + tried);
}

void EnterSkinFolder(std::string& skin) {
  if (EnterFolder(gs.resourcesFolder + skin + "\\")) return;
  AskUser(" ",
          "Could not find " + skin + " skin.. " + "\n" + "You could try to download it from the LUMORA website.." +
              "\n" + "Continuing with default skin..",
          "OK", "I", "");
  skin = kDefaultSkin;
  const std::string folder = gs.resourcesFolder + skin + "\\";
  if (!EnterFolder(folder)) EndOnFailure("cannot enter the skin folder " + folder);
}

}  // namespace

std::string CurrentFolder() {
  std::vector<char> buffer(MAX_PATH + 1);
  DWORD length = GetCurrentDirectoryA(static_cast<DWORD>(buffer.size()), buffer.data());
  if (length >= buffer.size()) {
    buffer.resize(length + 1);
    length = GetCurrentDirectoryA(static_cast<DWORD>(buffer.size()), buffer.data());
  }
  return WithBackslash(std::string(buffer.data(), length < buffer.size() ? length : 0));
}

void EndOnFailure(const std::string& message) {
  std::fprintf(stderr, "VorelGUI: %s\n", message.c_str());
  std::fflush(stderr);
  std::exit(1);
}

std::string GuiVersion() { return "0.6999"; }

std::string FindResourcesFolder() {
  const std::string startFolder = CurrentFolder();
  std::string first = kDefaultResources;
  gs.screensaverDelay = 300000;
  ReadEnvironment(first);
  const std::vector<std::string> candidates = Candidates(first, startFolder);
  std::string found;
  for (const std::string& candidate : candidates) {
    if (EnterFolder(candidate)) {
      found = candidate;
      break;
    }
  }
  if (found.empty()) {
    gs.resourcesFolder = candidates[1];
    FailWithoutResources(candidates);
  }
  gs.resourcesFolder = found;
  PrintCentered("Setting Enviroment to " + gs.resourcesFolder);
  if (!EnterFolder(startFolder)) EndOnFailure("cannot return to the folder " + startFolder);
  return gs.resourcesFolder;
}

std::string InitGui(const std::string& skin) {
  gs.requestedSkin = skin;
  gs.startFolder = CurrentFolder();
  FindResourcesFolder();
  if (gs.environmentSkin.empty()) gs.environmentSkin = kDefaultSkin;
  std::string chosen = skin.empty() || UpperWord(skin) == "DEFAULT" ? gs.environmentSkin : skin;
  EnterSkinFolder(chosen);
  ReadSkinColours();
  // Message boxes follow the skin: its window background, the text drawn on
  // it and its buttons.
  SetMessageBoxColours(GuiColour(colour::WINDOW_BACKGROUND), GuiColour(colour::COMMENTS), GuiColour(colour::BUTTON));
  ReadSkinMetrics();
  SetTransparentColor(MakeColor(123, 123, 0));
  LoadSkinPictures(chosen);
  CacheFrameMetrics();
  gs.pasteBuffer = PasteFromClipboard();
  return chosen;
}
