// The framework's event pass in a real window: a text box "name" at
// (20, 40) – (300, 62) and a command button "done" at (20, 100). Prints
// "READY" once the screen is drawn, then runs passes; when "done" reads "4" it
// prints "VALUE <hex bytes of the text box>" and ends.
//   events_window          the screen above
//   events_window idle     no objects: prints "READY" and runs passes for
//                          the seconds of its second argument (default 10)
//   events_window pressed  prints "PRESSED <ms>" for every click: the time
//                          from the button-down message to the button drawn
//                          pressed; ends with "done" as above
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "graphics.h"
#include "gui.h"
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

void Idle(int seconds) {
  const DWORD end = TickCount() + static_cast<DWORD>(seconds) * 1000;
  while (static_cast<std::int32_t>(TickCount() - end) < 0) RunEventPass();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  OpenMainWindow("VorelPackTool", 400, 200, 0);
  InitGui("");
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
  while (ObjectValue("done") != "4") RunEventPass();
  Say("VALUE " + Hex(ObjectValue("name")));
  return 0;
}
