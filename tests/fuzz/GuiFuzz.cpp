/*
 * GuiRun sets up each fuzz run. The statics choose the headless backend and open the window once
 * per process. Every run then resets the GUI state and cursor, notes how many message boxes exist,
 * and moves into the emptied scratch folder. Boxes later skips that many boxes.
 */
#include "GuiFuzz.h"

#include <cstdlib>

#include "FuzzScratch.h"
#include "graphics.h"
#include "gui.h"
#include "store.h"
#include "testapi.h"

namespace fuzzing {

GuiRun::GuiRun() : previous_(std::filesystem::current_path()) {
  // This must come before the static below, since opening the window uses the chosen backend.
  static const bool chosen = setenv("VORELPACK_BACKEND", "headless", 1) == 0;
  if (!chosen) Fail("cannot choose the headless backend");
  // One window for the whole process: opening it loads the fonts.
  static const bool opened = (headless::Reset(), ResetWindowState(), OpenMainWindow("fuzz", 320, 250, 0));
  if (!opened) Fail("cannot open the headless window");
  ResetGuiState();
  SetTextCursor(0, 0);
  boxesBefore_ = headless::MessageBoxes().size();
  // The folder is emptied before entering it, so each run starts with no files from the last.
  EmptyFolder(root());
  std::filesystem::current_path(root());
}

GuiRun::~GuiRun() { std::filesystem::current_path(previous_); }

const std::filesystem::path& GuiRun::root() const { return ScratchRoot(); }

std::vector<headless::MessageBoxRecord> GuiRun::Boxes() const {
  const auto& all = headless::MessageBoxes();
  // If three boxes existed at construction, the first three records are skipped.
  return {all.begin() + static_cast<std::ptrdiff_t>(boxesBefore_), all.end()};
}

}  // namespace fuzzing
