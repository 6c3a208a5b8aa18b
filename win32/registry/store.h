// The keys and values below the classes root as they are kept on disk: the
// registry's text export format (version 5.00 syntax) in UTF-8. Only what this
// layer writes is read back: sections of the classes root and REG_SZ values.
// Not for the programs above win32/.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace win32::registry {

// Orders key paths and value names as the registry compares them, without
// regard to letter case (ASCII letters), and with '\' below every other
// character so that a key's subkeys follow it directly.
struct NameLess {
  bool operator()(const std::string& a, const std::string& b) const;
};

// The names of a key path, split at each '\'.
std::vector<std::string> KeyNames(const std::string& path);
// Two key or value names alike but for letter case.
bool SameName(const std::string& a, const std::string& b);

// Value name ("" for the default value) to its text, in UTF-8.
using Values = std::map<std::string, std::string, NameLess>;

// Key path below the classes root ("\"-separated, as first written) to its
// values. A key's parents are always present too.
struct Store {
  std::map<std::string, Values, NameLess> keys;
};

// A key path that can be kept: one or more names separated by single '\',
// none empty, "." or "..", longer than 255 bytes, or holding a control
// character or a square bracket (which would end or start a section line).
bool IsValidKeyPath(const std::string& path);
// A value name or text that fits on one line of the file.
bool IsValidText(const std::string& text);

// The stored spelling of path, or "" when the key is not there.
std::string FindKey(const Store& store, const std::string& path);
// Adds path and every parent of it that is missing; existing keys keep the
// spelling they were first written with. Answers the stored spelling.
std::string AddKey(Store& store, const std::string& path);

// Removes the key path and every key below it.
void EraseKey(Store& store, const std::string& path);

// Reads a whole store file. False, with store left empty, when anything in it
// is not what Format writes (apart from blank lines, ';' comments, CRLF line
// ends, a byte-order mark, and sections that repeat or skip their parents).
bool Parse(const std::string& text, Store& store);
// The file's bytes: the header, then one section per key in order.
std::string Format(const Store& store);

}  // namespace win32::registry
