// Arbitrary bytes as a stored object table, loaded over a table that holds
// a few objects. A file that is refused leaves the table and the hit map
// exactly as they were; a file that is taken saves and loads back to the
// same table.
#include <cstdint>
#include <string>

#include "FuzzScratch.h"
#include "GuiFuzz.h"
#include "gui.h"
#include "testapi.h"

namespace {

const char kOldCode[] =
    "It appears that Flash_VorelGUI runs old code.. Update to the newest VorelGUI , Incorect reading..";

bool Refused(const fuzzing::GuiRun& run) {
  for (const headless::MessageBoxRecord& box : run.Boxes()) {
    if (box.text != kOldCode) return true;
  }
  return false;
}

bool SameTable(const GuiState& a, const GuiState& b) {
  if (a.objectCount != b.objectCount) return false;
  for (int i = 1; i <= MAX_OBJECTS; ++i) {
    if (a.objects[i].texts != b.objects[i].texts || a.objects[i].numbers != b.objects[i].numbers) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzing::GuiRun run;
  const std::filesystem::path& root = run.root();
  CreateObject("main", "WINDOW", "Title", "", "", "", 5, 5, 300, 200);
  CreateObject("ok", "BUTTONC", "OK", "main", "", "", 20, 40, 0, 0);
  CreateObject("name", "TEXTBOX", "text", "main", "", "TYPE", 20, 80, 200, 0);
  fuzzing::WriteBytes(root / "table.dat", data, size);
  static GuiState before;
  before = guiState;
  DeflashObjects("table.dat");
  if (Refused(run)) {
    if (!SameTable(guiState, before) || guiState.hitMap != before.hitMap) fuzzing::Fail("a refused file changed the table");
    return 0;
  }
  if (guiState.objectCount < 0 || guiState.objectCount > MAX_OBJECTS) fuzzing::Fail("object count out of range");
  static GuiState loaded;
  loaded = guiState;
  FlashObjects("again.dat");
  DeflashObjects("again.dat");
  if (!SameTable(guiState, loaded)) fuzzing::Fail("a saved table loads back differently");
  return 0;
}
