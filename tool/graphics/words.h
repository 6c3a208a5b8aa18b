// The layer compares its words (keys, layouts, button and kind words) after
// upper-casing them by the ASCII rules; bytes above 127 stay as they are.
#pragma once

#include <string>

inline std::string UpperWord(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

inline std::string LowerWord(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}
