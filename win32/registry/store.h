// The keys and values below the classes root as they are kept on disk: the
// registry's text export format (version 5.00 syntax), written in UTF-8 and
// read in UTF-8 or in the UTF-16LE the registry editor exports. Sections of
// the classes root are read with values of every kind the format has; values
// other than texts are kept as the file spells them and written back so.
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

// A value: a text (REG_SZ), or a value of another kind, kept as the file
// spells it after the '=' ("dword:00000001", "hex(2):41,00,00,00", and a
// continued "hex:" value with its line breaks and the next lines as they
// were), so that it is written back unchanged.
struct Value {
  std::string text;   // REG_SZ, in UTF-8; "" for another kind
  std::string typed;  // another kind; "" for a text
  bool IsText() const { return typed.empty(); }
  bool operator==(const Value& other) const { return text == other.text && typed == other.typed; }
};

// Value name ("" for the default value) to its value.
using Values = std::map<std::string, Value, NameLess>;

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

// Reads a whole store file: 0 bytes are an empty store; otherwise the header,
// then sections of the classes root (repeating or skipping their parents as
// they like) with their values, blank lines and ';' comments between, in
// UTF-8 (with or without a byte-order mark) or UTF-16LE with its byte-order
// mark, lines ending in LF or CRLF. False, with store left empty, for
// anything else; why (when given) then says what and on which line, as
// "line 4: a value that cannot be read".
bool Parse(const std::string& bytes, Store& store, std::string* why = nullptr);

// A value of another kind than text as a program reads it: its type (REG_DWORD,
// REG_BINARY, REG_EXPAND_SZ, ... ) and its bytes. Texts inside (REG_EXPAND_SZ,
// REG_MULTI_SZ) stay UTF-16LE as the file holds them.
void DecodeTyped(const std::string& typed, unsigned& type, std::string& bytes);
// UTF-16LE to UTF-8, a zero code unit included; false for an unpaired
// surrogate or an odd number of bytes.
bool Utf16ToUtf8(const std::string& utf16, std::string& utf8);
// The file's bytes: the header, then one section per key in order.
std::string Format(const Store& store);

}  // namespace win32::registry
