/*
 * Splits a command-line string into its argument strings. The program name is read by a simpler
 * rule than the arguments after it: quotes there only switch quoting on and off, with no escapes.
 * The later arguments also honour backslashes before a quote and a doubled quote inside quotes.
 * SplitCommandLine skips blanks and reads the name, then alternates SkipBlanks and ReadArgument
 * until the text ends. Each reader returns the index where it stopped, and the next call starts
 * from there. Empty or blank-only input gives an empty vector.
 */
#include <string>
#include <vector>

#include "internal.h"

namespace win32 {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::size_t SkipBlanks(const std::string& text, std::size_t at) {
  while (at < text.size() && IsBlank(text[at])) ++at;
  return at;
}

// The program name: up to the closing quote when quoted, else to a blank.
std::size_t ReadProgramName(const std::string& text, std::size_t at, std::string& name) {
  bool quoted = false;
  for (; at < text.size(); ++at) {
    char c = text[at];
    if (c == '"') {
      quoted = !quoted;
    } else if (IsBlank(c) && !quoted) {
      break;
    } else {
      name += c;
    }
  }
  return at;
}

// Backslashes are counted as a run. Before a quote the run is halved, and an odd count makes that
// quote literal: three backslashes and a quote give one backslash and a quote. Two backslashes and
// a quote give one backslash and switch quoting. Backslashes not followed by a quote are kept as
// they stand.
std::size_t ReadArgument(const std::string& text, std::size_t at, std::string& argument) {
  bool quoted = false;
  while (at < text.size()) {
    char c = text[at];
    if (c == '\\') {
      std::size_t backslashes = 0;
      while (at < text.size() && text[at] == '\\') {
        ++backslashes;
        ++at;
      }
      if (at < text.size() && text[at] == '"') {
        argument.append(backslashes / 2, '\\');
        if (backslashes % 2 == 1) {
          argument += '"';
          ++at;
        }
      } else {
        argument.append(backslashes, '\\');
      }
    } else if (c == '"') {
      if (quoted && at + 1 < text.size() && text[at + 1] == '"') {
        argument += '"';  // "" inside quotes is one literal quote
        at += 2;
      } else {
        quoted = !quoted;
        ++at;
      }
    } else if (IsBlank(c) && !quoted) {
      break;
    } else {
      argument += c;
      ++at;
    }
  }
  return at;
}

}  // namespace

std::vector<std::string> SplitCommandLine(const std::string& commandLine) {
  std::vector<std::string> arguments;
  std::size_t at = SkipBlanks(commandLine, 0);
  if (at >= commandLine.size()) return arguments;
  std::string program;
  at = ReadProgramName(commandLine, at, program);
  arguments.push_back(program);
  for (at = SkipBlanks(commandLine, at); at < commandLine.size();
       at = SkipBlanks(commandLine, at)) {
    std::string argument;
    at = ReadArgument(commandLine, at, argument);
    arguments.push_back(argument);
  }
  return arguments;
}

}  // namespace win32
