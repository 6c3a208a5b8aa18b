// Opens the tool's window with the backend of the environment and serves
// keys until Escape, printing what it did: F3 prints "LAYOUT <detected>";
// F6 reads a line with ReadTextLine (English layout at first) and puts it on
// the clipboard, printing "COPIED <hex bytes>"; F4 prints "PASTED <hex
// bytes>" of the clipboard's text. Between keys it keeps pumping, so the
// clipboard it owns stays readable by other programs.
#include <string>

#include "keys.h"
#include "services.h"
#include "WindowReport.h"

using windowreport::Hex;
using windowreport::Say;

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
