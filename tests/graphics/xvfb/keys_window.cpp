// Opens the tool's window with the backend of the environment and serves
// keys until Escape, printing what it did: F3 prints "LAYOUT <detected>";
// F6 reads a line with ReadTextLine (English layout at first) and puts it on
// the clipboard, printing "COPIED <hex bytes>"; F4 prints "PASTED <hex
// bytes>" of the clipboard's text. Between keys it keeps pumping, so the
// clipboard it owns stays readable by other programs.
#include <cstdio>
#include <string>

#include "keys.h"
#include "services.h"

namespace {

void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

std::string Hex(const std::string& bytes) {
  std::string hex;
  char pair[3];
  for (char c : bytes) {
    std::snprintf(pair, sizeof pair, "%02X", static_cast<unsigned char>(c));
    hex += pair;
  }
  return hex;
}

}  // namespace

int main() {
  OpenMainWindow("VorelPackTool", 320, 120, 0);
  SelectFont("Arial", "greek", 20, 400, 0, 0);
  SetKeyboardLayout("english");
  Say("READY");
  for (;;) {
    const std::string key = WaitKey();
    if (key == "f3") {
      Say("LAYOUT " + DetectKeyboardLayout());
    } else if (key == "f6") {
      const std::string text = ReadTextLine();
      Say((CopyToClipboard(text) ? "COPIED " : "NOT COPIED ") + Hex(text));
    } else if (key == "f4") {
      Say("PASTED " + Hex(PasteFromClipboard()));
    } else if (key == "escape") {
      break;
    }
  }
  return 0;
}
