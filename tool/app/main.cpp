// VorelPackTool: shows whether the packer's two file types are registered
// with the shell and registers them on request, so that opening a .vrp
// archive extracts it with the packer and opening a .vrjob job runs it.
//
// It expects the packer and the two icons in the folder it is started from
// and registers them there. It refuses to register a packer that is not
// there, since every file opened through the association would then fail.
#include <cstdio>
#include <string>
#include <vector>

#include "association.h"
#include "graphics.h"
#include "gui.h"
#include "updatesite.h"

namespace {

constexpr char kCaption[] = " ";

struct Association {
  const char* extension;
  const char* verb;
  const char* description;
  const char* icon;
};

constexpr Association kAssociations[] = {
    {".vrp", "Extract", "Vorel Packed File", "vrp.ico"},
    {".vrjob", "Execute Job", "VorelPacked Job", "vrjob.ico"},
};

void Tell(const std::string& text, UINT type) { MessageBoxA(nullptr, text.c_str(), kCaption, type); }

// A file name as box text: the file calls give names in their own code page,
// which need not be the one the boxes show (on Linux names are UTF-8 while
// the texts are single-byte). Characters the box's code page lacks become '?'.
std::string FileNameAsText(const std::string& name) {
  if (name.empty()) return name;
  const UINT namesCodePage = AreFileApisANSI() ? CP_ACP : CP_OEMCP;
  const int size = static_cast<int>(name.size());
  std::vector<WCHAR> wide(name.size());
  const int units = MultiByteToWideChar(namesCodePage, 0, name.data(), size, wide.data(), size);
  std::string text(name.size() * 2, '\0');
  const int length = WideCharToMultiByte(CP_ACP, 0, wide.data(), units, &text[0], static_cast<int>(text.size()),
                                         nullptr, nullptr);
  return units > 0 && length > 0 ? text.substr(0, static_cast<std::size_t>(length)) : name;
}

// A box for something that went wrong, naming a file, also on standard error
// where a user who started the tool from a terminal looks for it; there the
// name keeps its own bytes.
void TellFailure(const std::string& before, const std::string& fileName, const std::string& after, UINT type) {
  std::fprintf(stderr, "VorelPackTool: %s%s%s\n", before.c_str(), fileName.c_str(), after.c_str());
  std::fflush(stderr);
  Tell(before + FileNameAsText(fileName) + after, type);
}

// Why a call failed, in the system's words for its error.
std::string ReasonOf(DWORD error) {
  char text[512] = "";
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                                      text, sizeof text, nullptr);
  std::string reason(text, length < sizeof text ? length : 0);
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' ')) {
    reason.pop_back();
  }
  return reason.empty() ? "Error " + std::to_string(error) : reason;
}

// A failed registration's box, whose second line names the file concerned,
// when known, and why it failed.
void TellRegistrationFailed(const std::string& extension) {
  const std::string reason = ReasonOf(GetLastError());
  const std::string file = FileOfFailedWrite();
  TellFailure("Failed creating Association " + extension + "\n", file, (file.empty() ? "" : ": ") + reason, MB_OK);
}

bool IsFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

void CreateButton(const std::string& name, const std::string& caption, std::int32_t y) {
  CreateObject(name, "buttonc", caption, "no", "", "", -1, y, -1, 0);
}

// The window frame is drawn once as the background and then taken out of
// the table, so that only its close layer and the buttons react.
void BuildScreen() {
  ClearScreen();
  ResetGui(0);
  SelectFont("arial", "greek", 15, 0, 0, 0);
  int registered = 0;
  for (const Association& association : kAssociations) registered += AssociationExists(association.extension);
  CreateObject("backwindow", "window", "VorelPack Tool ", "", "", "", 1, 1, ScreenWidth(), ScreenHeight());
  DrawAllObjects();
  DeleteObject("backwindow", "NAME");
  if (registered == 2) {
    CreateButton("dontassociate", "Associations OK", 100);
  } else {
    CreateButton("associate", "Associate VorelPack to shell", 100);
  }
  CreateButton("about", "About", ObjectY2(LastCreatedName()) + 5);
  CreateButton("exit", "Exit", ObjectY2(LastCreatedName()) + 5);
  DrawAllObjects();
}

// Runs the event loop; true when the user asks for the registration, false
// when the user ends the tool. One button is handled per pass.
bool AwaitRegistration() {
  for (;;) {
    RunEventPass();
    if (ObjectValue("about") == "4") {
      SetButtonState("about", 0);
      Tell(std::string("VorelPack Tool\nVisit ") + kUpdateSite + " for updates", MB_ICONINFORMATION);
    } else if (ObjectValue("dontassociate") == "4") {
      SetButtonState("dontassociate", 0);
      Tell("Associations already created!", MB_ICONINFORMATION);
    } else if (ObjectValue("associate") == "4") {
      return true;
    }
    if (ExitRequested()) return false;
  }
}

void Register(const std::string& startDirectory) {
  SetButtonState("associate", 0);
  const std::string packer = std::string("VorelPack") + EXECUTABLE_SUFFIX;
  const std::string program = startDirectory + packer;
  if (!IsFile(program)) {
    TellFailure("The packer was not found:\n", program,
                "\nStart VorelPackTool in the folder that holds " + packer + ".", MB_ICONEXCLAMATION);
    return;
  }
  for (const Association& association : kAssociations) {
    const std::string extension = association.extension;
    if (WriteAssociation(extension, program, association.verb, association.description,
                         startDirectory + association.icon)) {
      Tell("Created Association " + extension, MB_OK);
    } else {
      TellRegistrationFailed(extension);
    }
  }
  // Explorer shows the new types' icons and verbs only once told.
  SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
}

}  // namespace

int main() {
  const std::string startDirectory = CurrentFolder();
  OpenMainWindow("VorelPackTool", 320, 250, 0);
  SetWindowIcon(startDirectory + "vrp.ico");  // the packed files' icon, as registered for them
  InitGui("");
  for (;;) {
    BuildScreen();
    if (!AwaitRegistration()) break;
    Register(startDirectory);
  }
  CloseMainWindow();
  return 0;
}
