#include "scriptreader.h"

#include <cstdio>
#include <vector>

#include "crt.h"

namespace {

// Grows past any fixed count, so that no line of a long script is dropped.
std::vector<std::string> commands;
uint32_t programsize = 0;
uint32_t programpoint = 0;
std::string scriptlasterror;

std::string ReadWholeFile(std::FILE* file) {
  std::string content;
  char block[65536];
  std::size_t got;
  while ((got = std::fread(block, 1, sizeof block, file)) > 0) content.append(block, got);
  return content;
}

// A line as Windows text mode reads it: a carriage return right before the
// line feed belongs to the line end.
void StoreLine(const std::string& content, std::size_t begin, std::size_t end, bool endsInFeed) {
  if (endsInFeed && end > begin && content[end - 1] == '\r') --end;
  std::string line = content.substr(begin, end - begin);
  if (programsize < commands.size()) {
    commands[programsize] = std::move(line);
  } else {
    commands.push_back(std::move(line));
  }
  ++programsize;
}

}  // namespace

void ReadScript(const std::string& fileName) {
  programsize = 0;
  programpoint = 0;
  std::FILE* file = crt::fopen(fileName.c_str(), "rb");
  if (file == nullptr) {
    scriptlasterror = "Unable to open script file";
    return;
  }
  std::string content = ReadWholeFile(file);
  bool readFailed = std::ferror(file) != 0;
  std::fclose(file);
  if (readFailed) {
    scriptlasterror = "Unable to read script file";
    return;
  }
  // Editors that save UTF-8 may put a byte-order mark before the first
  // command; it is no part of the command word.
  static const char kByteOrderMark[] = "\xEF\xBB\xBF";
  std::size_t begin = content.compare(0, 3, kByteOrderMark) == 0 ? 3 : 0;
  // Every line feed ends a line, and the text after the last one is a line
  // too, even when empty: "A\nB\n" holds three lines, an empty file one.
  for (std::size_t feed = content.find('\n', begin); feed != std::string::npos;
       feed = content.find('\n', begin)) {
    StoreLine(content, begin, feed, true);
    begin = feed + 1;
  }
  StoreLine(content, begin, content.size(), false);
}

bool ScriptEOF() { return programpoint >= programsize; }

void ContinueScript() { ++programpoint; }

std::string ReturnScriptLine() {
  return programpoint < commands.size() ? commands[programpoint] : std::string();
}

std::string ReturnScriptLineln() {
  std::string line = ReturnScriptLine();
  ++programpoint;
  return line;
}

uint32_t GetScriptSize() { return programsize; }

uint32_t GetScriptPointer() { return programpoint; }

// An empty script counts as fully read.
uint32_t GetScriptProgress() {
  if (programsize == 0) return 100;
  return static_cast<uint32_t>(programpoint * 100u) / programsize;
}

std::string GetScriptError() { return scriptlasterror; }

void ClearScript() {
  for (std::string& line : commands) line.clear();
  programsize = 0;
  programpoint = 0;
}
