// Arbitrary bytes as a text memory file, loaded over a memory of a few
// texts; the first byte chooses a typed text from the rest, to complete
// against whatever was loaded. A refused file leaves the memory as it was
// and says so once; a taken one holds at most 1024 entries, each a line of
// the file, and saves and loads back to the same entries. A completion is
// always the rest of a remembered text.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzScratch.h"
#include "GuiFuzz.h"
#include "textinput.h"

namespace {

std::vector<std::string> Loaded(const std::string& file) {
  TextMemory("LOAD", file);
  return TextMemoryEntries();
}

void CheckTaken(const std::vector<std::string>& entries, const std::string& bytes) {
  if (entries.size() > 1024) fuzzing::Fail("more than 1024 entries");
  for (const std::string& entry : entries) {
    if (entry.find_first_of("\r\n") != std::string::npos) fuzzing::Fail("an entry holds a line break");
    if (bytes.find(entry) == std::string::npos) fuzzing::Fail("an entry that is not in the file");
  }
  TextMemory("SAVE", "again.txt");
  TextMemory("CLEAR", "");
  if (Loaded("again.txt") != entries) fuzzing::Fail("saved and loaded back differently");
}

void CheckSuggestion(const std::string& typed, const std::vector<std::string>& entries) {
  const std::string suggestion = FastTextSuggestion(typed);
  if (suggestion.empty()) return;
  for (const std::string& entry : entries) {
    if (entry.size() > suggestion.size() &&
        entry.compare(entry.size() - suggestion.size(), suggestion.size(), suggestion) == 0) {
      return;
    }
  }
  fuzzing::Fail("a suggestion that ends no entry");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const fuzzing::GuiRun run;
  ResetTextMemory();
  const std::vector<std::string> before = {"kept", "\xC1\xE8\xDE\xED\xE1", ""};
  for (const std::string& text : before) TextMemory("ADD", text);
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  fuzzing::WriteBytes(run.root() / "memory.txt", data + 1, size - 1);

  const std::vector<std::string> entries = Loaded("memory.txt");
  const auto boxes = run.Boxes();
  if (!boxes.empty()) {
    if (boxes.size() != 1 || boxes[0].text != "Could not load Text_Memory") fuzzing::Fail("unexpected box");
    if (entries != before) fuzzing::Fail("a refused file changed the memory");
  } else {
    CheckTaken(entries, bytes);
  }
  const std::size_t start = data[0] % (bytes.size() + 1);
  CheckSuggestion(bytes.substr(start, 40), TextMemoryEntries());
  ResetTextMemory();
  return 0;
}
