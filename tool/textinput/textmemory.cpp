// The text memory: up to 1024 remembered texts that the basic editor offers
// as completions of what is being typed. Matching ignores letter case and
// Greek accents.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "filebytes.h"
#include "graphics.h"
#include "gui.h"
#include "keys.h"
#include "textinput.h"
#include "words.h"

namespace {

constexpr std::int32_t kCapacity = 1024;
constexpr std::size_t kFileNameLimit = 255;
constexpr std::int32_t kCandidateSlots = 10;

struct Memory {
  std::array<std::string, kCapacity + 1> entries;  // 1..1024
  std::int32_t count = 0;
};

Memory memory;

void Warn(const char* text) { MessageBoxA(nullptr, text, " ", MB_ICONWARNING); }

// A line break inside an entry would split it in two in the file.
std::string OneLine(std::string entry) {
  for (char& c : entry) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return entry;
}

void Save(const std::string& fileName) {
  std::string bytes = std::to_string(memory.count) + "\r\n";
  for (std::int32_t i = 1; i <= memory.count; ++i) bytes += OneLine(memory.entries[i]) + "\r\n";
  if (!WriteFileBytes(fileName.substr(0, kFileNameLimit), bytes)) Warn("Could not save Text_Memory");
}

// The count of the first line: decimal digits, then anything.
bool ReadCount(const std::string& line, std::int32_t& count) {
  std::size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  const std::size_t digits = i;
  std::int64_t value = 0;
  while (i < line.size() && line[i] >= '0' && line[i] <= '9') {
    value = std::min<std::int64_t>(value * 10 + (line[i] - '0'), kCapacity + 1);
    ++i;
  }
  if (i == digits) return false;
  count = static_cast<std::int32_t>(std::min<std::int64_t>(value, kCapacity));
  return true;
}

// Everything is read and checked before the memory changes.
void Load(const std::string& fileName) {
  std::vector<std::string> lines;
  std::int32_t count = 0;
  if (!ReadTextLines(fileName.substr(0, kFileNameLimit), lines) || lines.empty() || !ReadCount(lines[0], count) ||
      static_cast<std::size_t>(count) > lines.size() - 1) {
    Warn("Could not load Text_Memory");
    return;
  }
  Memory loaded;
  loaded.count = count;
  for (std::int32_t i = 1; i <= count; ++i) loaded.entries[i] = lines[static_cast<std::size_t>(i)];
  memory = loaded;
}

void Add(const std::string& text) {
  if (memory.count < kCapacity) ++memory.count;
  memory.entries[memory.count] = text;
}

void Clear() {
  for (std::int32_t i = 1; i <= memory.count; ++i) memory.entries[i].clear();
  memory.count = 0;
}

// Case and accents do not count when texts are matched.
char Folded(char c) { return RemoveGreekAccents(GreekUpperCase(std::string(1, c)))[0]; }

struct Candidate {
  std::string suggestion;
  std::int32_t start = 0;
};

// The rest of the entry when the typed text ends with a beginning of it of
// at least two characters; start is where in the typed text that began.
Candidate MatchEntry(const std::string& entry, const std::string& typed) {
  std::size_t next = 0;  // 0-based position in the entry to match next
  std::int32_t start = 0;
  Candidate candidate;
  for (std::size_t p = 0; p < typed.size(); ++p) {
    if (next < entry.size()) {
      if (Folded(typed[p]) != Folded(entry[next])) {
        start = 0;
        next = 0;
      } else {
        if (start == 0) start = static_cast<std::int32_t>(p + 1);
        ++next;
      }
    }
    candidate.suggestion = next >= 2 ? entry.substr(next) : "";
  }
  candidate.start = start;
  return candidate;
}

void ReportTypedOverflow() {
  for (std::int32_t i = 1; i <= memory.count; ++i) {
    if (memory.entries[i].empty()) continue;
    MessageBoxA(nullptr, "YOU HAVE DETECTED A BUG!!FAST TEXT SYSTEM - TYPED OVERFLOW", " ", MB_OK);
    Save("debug_fast.txt");
  }
}

}  // namespace

void ResetTextMemory() { memory = Memory{}; }

std::vector<std::string> TextMemoryEntries() {
  return std::vector<std::string>(memory.entries.begin() + 1, memory.entries.begin() + 1 + memory.count);
}

void TextMemory(const std::string& command, const std::string& argument) {
  const std::string word = UpperWord(command);
  if (word == "ADD") {
    Add(argument);
  } else if (word == "FREE") {
    PrintLine("Free text memory is : " + std::to_string(kCapacity - memory.count));
  } else if (word == "VIEW") {
    for (std::int32_t i = 1; i <= memory.count; ++i) PrintCentered(memory.entries[i]);
  } else if (word == "CLEAR") {
    Clear();
  } else if (word == "SAVE") {
    Save(argument);
  } else if (word == "LOAD") {
    Load(argument);
  }
}

std::string FastTextSuggestion(const std::string& typed) {
  const std::int32_t minimum = GuiSetting(5);
  if (static_cast<std::int64_t>(typed.size()) < minimum || memory.count == 0) return "";
  if (typed.empty()) {
    ReportTypedOverflow();
    return "";
  }
  std::array<Candidate, kCandidateSlots> slots;
  std::int32_t stored = 0;
  for (std::int32_t i = 1; i <= memory.count; ++i) {
    const std::string& entry = memory.entries[i];
    if (entry.empty()) continue;
    const Candidate candidate = MatchEntry(entry, typed);
    if (candidate.suggestion.empty()) continue;
    slots[static_cast<std::size_t>(std::min(stored, kCandidateSlots - 1))] = candidate;
    stored = std::min(stored + 1, kCandidateSlots);
    if (candidate.start == 1) break;
  }
  const Candidate* best = nullptr;
  for (std::int32_t s = 0; s < stored; ++s) {
    if (best == nullptr || slots[static_cast<std::size_t>(s)].start < best->start) best = &slots[static_cast<std::size_t>(s)];
  }
  return best == nullptr ? "" : best->suggestion;
}

std::string RemoveGreekAccents(const std::string& text) {
  std::string result = text;
  for (char& c : result) {
    switch (static_cast<unsigned char>(c)) {
      case 162: c = 'A'; break;
      case 184: c = '\xC5'; break;
      case 185: c = '\xC7'; break;
      case 186: c = '\xC9'; break;
      case 188: c = '\xCF'; break;
      case 190: c = '\xD5'; break;
      case 191: c = '\xD9'; break;
      default: break;
    }
  }
  return result;
}
