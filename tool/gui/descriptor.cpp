// Descriptor lines: a name and up to fourteen values split at "(", ")", ","
// and ".", as the environment file, the skin's colour and metrics files and
// icon objects write them; their numbers; and the text files they come in.
#include <limits>

#include "filebytes.h"
#include "gui.h"

std::array<std::string, DESCRIPTOR_FIELDS + 1> DescriptorText;
std::array<std::int32_t, DESCRIPTOR_FIELDS + 1> DescriptorNumber;

namespace {

// Text files of settings and stored tables are small; a larger file is
// read up to here and the rest treated as missing.
constexpr std::size_t kTextFileLimit = 64u << 20;

bool IsSeparator(char c) { return c == '(' || c == ')' || c == ',' || c == '.'; }

// The value of a digit in the base, or -1.
int DigitValue(char c, int base) {
  int value = -1;
  if (c >= '0' && c <= '9') value = c - '0';
  if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  return value < base ? value : -1;
}

// Decimal numbers must fit the signed range; hexadecimal and binary ones
// are bit patterns of up to 32 bits.
bool ParseDigits(const std::string& digits, int base, bool negative, std::int32_t& value) {
  if (digits.empty()) return false;
  const std::int64_t limit = base == 10 ? std::int64_t{std::numeric_limits<std::int32_t>::max()} + negative
                                        : std::int64_t{std::numeric_limits<std::uint32_t>::max()};
  std::int64_t magnitude = 0;
  for (char c : digits) {
    const int digit = DigitValue(c, base);
    if (digit < 0) return false;
    magnitude = magnitude * base + digit;
    if (magnitude > limit) return false;
  }
  const std::uint32_t bits = static_cast<std::uint32_t>(negative ? -magnitude : magnitude);
  value = static_cast<std::int32_t>(bits);
  return true;
}

}  // namespace

bool ParseInteger(const std::string& text, std::int32_t& value) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int base = 10;
  if (i < text.size() && text[i] == '$') base = 16;
  if (i < text.size() && text[i] == '%') base = 2;
  if (base != 10) ++i;
  return ParseDigits(text.substr(i), base, negative, value);
}

void ParseDescriptorLine(const std::string& line) {
  for (int k = 1; k <= DESCRIPTOR_FIELDS; ++k) {
    DescriptorText[k].clear();
    DescriptorNumber[k] = 0;
  }
  int counter = 1;
  for (char c : line) {
    if (IsSeparator(c)) {
      if (++counter > DESCRIPTOR_FIELDS) break;
    } else {
      DescriptorText[counter] += c;
    }
  }
  for (int k = 1; k <= DESCRIPTOR_FIELDS; ++k) {
    if (!ParseInteger(DescriptorText[k], DescriptorNumber[k])) DescriptorNumber[k] = 0;
  }
}

bool ReadTextLines(const std::string& path, std::vector<std::string>& lines) {
  lines.clear();
  std::vector<unsigned char> bytes;
  if (ReadFileBytes(path, bytes, kTextFileLimit) != FileRead::Ok) return false;
  std::string line;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = static_cast<char>(bytes[i]);
    if (c != '\r' && c != '\n') {
      line += c;
      continue;
    }
    if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    lines.push_back(line);
    line.clear();
  }
  if (!line.empty()) lines.push_back(line);
  return true;
}
