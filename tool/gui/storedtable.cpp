// The stored object table: the whole table written to a text file, one value
// a line (flashing), and read back into the table (deflashing).
#include "gui.h"
#include <algorithm>

#include "services.h"

namespace {

// gs is the shared guiState. Flashing reads its table, and deflashing replaces the table and
// objectCount.
GuiState& gs = guiState;

constexpr char kCaption[] = "VorelGUI Error";
// This is the one message prefix used when the file cannot be opened, cannot replace the old one,
// or cannot be read.
constexpr char kCannotOpen[] = "Error Deflashing data ";
constexpr char kOldCode[] =
    "It appears that Flash_VorelGUI runs old code.. Update to the newest VorelGUI , Incorect reading..";

void Warn(const std::string& text) { AskUser(kCaption, text, "OK", "!", ""); }

// A text on one line: a line break inside it would put every later line
// out of step.
std::string OneLine(std::string text) {
  for (char& c : text) {
    // A text like "a\r\nb" is stored as "a  b", so each text takes exactly one line.
    if (c == '\r' || c == '\n') c = ' ';
  }
  return text;
}

// The file layout is: a header of object count, texts per object and numbers per object, then each
// object's texts 1..OBJECT_TEXTS followed by its numbers 1..OBJECT_NUMBERS. Every line ends in
// CRLF. Index 0 of each array is not written.
std::string TableText() {
  std::string out = std::to_string(gs.objectCount) + "\r\n" + std::to_string(OBJECT_TEXTS) + "\r\n" +
                    std::to_string(OBJECT_NUMBERS) + "\r\n";
  // The loop is bounded by MAX_OBJECTS as well as objectCount, so it never reads past the table.
  for (std::int32_t slot = 1; slot <= gs.objectCount && slot <= MAX_OBJECTS; ++slot) {
    const GuiObject& o = gs.objects[static_cast<std::size_t>(slot)];
    for (int t = 1; t <= OBJECT_TEXTS; ++t) out += OneLine(o.texts[static_cast<std::size_t>(t)]) + "\r\n";
    for (int k = 1; k <= OBJECT_NUMBERS; ++k) out += std::to_string(o.numbers[static_cast<std::size_t>(k)]) + "\r\n";
  }
  return out;
}

bool WriteAll(HANDLE file, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD written = 0;
    // Writes go in chunks of at most 1 MiB, so the length fits a DWORD. A short write is continued
    // from where it stopped, and a write of 0 bytes counts as failure so the loop cannot spin.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 20));
    if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written == 0) return false;
    done += written;
  }
  return true;
}

// The number at the start of a line; whatever follows a blank is skipped.
bool LineNumber(const std::string& line, std::int32_t& value) {
  // Leading blanks and tabs are skipped. A blank line is not a number.
  std::size_t start = line.find_first_not_of(" \t");
  if (start == std::string::npos) return false;
  const std::size_t end = line.find_first_of(" \t", start);
  // "12 old" yields 12. Only the first word goes to ParseInteger.
  return ParseInteger(line.substr(start, end == std::string::npos ? std::string::npos : end - start), value);
}

// A table read from a file, held apart until all of it has been read.
struct StoredTable {
  std::int32_t count = 0;
  // Objects here are numbered from 0, so object i goes to slot i + 1.
  std::vector<GuiObject> objects;
};

// A reader that moves a cursor through the lines. The first failed read records why, and every
// caller stops at the first false.
class TableReader {
 public:
  explicit TableReader(const std::vector<std::string>& lines) : lines_(lines) {}

  bool Text(std::string& text) {
    if (next_ >= lines_.size()) return Fail("the file ends early");
    text = lines_[next_++];
    return true;
  }

  bool Number(std::int32_t& value) {
    if (next_ >= lines_.size()) return Fail("the file ends early");
    // The message gives the line number counted from 1. The cursor does not move past a bad line.
    if (!LineNumber(lines_[next_], value)) return Fail("line " + std::to_string(next_ + 1) + " is not a number");
    ++next_;
    return true;
  }

  // Fail always returns false, so callers can return its result directly.
  bool Fail(const std::string& reason) {
    reason_ = reason;
    return false;
  }

  const std::string& reason() const { return reason_; }

 private:
  // Only a reference is kept, so the line vector must outlive the reader. DeflashObjects keeps
  // both in the same scope.
  const std::vector<std::string>& lines_;
  std::size_t next_ = 0;
  std::string reason_;
};

bool ReadTable(TableReader& in, StoredTable& table) {
  std::int32_t texts = 0, numbers = 0;
  if (!in.Number(table.count) || !in.Number(texts) || !in.Number(numbers)) return false;
  // A file with other field counts only gets a warning. Reading goes on with this build's counts,
  // so later lines may be misread or fail.
  if (texts != OBJECT_TEXTS || numbers != OBJECT_NUMBERS) Warn(kOldCode);
  if (table.count < 0 || table.count > MAX_OBJECTS) {
    return in.Fail("it holds " + std::to_string(table.count) + " objects; the table holds 0 to " +
                   std::to_string(MAX_OBJECTS));
  }
  // The table is filled apart from gs, so a file that fails partway leaves the live table as it
  // was.
  table.objects.resize(static_cast<std::size_t>(table.count));
  for (GuiObject& o : table.objects) {
    for (int t = 1; t <= OBJECT_TEXTS; ++t) {
      if (!in.Text(o.texts[static_cast<std::size_t>(t)])) return false;
    }
    for (int k = 1; k <= OBJECT_NUMBERS; ++k) {
      if (!in.Number(o.numbers[static_cast<std::size_t>(k)])) return false;
    }
  }
  return true;
}

}  // namespace

void FlashObjects(const std::string& path) {
  // The table is written to path + ".new" and then moved over path. The old file stays whole until
  // a complete new one exists.
  const std::string temporary = path + ".new";
  HANDLE file = CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    Warn(kCannotOpen);
    return;
  }
  const bool written = WriteAll(file, TableText());
  // The handle is closed before the result is checked. A failed write or close removes the partial
  // file and ends the program.
  if (!CloseHandle(file) || !written) {
    DeleteFileA(temporary.c_str());
    EndOnFailure("cannot write the object table " + path);
  }
  // When the replacing move fails, the new file is deleted and a warning shown, and the old table
  // file remains.
  if (!MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    DeleteFileA(temporary.c_str());
    Warn(kCannotOpen);
  }
}

void DeflashObjects(const std::string& path) {
  std::vector<std::string> lines;
  if (!ReadTextLines(path, lines)) {
    Warn(kCannotOpen);
    return;
  }
  TableReader in(lines);
  StoredTable table;
  if (!ReadTable(in, table)) {
    Warn(kCannotOpen + path + "\n" + in.reason());
    return;
  }
  // Slots after the new count keep their old contents but fall outside objectCount.
  gs.objectCount = table.count;
  for (std::int32_t slot = 1; slot <= table.count; ++slot) {
    gs.objects[static_cast<std::size_t>(slot)] = table.objects[static_cast<std::size_t>(slot - 1)];
    // PaintHitMap is called for each slot right after that slot is copied in.
    PaintHitMap(slot);
  }
}
