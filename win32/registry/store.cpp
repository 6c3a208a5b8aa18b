#include "store.h"

#include <cstddef>
#include <vector>

namespace win32::registry {

namespace {

const char kHeader[] = "Windows Registry Editor Version 5.00";
const char kRoot[] = "HKEY_CLASSES_ROOT";
const std::size_t kMaxNameLength = 255;

unsigned char Folded(char c) {
  if (c == '\\') return 0;
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c - 'A' + 'a');
  return static_cast<unsigned char>(c);
}

bool IsValidName(const std::string& name) {
  if (name.empty() || name == "." || name == ".." || name.size() > kMaxNameLength) return false;
  for (char c : name) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || c == '[' || c == ']') return false;
  }
  return true;
}

bool IsValidUtf8(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size()) {
    unsigned char lead = static_cast<unsigned char>(text[i]);
    std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      unsigned char next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    static const char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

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

bool ReadValue(const std::string& line, std::string& name, std::string& text) {
  std::size_t at = 0;
  if (!line.empty() && line[0] == '@') {
    at = 1;
  } else if (!ReadQuoted(line, at, name)) {
    return false;
  }
  if (at >= line.size() || line[at] != '=') return false;
  ++at;
  if (!ReadQuoted(line, at, text) || at != line.size()) return false;
  return IsValidText(name) && IsValidText(text);
}

// "[HKEY_CLASSES_ROOT\path]" to path.
bool ReadSection(const std::string& line, std::string& path) {
  std::string prefix = std::string("[") + kRoot + "\\";
  if (line.size() < prefix.size() + 2 || line.back() != ']') return false;
  if (!SameName(line.substr(0, prefix.size()), prefix)) return false;
  path = line.substr(prefix.size(), line.size() - prefix.size() - 1);
  return IsValidKeyPath(path);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines(1);
  for (char c : text) {
    if (c == '\n') {
      if (!lines.back().empty() && lines.back().back() == '\r') lines.back().pop_back();
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  return lines;
}

bool ParseLines(const std::vector<std::string>& lines, Store& store) {
  if (lines.empty() || lines[0] != kHeader) return false;
  std::string current;
  bool inSection = false;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.empty() || line[0] == ';') continue;
    std::string path, name, text;
    if (line[0] == '[') {
      if (!ReadSection(line, path)) return false;
      current = AddKey(store, path);
      inSection = true;
    } else if (inSection && ReadValue(line, name, text)) {
      store.keys[current][name] = text;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

bool NameLess::operator()(const std::string& a, const std::string& b) const {
  std::size_t common = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < common; ++i) {
    unsigned char x = Folded(a[i]);
    unsigned char y = Folded(b[i]);
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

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
  return text.find_first_of(std::string("\r\n\0", 3)) == std::string::npos && IsValidUtf8(text);
}

std::string FindKey(const Store& store, const std::string& path) {
  auto found = store.keys.find(path);
  return found == store.keys.end() ? std::string() : found->first;
}

std::string AddKey(Store& store, const std::string& path) {
  std::string stored;
  for (const std::string& name : KeyNames(path)) {
    std::string next = stored.empty() ? name : stored + "\\" + name;
    auto found = store.keys.find(next);
    stored = found == store.keys.end() ? store.keys.emplace(next, Values()).first->first : found->first;
  }
  return stored;
}

void EraseKey(Store& store, const std::string& path) {
  // Subkeys sort directly after their key ('\\' is below every character).
  auto key = store.keys.find(path);
  while (key != store.keys.end() &&
         (SameName(key->first, path) ||
          (key->first.size() > path.size() && key->first[path.size()] == '\\' &&
           SameName(key->first.substr(0, path.size()), path)))) {
    key = store.keys.erase(key);
  }
}

bool Parse(const std::string& text, Store& store) {
  store.keys.clear();
  std::string body = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? text.substr(3) : text;
  if (body.find('\0') != std::string::npos || !IsValidUtf8(body) || !ParseLines(Lines(body), store)) {
    store.keys.clear();
    return false;
  }
  return true;
}

std::string Format(const Store& store) {
  std::string text = std::string(kHeader) + "\n\n";
  for (const auto& [path, values] : store.keys) {
    text += std::string("[") + kRoot + "\\" + path + "]\n";
    for (const auto& [name, value] : values) {
      text += (name.empty() ? std::string("@") : Quoted(name)) + "=" + Quoted(value) + "\n";
    }
    text += "\n";
  }
  return text;
}

}  // namespace win32::registry
