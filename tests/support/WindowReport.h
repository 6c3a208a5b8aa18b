// What the small window programs of the real-window tests print for the
// test that drives them: one line at a time, flushed at once, with byte
// strings as hexadecimal so that any byte survives the pipe.
#pragma once

#include <cstdio>
#include <string>

namespace windowreport {

inline void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

inline std::string Hex(const std::string& bytes) {
  std::string hex;
  char pair[3];
  for (char c : bytes) {
    std::snprintf(pair, sizeof pair, "%02X", static_cast<unsigned char>(c));
    hex += pair;
  }
  return hex;
}

}  // namespace windowreport
