/*
 * Splits a line into words kept in 256 module-wide slots: slot 0 keeps the whole line, and the
 * words fill slots 1 upward. The delimiter table, the count of its entries in use and the two
 * quote characters are shared state that seperate_words reads on each call. get_memory and
 * set_memory read and write slots by index, ignoring any index outside 0 to 255. ResetWordSplitter
 * restores the start state, while default_delimeter_setup puts a blank where the start table has
 * its second '='.
 */
#include "SeperateWords.h"

#include <array>
#include <cstring>

namespace {

constexpr int32_t kSlots = 256;
constexpr std::size_t kLongestLine = 2047;

std::array<std::string, kSlots> memory_string;
char cone = '"';
char cons = '"';
std::array<char, 6> delimeters = {'\n', '=', '=', '(', ',', ')'};
// Only the first delim_cur entries count; IsDelimiter also stops at the table's six entries, so a
// larger count acts as six.
int32_t delim_cur = 6;

bool IsDelimiter(char c) {
  for (int32_t i = 0; i < delim_cur && i < static_cast<int32_t>(delimeters.size()); ++i) {
    if (delimeters[i] == c) return true;
  }
  return false;
}

}  // namespace

int32_t seperate_words(const std::string& line) {
  for (std::string& slot : memory_string) slot.clear();
  memory_string[0] = line;

  std::size_t length = std::strlen(line.c_str());  // up to the first NUL
  if (length > kLongestLine) length = kLongestLine;

  int32_t w = 1;
  bool quoted = false;
  // A word past the last slot is dropped together with the rest of the line.
  auto nextSlot = [&w]() { return ++w < kSlots; };
  // With the start table, "f(a, b)" gives f, a and " b": outside quotes a delimiter closes a word
  // only when it holds text, so a run of them makes no empty words.
  for (std::size_t i = 0; i < length; ++i) {
    char c = line[i];
    bool slotFilled = !memory_string[w].empty();
    if (!quoted && c == cone) {
      quoted = true;
      if (slotFilled && !nextSlot()) break;
    } else if (quoted && c == cons) {
      quoted = false;
      if (!nextSlot()) break;
    } else if (!quoted && IsDelimiter(c)) {
      if (slotFilled && !nextSlot()) break;
    } else {
      memory_string[w] += c;
    }
  }
  if (w >= kSlots) return kSlots - 1;
  // The last slot counts only when it holds text; for "f(a, b)" w ends at 4 with that slot empty,
  // so 3 is returned.
  return memory_string[w].empty() ? w - 1 : w;
}

std::string get_memory(int32_t slot) {
  if (slot < 0 || slot >= kSlots) return std::string();
  return memory_string[slot];
}

void set_memory(int32_t slot, const std::string& text) {
  if (slot >= 0 && slot < kSlots) memory_string[slot] = text;
}

void set_delimeter(int32_t position, char character) {
  if (position >= 0 && position < static_cast<int32_t>(delimeters.size())) {
    delimeters[position] = character;
  }
}

signed char get_delimeter(int32_t position) {
  if (position < 0 || position >= static_cast<int32_t>(delimeters.size())) return 0;
  return static_cast<signed char>(delimeters[position]);
}

void set_delimeter_num(int32_t count) { delim_cur = count; }

void default_delimeter_setup() {
  delimeters = {'\n', ' ', '=', '(', ',', ')'};
  delim_cur = 6;
  cone = '"';
  cons = '"';
}

void ResetWordSplitter() {
  for (std::string& slot : memory_string) slot.clear();
  delimeters = {'\n', '=', '=', '(', ',', ')'};
  delim_cur = 6;
  cone = '"';
  cons = '"';
}
