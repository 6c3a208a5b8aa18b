// The framework's event pass in a real window: a text box "name" at
// (20, 40) – (300, 62) and a command button "done" at (20, 100). Prints
// "READY" once the screen is drawn, then runs passes, printing "NAME <hex
// bytes>" whenever the text box's value changes; when "done" reads "4" it
// prints "VALUE <hex bytes of the text box>" and ends.
//   events_window          the screen above
//   events_window idle     no objects: prints "READY" and runs passes for
//                          the seconds of its second argument (default 10)
#include <chrono>
#include <cstdlib>
#include <string>

#include "graphics.h"
#include "gui.h"
#include "keys.h"
#include "services.h"
#include "WindowReport.h"

namespace {

using windowreport::Hex;
using windowreport::Say;

void Idle(int seconds) {
  const DWORD end = TickCount() + static_cast<DWORD>(seconds) * 1000;
  while (static_cast<std::int32_t>(TickCount() - end) < 0) RunEventPass();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  OpenMainWindow("VorelPackTool", 400, 200, 0);
  InitGui("");
  SetKeyboardLayout("english");
  ResetGui(0);
  PaintBackground(0);
  if (mode == "idle") {
    Say("READY");
    Idle(argc > 2 ? std::atoi(argv[2]) : 10);
    Say("IDLE DONE");
    return 0;
  }
  CreateObject("name", "textbox", "", "", "", "", 20, 40, 300, 0);
  CreateObject("done", "buttonc", "Done", "", "", "", 20, 100, 0, 0);
  DrawAllObjects();
  Say("READY");
  std::string shown;
  while (ObjectValue("done") != "4") {
    RunEventPass();
    if (ObjectValue("name") != shown) {
      shown = ObjectValue("name");
      Say("NAME " + Hex(shown));
    }
  }
  Say("VALUE " + Hex(ObjectValue("name")));
  return 0;
}
