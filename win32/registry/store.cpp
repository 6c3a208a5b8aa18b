/*
 * Reads and writes the registry's text export of keys below the classes root, and holds them in a
 * Store whose maps order names without regard to ASCII case. Parse turns the file's bytes into
 * UTF-8 text and splits it into lines. ParseLines checks every line's encoding first, then walks
 * the sections and values, adding each section's key and its parents through AddKey. Values other
 * than texts are only checked here and kept as spelled; DecodeTyped turns that spelling into a
 * type and bytes on demand. Format writes the maps back in the same syntax, and NameLess's order
 * puts each key's subkeys directly after it, which EraseKey depends on.
 */
#include "store.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace win32::registry {

namespace {

const char kHeader[] = "Windows Registry Editor Version 5.00";
const char kRoot[] = "HKEY_CLASSES_ROOT";
const std::size_t kMaxNameLength = 255;

// Gives the byte NameLess compares: '\' becomes 0, so it sorts below every other byte, and ASCII
// capitals fold to lower case, so 'B' and 'b' both give 'b'. Bytes of multibyte UTF-8 are compared
// unchanged.
unsigned char Folded(char c) {
  if (c == '\\') return 0;
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c - 'A' + 'a');
  return static_cast<unsigned char>(c);
}

bool IsValidName(const std::string& name) {
  // The length limit counts bytes, not characters: 128 two-byte characters (256 bytes) are
  // refused.
  if (name.empty() || name == "." || name == ".." || name.size() > kMaxNameLength) return false;
  for (char c : name) {
    unsigned char byte = static_cast<unsigned char>(c);
    // Every byte of a multibyte UTF-8 sequence is 0x80 or above, so it passes here; IsValidUtf8
    // checks those sequences.
    if (byte < 0x20 || byte == 0x7F || c == '[' || c == ']') return false;
  }
  return true;
}

bool IsValidUtf8(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size()) {
    unsigned char lead = static_cast<unsigned char>(text[i]);
    // The lead byte gives the sequence length: 0xxxxxxx gives 1, 110xxxxx gives 2, 1110xxxx gives
    // 3 and 11110xxx gives 4. A continuation byte, or any byte from 0xF8 up, gives 0 and is
    // refused. For example, 0xC3 >> 5 is 6, so the length is 2.
    std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    // The mask keeps the lead byte's payload bits. For length 2 it is 0x7F >> 2 = 0x1F (five
    // bits), for length 3 it is 0x0F, and for length 4 it is 0x07.
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      unsigned char next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    static const char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // Refuses overlong forms, code points above U+10FFFF and surrogates. For example, C0 80
    // decodes to 0, which is below kSmallest[2] = 0x80.
    if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

// Escapes only '\' and '"', so a\b is written as "a\\b". Line breaks pass through unescaped, which
// is why IsValidText keeps them out of names and texts.
std::string Quoted(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '\\' || c == '"') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

// Reads a quoted text starting at line[at]; at ends past the closing quote.
bool ReadQuoted(const std::string& line, std::size_t& at, std::string& text) {
  if (at >= line.size() || line[at] != '"') return false;
  for (++at; at < line.size(); ++at) {
    char c = line[at];
    if (c == '"') {
      ++at;
      return true;
    }
    if (c == '\\') {
      if (++at == line.size() || (line[at] != '\\' && line[at] != '"')) return false;
      c = line[at];
    }
    text += c;
  }
  return false;
}

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A line that ends in '\' (blanks after it allowed) continues on the next.
bool Continues(const std::string& line) {
  std::size_t end = line.find_last_not_of(" \t");
  return end != std::string::npos && line[end] == '\\';
}

// "hex:" or "hex(N):" at the start of data; at ends past the ':'.
bool ReadHexKind(const std::string& data, std::size_t& at) {
  // "hex(2):41" leaves at at 7, and "hex:41" leaves it at 4.
  if (data.compare(0, 4, "hex:") == 0) {
    at = 4;
    return true;
  }
  if (data.compare(0, 4, "hex(") != 0) return false;
  std::size_t digits = 4;
  while (digits < data.size() && IsHexDigit(data[digits])) ++digits;
  // Accepts between one and eight hex digits of type (indexes 4 to 11), and they must be followed
  // directly by "):".
  if (digits == 4 || digits > 12 || data.compare(digits, 2, "):") != 0) return false;
  at = digits + 2;
  return true;
}

// The bytes of a hex value's list: pairs of hex digits separated by commas,
// as the registry editor writes them, where a line that ends in '\' goes on
// after the blanks that start the next.
bool HexBytes(const std::string& list, std::string* bytes) {
  // First joins the lines into one list. Every line but the last must end in '\', and every line
  // after the first loses its leading blanks. The list is then read in steps of three characters.
  std::string joined;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = list.find('\n', start);
    std::string part = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // For a line that is all blanks, find_first_not_of gives npos; min turns that into the line's
    // length, so the whole line is erased.
    if (start > 0) part.erase(0, std::min(part.size(), part.find_first_not_of(" \t")));
    if (end == std::string::npos) {
      if (Continues(part)) return false;
      joined += part;
      break;
    }
    if (!Continues(part)) return false;
    // Cuts at the index of the '\', which drops it and the blanks after it but keeps any blanks
    // before it. "41,00,\" followed by "  42" joins to "41,00,42".
    joined += part.substr(0, part.find_last_not_of(" \t"));  // without the '\'
    start = end + 1;
  }
  // The list must be exactly "hh,hh,...,hh". A trailing comma fails because at + 3 equals the
  // size, and "41,0" fails at at = 3 because 5 > 4. An empty list succeeds with no bytes.
  for (std::size_t at = 0; at < joined.size(); at += 3) {
    if (at + 2 > joined.size() || !IsHexDigit(joined[at]) || !IsHexDigit(joined[at + 1])) return false;
    if (at + 2 < joined.size() && (joined[at + 2] != ',' || at + 3 == joined.size())) return false;
    // bytes is null when the list is only being checked, as IsTypedData does.
    if (bytes != nullptr) *bytes += static_cast<char>(std::stoi(joined.substr(at, 2), nullptr, 16));
  }
  return true;
}

// Data of another kind than text, its continued lines included: "dword:"
// and eight hex digits at most, or a hex list.
bool IsTypedData(const std::string& data) {
  // A dword never gathers continued lines (see ReadValue), so a dword line ending in '\' fails the
  // digit check.
  if (data.compare(0, 6, "dword:") == 0) {
    std::size_t digits = data.size() - 6;
    if (digits == 0 || digits > 8) return false;
    for (std::size_t i = 6; i < data.size(); ++i) {
      if (!IsHexDigit(data[i])) return false;
    }
    return true;
  }
  std::size_t at = 0;
  return ReadHexKind(data, at) && HexBytes(data.substr(at), nullptr);
}

// Reads the value that starts at lines[i], and its continued lines, which i
// is moved past. False, with why, when it cannot be read.
bool ReadValue(const std::vector<std::string>& lines, std::size_t& i, std::string& name, Value& value,
               std::string& why) {
  // why is set before any check, so every early false carries a reason; later steps overwrite it
  // with a more specific one. '@' marks the default value and leaves name empty.
  const std::string& line = lines[i];
  why = "a value that cannot be read";
  std::size_t at = 0;
  if (!line.empty() && line[0] == '@') {
    at = 1;
  } else if (!ReadQuoted(line, at, name)) {
    return false;
  }
  if (at >= line.size() || line[at] != '=' || !IsValidText(name)) return false;
  ++at;
  if (at < line.size() && line[at] == '"') {
    // The closing quote must end the line; anything after it fails the read.
    return ReadQuoted(line, at, value.text) && at == line.size() && IsValidText(value.text);
  }
  if (line.compare(at, std::string::npos, "-") == 0) {
    why = "a value deletion, which a store cannot keep";
    return false;
  }
  value.typed = line.substr(at);
  // Continued lines are kept with "\n" between them and their leading blanks intact, because
  // HexBytes splits on "\n" and strips those blanks itself. i is left on the last line used, so
  // the caller's ++i steps past it.
  while (Continues(lines[i]) && value.typed.compare(0, 6, "dword:") != 0) {
    if (++i == lines.size()) {
      why = "a continued value whose next line is missing";
      return false;
    }
    value.typed += "\n" + lines[i];
  }
  return IsTypedData(value.typed);
}

// "[HKEY_CLASSES_ROOT\path]" to path.
bool ReadSection(const std::string& line, std::string& path, std::string& why) {
  // The prefix is compared with SameName, so the root's case is ignored: "[hkey_classes_root\a]"
  // is read as key a.
  std::string prefix = std::string("[") + kRoot + "\\";
  why = line.compare(0, 2, "[-") == 0 ? std::string("a key deletion, which a store cannot keep")
                                      : std::string("a key outside ") + kRoot;
  // "[HKEY_CLASSES_ROOT]" alone fails here, because its ']' differs from the '\' that the prefix
  // requires at that place.
  if (line.size() < prefix.size() || !SameName(line.substr(0, prefix.size()), prefix)) return false;
  why = "a key name that cannot be kept";
  if (line.back() != ']') return false;
  // "[HKEY_CLASSES_ROOT\]" gives an empty path, which IsValidKeyPath refuses.
  path = line.substr(prefix.size(), line.size() - prefix.size() - 1);
  return IsValidKeyPath(path);
}

// The lines of text, without their ends; a last line break ends the last
// line rather than starting another.
std::vector<std::string> Lines(const std::string& text) {
  // Starts with one empty line, so empty text (a file that holds only a byte-order mark) gives a
  // single empty line, which then fails the header check.
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      // Only a CR directly before an LF is dropped: "a\r\nb\n" gives {"a", "b"}.
      if (!lines.back().empty() && lines.back().back() == '\r') lines.back().pop_back();
      if (i + 1 < text.size()) lines.emplace_back();
    } else {
      lines.back() += text[i];
    }
  }
  return lines;
}

// The first loop checks the encoding of all lines, so a zero byte or a bad byte is reported on its
// own line even when a syntax error comes earlier.
bool ParseLines(const std::vector<std::string>& lines, Store& store, std::string& why, std::size_t& lineNumber) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    lineNumber = i + 1;
    if (lines[i].find('\0') != std::string::npos) {
      why = "a zero byte";
      return false;
    }
    if (!IsValidUtf8(lines[i])) {
      why = "not UTF-8 text";
      return false;
    }
  }
  lineNumber = 1;
  if (lines[0] != kHeader) {
    why = std::string("no \"") + kHeader + "\" at the start";
    return false;
  }
  std::string current;
  bool inSection = false;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    lineNumber = i + 1;
    const std::string& line = lines[i];
    // Only a ';' in the first column starts a comment. An indented one is read as a value and
    // fails.
    if (line.find_first_not_of(" \t") == std::string::npos || line[0] == ';') continue;
    std::string path, name;
    Value value;
    if (line[0] == '[') {
      if (!ReadSection(line, path, why)) return false;
      // AddKey answers the spelling already stored, so a section repeated in another case adds its
      // values to the same key.
      current = AddKey(store, path);
      inSection = true;
    } else if (!inSection) {
      why = "a value before any key";
      return false;
    } else if (ReadValue(lines, i, name, value, why)) {
      // A value name given twice in a key keeps the later value.
      store.keys[current][name] = value;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

// A shorter name that is a prefix of a longer one sorts first. Because '\' folds to 0, "a\b" sorts
// before "a b" (0 < 0x20), so subkeys directly follow their key.
bool NameLess::operator()(const std::string& a, const std::string& b) const {
  std::size_t common = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < common; ++i) {
    unsigned char x = Folded(a[i]);
    unsigned char y = Folded(b[i]);
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

// An empty path gives one empty name, and "a\\b" gives an empty name between a and b; IsValidName
// refuses both.
std::vector<std::string> KeyNames(const std::string& path) {
  std::vector<std::string> names(1);
  for (char c : path) {
    if (c == '\\') {
      names.emplace_back();
    } else {
      names.back() += c;
    }
  }
  return names;
}

bool SameName(const std::string& a, const std::string& b) { return !NameLess()(a, b) && !NameLess()(b, a); }

bool IsValidKeyPath(const std::string& path) {
  for (const std::string& name : KeyNames(path)) {
    if (!IsValidName(name)) return false;
  }
  return IsValidUtf8(path);
}

bool IsValidText(const std::string& text) {
  // The length 3 keeps the zero byte in the set; a plain literal would end at it.
  return text.find_first_of(std::string("\r\n\0", 3)) == std::string::npos && IsValidUtf8(text);
}

// The case-insensitive lookup answers the spelling stored, e.g. "Foo" for "foo".
std::string FindKey(const Store& store, const std::string& path) {
  auto found = store.keys.find(path);
  return found == store.keys.end() ? std::string() : found->first;
}

// Walks prefix by prefix, building each one on the parent's stored spelling. With "Foo" stored,
// AddKey(store, "foo\Bar") adds and answers "Foo\Bar".
std::string AddKey(Store& store, const std::string& path) {
  std::string stored;
  for (const std::string& name : KeyNames(path)) {
    std::string next = stored.empty() ? name : stored + "\\" + name;
    auto found = store.keys.find(next);
    stored = found == store.keys.end() ? store.keys.emplace(next, Values()).first->first : found->first;
  }
  return stored;
}

// The walk starts at the key itself, so it depends on a key being present whenever subkeys are,
// which AddKey ensures.
void EraseKey(Store& store, const std::string& path) {
  // Subkeys sort directly after their key ('\\' is below every character).
  auto key = store.keys.find(path);
  // "foo bar" stops the walk for "foo", because the character after the prefix must be '\'.
  while (key != store.keys.end() &&
         (SameName(key->first, path) ||
          (key->first.size() > path.size() && key->first[path.size()] == '\\' &&
           SameName(key->first.substr(0, path.size()), path)))) {
    key = store.keys.erase(key);
  }
}

// Appends to utf8 without clearing it.
bool Utf16ToUtf8(const std::string& utf16, std::string& utf8) {
  if (utf16.size() % 2 != 0) return false;
  for (std::size_t i = 0; i < utf16.size(); i += 2) {
    char32_t code = static_cast<unsigned char>(utf16[i]) | (static_cast<unsigned char>(utf16[i + 1]) << 8);
    if (code >= 0xDC00 && code <= 0xDFFF) return false;
    if (code >= 0xD800 && code <= 0xDBFF) {
      // A high surrogate needs two more bytes, at i + 2 and i + 3.
      if (i + 3 >= utf16.size()) return false;
      char32_t low = static_cast<unsigned char>(utf16[i + 2]) | (static_cast<unsigned char>(utf16[i + 3]) << 8);
      if (low < 0xDC00 || low > 0xDFFF) return false;
      // D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
      i += 2;
    }
    if (code < 0x80) {
      utf8 += static_cast<char>(code);
    } else if (code < 0x800) {
      utf8 += static_cast<char>(0xC0 | (code >> 6));
      utf8 += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      utf8 += static_cast<char>(0xE0 | (code >> 12));
      utf8 += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      utf8 += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      utf8 += static_cast<char>(0xF0 | (code >> 18));
      utf8 += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      utf8 += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      utf8 += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return true;
}

// Expects typed to have passed IsTypedData. For any other spelling, bytes ends empty and type is
// left unchanged.
void DecodeTyped(const std::string& typed, unsigned& type, std::string& bytes) {
  bytes.clear();
  std::size_t at = 0;
  if (typed.compare(0, 6, "dword:") == 0) {
    type = 4;  // REG_DWORD, little-endian
    // "dword:00000001" gives the bytes 01 00 00 00.
    unsigned long number = std::stoul(typed.substr(6), nullptr, 16);
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>((number >> (8 * i)) & 0xFF);
  } else if (ReadHexKind(typed, at)) {
    // For "hex(2):", at is 7 and substr(4, 1) is "2", so the type is 2.
    type = at == 4 ? 3 : static_cast<unsigned>(std::stoul(typed.substr(4, at - 6), nullptr, 16));  // hex: is REG_BINARY
    HexBytes(typed.substr(at), &bytes);
  }
}

bool Parse(const std::string& bytes, Store& store, std::string* why) {
  store.keys.clear();
  if (bytes.empty()) return true;
  std::string text;
  std::string reason;
  std::size_t line = 1;
  if (bytes.compare(0, 2, "\xFF\xFE") == 0) {
    // The registry editor's own export: UTF-16LE after its byte-order mark.
    if (!Utf16ToUtf8(bytes.substr(2), text)) {
      reason = "not UTF-16 text";
      // Clearing text makes the message at the end leave out the line number, because no line was
      // read.
      text.clear();
    }
  } else {
    text = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? bytes.substr(3) : bytes;
  }
  if (reason.empty() && ParseLines(Lines(text), store, reason, line)) return true;
  store.keys.clear();
  // Only a UTF-16 decoding failure reaches this point with empty text; every other failure names
  // its line.
  if (why != nullptr) *why = text.empty() && !reason.empty() ? reason : "line " + std::to_string(line) + ": " + reason;
  return false;
}

std::string Format(const Store& store) {
  // Each section, like the header, is followed by a blank line. A typed value is written with its
  // "\n" and continued lines as they were read.
  std::string text = std::string(kHeader) + "\n\n";
  for (const auto& [path, values] : store.keys) {
    text += std::string("[") + kRoot + "\\" + path + "]\n";
    for (const auto& [name, value] : values) {
      text += (name.empty() ? std::string("@") : Quoted(name)) + "=";
      text += (value.IsText() ? Quoted(value.text) : value.typed) + "\n";
    }
    text += "\n";
  }
  return text;
}

}  // namespace win32::registry
