// The framework's small services: cursor files by name, the settings, the
// paste buffer, a file test, the sound codec check and the session log.
#include <array>
#include <cstdlib>

#include "filebytes.h"
#include "gui.h"
#include "keys.h"
#include "services.h"
#include "words.h"

namespace {

// The one shared record under a short name; every function in this file reads or changes it.
GuiState& gs = guiState;

struct CursorEntry {
  const char* name;
  const char* file;
};

// Cursor words a caller may give, matched after UpperWord. ARROW and NORMAL both lead to the same
// file.
constexpr std::array<CursorEntry, 14> kCursors{{
    {"ARROW", "Arrow.cur"},     {"NORMAL", "Arrow.cur"},   {"WAIT", "Wait.cur"},     {"FORWARD", "Forward.cur"},
    {"RIGHT", "Right.cur"},     {"LEFT", "Left.cur"},      {"DOWN", "Down.cur"},     {"UP", "Up.cur"},
    {"SELECT", "Select.cur"},   {"TYPE", "Type.cur"},      {"MAGNIFY", "Magnify.cur"}, {"USE", "Use.cur"},
    {"PICK", "Pick.cur"},       {"RING", "Ring.cur"},
}};

constexpr char kSessionLog[] = "VorelGUI_stats.dat";
constexpr char kCodecFile[] = "\\L3codeca.acm";

}  // namespace

// A known word, in any case, becomes a path under the resources folder's Pointers subfolder, so
// "wait" gives resourcesFolder + "Pointers\Wait.cur"; any other text comes back unchanged, so a
// caller may pass a file path directly.
std::string CursorFile(const std::string& name) {
  const std::string upper = UpperWord(name);
  for (const CursorEntry& entry : kCursors) {
    if (upper == entry.name) return gs.resourcesFolder + "Pointers\\" + entry.file;
  }
  return name;
}

// Records the resolved path without changing the shown cursor, so a later UseCursorFile with the
// same path does nothing.
std::string RememberCursor(const std::string& name) {
  gs.currentCursorFile = CursorFile(name);
  return gs.currentCursorFile;
}

void UseCursorFile(const std::string& path) {
  if (path == gs.currentCursorFile) return;
  gs.currentCursorFile = path;
  SetMouseCursor(path);
}

// Numbers 1 to 5 read the settings array, whose entry 0 is never used; 6 and 7 give the pointer
// position; anything else gives 0.
std::int32_t GuiSetting(std::int32_t n) {
  if (n >= 1 && n <= 5) return gs.settings[static_cast<std::size_t>(n)];
  if (n == 6) return gs.pointerX;
  if (n == 7) return gs.pointerY;
  return 0;
}

// Same numbering as GuiSetting; any other number is ignored.
void SetGuiSetting(std::int32_t n, std::int32_t value) {
  if (n >= 1 && n <= 5) gs.settings[static_cast<std::size_t>(n)] = value;
  if (n == 6) gs.pointerX = value;
  if (n == 7) gs.pointerY = value;
}

std::string PasteBuffer() { return gs.pasteBuffer; }
void SetPasteBuffer(const std::string& text) { gs.pasteBuffer = text; }
bool CopyPasteBufferToClipboard() { return CopyToClipboard(gs.pasteBuffer); }

// The test opens the file for reading, so a file that exists but cannot be opened that way counts
// as missing.
bool FileExists(const std::string& path) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

void CheckMp3Codec() {
  char folder[MAX_PATH + 1] = "";
  const UINT length = GetSystemDirectoryA(folder, MAX_PATH);
  // GetSystemDirectoryA returns the count copied, or the size needed when the buffer is too small;
  // a count past MAX_PATH is taken as empty so the string never reads past the buffer.
  if (FileExists(std::string(folder, length <= MAX_PATH ? length : 0) + kCodecFile)) return;
  const std::string answer = AskUser("Your computer doesn`t have a required sound codec",
                                     "Whould you like to install the Advanced Fraunhofer codec to be able to hear music",
                                     "YES/NO", "?", "");
  if (answer != "yes") return;
  // After starting the installer, the program ends with status 0 and does not return to the
  // caller.
  RunProgram(gs.resourcesFolder + "l3codecx.exe", "normal");
  std::exit(0);
}

void WriteSessionLog() {
  const std::string lines = "VorelGUI SESSION START " + GuiVersion() + "------------------\r\n" +
                            "SESSION END---------------------------------\r\n";
  // Both lines go out in one append; a failed write ends the program with the full path in the
  // message.
  if (!AppendFileBytes(kSessionLog, lines)) EndOnFailure("cannot write the session log " + CurrentFolder() + kSessionLog);
}
