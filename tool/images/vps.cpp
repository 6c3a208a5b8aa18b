// The .vps reader. The whole file is read into memory first and then
// scanned; the only failures (a file that cannot be read, an unknown id, a
// full directory) are known before the body paints anything, and a body cut
// short registers what it painted, as the format has it. Every painted
// position is clipped to the canvas, and sizes that would carry the picture's
// rectangle past 32 bits are ignored.
#include "vps.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "filebytes.h"
#include "graphics.h"

namespace {

ImageStore& st = imageStore;

constexpr int kEnd = -1;   // the end of the file
constexpr int kNone = -2;  // no character pending
constexpr std::int64_t kMax32 = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kMin32 = std::numeric_limits<std::int32_t>::min();

// The file being read.
struct OpenVps {
  const unsigned char* at = nullptr;
  const unsigned char* end = nullptr;
  int Next() { return at < end ? *at++ : kEnd; }
  bool AtEnd() const { return at >= end; }
};
OpenVps file;
std::string command;  // the command text being read, kept to reuse its room

bool Fits32(std::int64_t value) { return value >= kMin32 && value <= kMax32; }

// A signed decimal integer of 32 bits, or 0 for any other text.
std::int32_t NumberOf(const std::string& text) {
  std::size_t i = 0;
  bool negative = false;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    i = 1;
  }
  if (i == text.size()) return 0;
  std::int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return 0;
    value = value * 10 + (text[i] - '0');
    if (value > kMax32 + 1) return 0;
  }
  if (negative) value = -value;
  return Fits32(value) ? static_cast<std::int32_t>(value) : 0;
}

bool IsDelimiter(char c) { return c == '(' || c == ',' || c == '.' || c == ')'; }

// SplitCommand of the text of n characters at text.
void SplitSpan(const char* text, std::size_t n, TokenTable& table) {
  std::size_t k = 1;
  const char* start = text;
  const char* end = text + n;
  for (const char* p = text; k <= TOKEN_COUNT; ++p) {
    if (p < end && !IsDelimiter(*p)) continue;
    table.texts[k].assign(start, static_cast<std::size_t>(p - start));
    table.values[k] = NumberOf(table.texts[k]);
    start = p + 1;
    ++k;
    if (p == end) break;
  }
  for (; k <= TOKEN_COUNT; ++k) {
    table.texts[k].clear();
    table.values[k] = 0;
  }
}

std::int32_t Value(std::int32_t k) { return st.Tokens.values[static_cast<std::size_t>(k)]; }

void PaintPixel(std::int64_t x, std::int64_t y) {
  std::int64_t sx = st.OriginX + x;
  std::int64_t sy = st.OriginY + y;
  if (InCanvas(sx, sy)) st.pixels[CanvasIndex(sx, sy)] = st.CurrentColor;
}

void FillBackground() {
  std::int64_t x1 = std::max<std::int64_t>(std::int64_t{st.OriginX} + 1, 1);
  std::int64_t x2 = std::min<std::int64_t>(std::int64_t{st.OriginX} + st.Settings[1], STORE_COLUMNS);
  std::int64_t y1 = std::max<std::int64_t>(std::int64_t{st.OriginY} + 1, 1);
  std::int64_t y2 = std::min<std::int64_t>(std::int64_t{st.OriginY} + st.Settings[2], STORE_ROWS);
  if (y1 > y2) return;
  for (std::int64_t x = x1; x <= x2; ++x) {
    COLORREF* column = &st.pixels[CanvasIndex(x, 1)];
    std::fill(column + (y1 - 1), column + y2, static_cast<COLORREF>(st.Settings[3]));
  }
}

// True when the text is the upper-case word in any letter case.
bool IsWord(const std::string& text, const char* word) {
  std::size_t i = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (word[i] == '\0' || c != word[i]) return false;
  }
  return word[i] == '\0';
}

// Acts on the command in the token table; bracket pixel commands only in the
// "vps" dialect.
void ActOnCommand(bool pixelCommands) {
  const std::string& name = st.Tokens.texts[1];
  if (pixelCommands && IsWord(name, "P")) {
    PaintPixel(Value(2), Value(3));
  } else if (pixelCommands && IsWord(name, "C")) {
    st.CurrentColor = MakeColor(Value(2), Value(3), Value(4));
  } else if (IsWord(name, "LENGTH")) {
    if (Fits32(std::int64_t{st.OriginX} + Value(2))) st.Settings[1] = Value(2);
  } else if (IsWord(name, "WIDTH")) {
    if (Fits32(std::int64_t{st.OriginY} + Value(2))) {
      st.Settings[2] = Value(2);
      FillBackground();
    }
  } else if (IsWord(name, "BK")) {
    st.Settings[3] = static_cast<std::int32_t>(MakeColor(Value(2), Value(3), Value(4)));
  }
}

void AppendToCommand(int c) {
  if (command.size() < VPS_COMMAND_LIMIT) command.push_back(static_cast<char>(c));
}

void SetValue(std::int32_t k, std::int32_t value) {
  if (k <= TOKEN_COUNT) st.Tokens.values[static_cast<std::size_t>(k)] = value;
}

bool EndsNumbers(int c, bool rawCoordinates) { return c == 'c' || c == 'p' || (rawCoordinates && c == 'i'); }

// The numbers of a packed "c" or "p" command into values 2, 3, …: digits
// only, "," between them, any other character skipped. Sets pending to the
// letter that starts the next command; answers true when the picture ends.
bool ReadNumbers(std::int32_t count, bool rawCoordinates, int& pending) {
  for (std::int32_t k = 2; k < 2 + count; ++k) SetValue(k, 0);
  std::int32_t k = 2;
  std::int64_t number = 0;
  bool ended = false;
  for (;;) {
    int c = file.Next();
    if (c >= '0' && c <= '9') {
      if (number <= kMax32) number = number * 10 + (c - '0');
    } else if (c == ',') {
      SetValue(k++, number <= kMax32 ? static_cast<std::int32_t>(number) : 0);
      number = 0;
      k = std::min(k, TOKEN_COUNT + 1);
    } else if (EndsNumbers(c, rawCoordinates)) {
      pending = c;
      break;
    } else if (c == '}' || c == kEnd) {
      ended = true;
      break;
    }
  }
  SetValue(k, number <= kMax32 ? static_cast<std::int32_t>(number) : 0);
  return ended;
}

// A packed "i" command: each coordinate is the sum of its bytes' codes. A
// sum past 32 bits paints nothing.
bool ReadRawCoordinates(int& pending) {
  std::int64_t sums[2] = {0, 0};
  std::int32_t k = 0;
  bool ended = false;
  for (;;) {
    int c = file.Next();
    if (c == ',') {
      ++k;
    } else if (EndsNumbers(c, true)) {
      pending = c;
      break;
    } else if (c == '}' || c == kEnd) {
      ended = true;
      break;
    } else if (k < 2 && sums[k] <= kMax32) {
      sums[k] += c;
    }
  }
  SetValue(2, sums[0] <= kMax32 ? static_cast<std::int32_t>(sums[0]) : 0);
  SetValue(3, sums[1] <= kMax32 ? static_cast<std::int32_t>(sums[1]) : 0);
  if (sums[0] <= kMax32 && sums[1] <= kMax32) PaintPixel(sums[0], sums[1]);
  return ended;
}

// The bracket header of "vps1" and "vps2", up to "&"; false when the file
// ends first.
bool ReadPackedHeader() {
  for (;;) {
    int c = file.Next();
    if (c == kEnd) return false;
    if (c == '&') return true;
    if (c != '[') continue;
    command.clear();
    do {
      c = file.Next();
      if (c != kEnd) AppendToCommand(c);
    } while (c != ']' && c != kEnd);
    SplitCommand(command);
    ActOnCommand(false);
    if (c == kEnd) return false;
  }
}

void ReadPacked(bool rawCoordinates) {
  if (!ReadPackedHeader()) return;
  int pending = kNone;
  bool ended = false;
  while (!ended) {
    int c = pending != kNone ? pending : file.Next();
    pending = kNone;
    if (c == 'c') {
      ended = ReadNumbers(3, rawCoordinates, pending);
      st.CurrentColor = MakeColor(Value(2), Value(3), Value(4));
    } else if (c == 'p') {
      ended = ReadNumbers(2, rawCoordinates, pending);
      PaintPixel(Value(2), Value(3));
    } else if (c == 'i' && rawCoordinates) {
      ended = ReadRawCoordinates(pending);
    } else {
      ended = c == '}' || c == kEnd;
    }
  }
}

// Reads up to the character that ends a header field; false at the end of
// the file. Keeps at most limit characters of the field in text.
bool ReadHeaderField(int stop, std::string& text, std::size_t limit) {
  for (;;) {
    int c = file.Next();
    if (c == kEnd) return false;
    if (c == stop) return true;
    if (text.size() < limit) text.push_back(static_cast<char>(c));
  }
}

enum class Scan { NoId, Id };

// The characters before the body: whatever stands before "*", then the id
// header. NoId when "}" or the end of the file comes first.
Scan ScanForId(std::string& id) {
  for (;;) {
    int c = file.Next();
    if (c == kEnd || c == '}') return Scan::NoId;
    if (c != '*') continue;
    std::string ignored;
    if (!ReadHeaderField('=', ignored, 0)) return Scan::NoId;
    return ReadHeaderField('*', id, VPS_ID_LIMIT) ? Scan::Id : Scan::NoId;
  }
}


std::string CurrentDirectory() {
  std::vector<char> buffer(MAX_PATH + 1);
  DWORD length = GetCurrentDirectoryA(static_cast<DWORD>(buffer.size()), buffer.data());
  if (length >= buffer.size()) {
    buffer.resize(length + 1);
    length = GetCurrentDirectoryA(static_cast<DWORD>(buffer.size()), buffer.data());
  }
  return std::string(buffer.data(), std::min<std::size_t>(length, buffer.size()));
}

}  // namespace

void SplitCommandInto(const std::string& text, TokenTable& table) { SplitSpan(text.data(), text.size(), table); }

void SplitCommand(const std::string& text) { SplitCommandInto(text, st.Tokens); }

void ReadVpsText() {
  bool done = false;
  while (!done) {
    // The command is what follows the last "[" before "]" or "}".
    const unsigned char* start = file.at;
    const unsigned char* p = file.at;
    while (p < file.end && *p != ']' && *p != '}') {
      if (*p == '[') start = p + 1;
      ++p;
    }
    done = p == file.end || *p == '}';
    file.at = p < file.end ? p + 1 : p;
    SplitSpan(reinterpret_cast<const char*>(start),
              std::min<std::size_t>(static_cast<std::size_t>(p - start), VPS_COMMAND_LIMIT), st.Tokens);
    ActOnCommand(true);
    if (file.AtEnd()) done = true;
  }
}

void ReadVps1() { ReadPacked(false); }
void ReadVps2() { ReadPacked(true); }

void LoadVpsBytes(const std::string& name, const unsigned char* data, std::size_t size) {
  file = OpenVps{data, data + size};
  std::string id;
  if (ScanForId(id) == Scan::Id) {
    if (id != "vps" && id != "vps1" && id != "vps2") {
      ShowImageMessage("Error", "Could not open file " + name + ".vps,it contains an invalid id");
      return;
    }
    if (RefuseWhenDirectoryFull(name)) return;
    if (id == "vps") ReadVpsText();
    if (id == "vps1") ReadVps1();
    if (id == "vps2") ReadVps2();
  }
  file = OpenVps();
  RegisterAtLoadOrigin(name, st.Settings[1], st.Settings[2]);
}

void LoadVps(const std::string& name) {
  std::string directory = CurrentDirectory();
  std::string path = directory;
  if (path.empty() || path.back() != '\\') path += "\\";
  path += name + ".vps";
  std::vector<unsigned char> bytes;
  if (ReadFileBytes(path, bytes, std::numeric_limits<std::size_t>::max()) != FileRead::Ok) {
    ShowImageMessage("Error", "Could not open file " + name + ".vps");
    return;
  }
  LoadVpsBytes(name, bytes.data(), bytes.size());
}
