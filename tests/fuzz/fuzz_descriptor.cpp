// Arbitrary bytes as the files of descriptor lines: the first byte chooses
// the environment file, the skin's colours or metrics file, or an icon's
// value; the rest is the file. Whatever they say, the readers keep to their
// tables, the label colour stays, the search ends in a candidate folder and
// back in the start folder, and every field is a part of its line.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzScratch.h"
#include "GuiFuzz.h"
#include "gui.h"

namespace {

void CheckFieldsOf(const std::string& line) {
  ParseDescriptorLine(line);
  std::size_t total = 0;
  for (int k = 1; k <= DESCRIPTOR_FIELDS; ++k) {
    total += DescriptorText[k].size();
    std::int32_t value = 0;
    const bool number = ParseInteger(DescriptorText[k], value);
    if (DescriptorNumber[k] != (number ? value : 0)) fuzzing::Fail("field number differs from its text");
  }
  if (total > line.size()) fuzzing::Fail("fields longer than their line");
}

void ReadEnvironment(const std::filesystem::path& root) {
  std::filesystem::create_directory(root / "Resources");
  const std::string start = CurrentFolder();
  const std::string found = FindResourcesFolder();
  if (CurrentFolder() != start) fuzzing::Fail("the search did not return to the start folder");
  if (found.empty()) fuzzing::Fail("no resources folder");
}

void ReadColours() {
  guiState.colours[colour::LABEL] = RGB(1, 2, 3);
  ReadSkinColours();
  if (GuiColour(colour::LABEL) != RGB(1, 2, 3)) fuzzing::Fail("the colours file changed the label colour");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const fuzzing::GuiRun run;
  const std::filesystem::path& root = run.root();
  const std::string file(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0] % 4) {
    case 0:
      fuzzing::WriteBytes(root / "enviroment.nfo", data + 1, size - 1);
      ReadEnvironment(root);
      break;
    case 1:
      fuzzing::WriteBytes(root / "colours.dat", data + 1, size - 1);
      ReadColours();
      break;
    case 2:
      fuzzing::WriteBytes(root / "metrics.dat", data + 1, size - 1);
      ReadSkinMetrics();
      break;
    default:
      CreateObject("icon", "ICON", file, "", "", "", 1, 1, 0, 0);
      if (guiState.objectCount != 1) fuzzing::Fail("the icon was not created");
      break;
  }
  static const char* const files[] = {"enviroment.nfo", "colours.dat", "metrics.dat"};
  std::vector<std::string> lines;
  if (data[0] % 4 != 3 && ReadTextLines(files[data[0] % 4], lines)) {
    for (const std::string& line : lines) CheckFieldsOf(line);
  }
  CheckFieldsOf(file);
  return 0;
}
