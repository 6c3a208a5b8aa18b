// The script reader of the headless backend, and its log.
#include "script.h"

#include <time.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "../../user/user.h"
#include "testapi.h"

namespace headless::script {

namespace {

// A program that waits for input the script cannot give is ended once it has
// asked this often over this long without getting any.
constexpr int kStarvedPolls = 50;
// Ending needs both limits to pass: at least 50 polls and at least 2000 ms since the script last
// made progress.
constexpr long long kStarvedMs = 2000;

// A snapshot waits until the program has asked for input this often without
// getting any, so that it has drawn what the last input made it draw.
constexpr int kSettlePolls = 5;

// Exit statuses: 3 when the program starves for input, 4 for a script that cannot be read, parsed
// or carried out.
constexpr int kStatusStarved = 3;
constexpr int kStatusBadScript = 4;

struct Script {
  bool active = false;
  std::string path;
  std::string folder;  // snapshots are written relative to it
  std::vector<Step> steps;
  std::size_t next = 0;
  // -1 when no wait step is running; otherwise the monotonic time in milliseconds when the wait
  // ends.
  long long waitUntil = -1;  // a wait step in progress: its end
  std::FILE* log = nullptr;
  long long stalledSince = -1;  // the script has had nothing to give since then
  int stalledPolls = 0;
  int quietPolls = 0;  // asked for input, with none pending, since the last input given
};

Script& S() {
  static Script script;
  return script;
}

// A monotonic clock, so changes to the wall clock do not shorten or lengthen waits.
long long NowMs() {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void SleepMs(long long ms) {
  if (ms <= 0) return;
  struct timespec pause = {static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  nanosleep(&pause, nullptr);
}

std::string Upper(std::string word) {
  for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return word;
}

struct Named {
  const char* name;
  int code;
};

constexpr Named kKeys[] = {
    {"RETURN", VK_RETURN}, {"ENTER", VK_RETURN}, {"ESCAPE", VK_ESCAPE}, {"SPACE", VK_SPACE}, {"TAB", VK_TAB},
    {"BACK", VK_BACK},     {"BACKSPACE", VK_BACK}, {"DELETE", VK_DELETE}, {"LEFT", VK_LEFT}, {"RIGHT", VK_RIGHT},
    {"UP", VK_UP},         {"DOWN", VK_DOWN},     {"HOME", VK_HOME},     {"END", VK_END},   {"SHIFT", VK_SHIFT},
    {"CONTROL", VK_CONTROL}, {"ALT", VK_MENU},    {"CAPSLOCK", VK_CAPITAL},
};

constexpr Named kAnswers[] = {
    {"OK", IDOK}, {"CANCEL", IDCANCEL}, {"ABORT", IDABORT}, {"RETRY", IDRETRY},
    {"IGNORE", IDIGNORE}, {"YES", IDYES}, {"NO", IDNO},
};

constexpr Named kButtons[] = {{"LEFT", 1}, {"RIGHT", 2}, {"MIDDLE", 3}};

// The word is upper-cased and compared with the table's upper-case names, so names match in any
// case.
bool Lookup(const Named* table, std::size_t size, const std::string& word, int* code) {
  const std::string upper = Upper(word);
  for (std::size_t i = 0; i < size; ++i) {
    if (upper == table[i].name) {
      *code = table[i].code;
      return true;
    }
  }
  return false;
}

template <std::size_t N>
bool Lookup(const Named (&table)[N], const std::string& word, int* code) {
  return Lookup(table, N, word, code);
}

// A whole decimal number, or hexadecimal after "0x", within [low, high].
bool Number(const std::string& word, long low, long high, int* value) {
  if (word.empty()) return false;
  // Hexadecimal is used only when something follows "0x"; a lone "0x" is read as decimal and fails
  // at the 'x'. Trailing characters and values out of range are refused, e.g. "0x1B" gives 27.
  const bool hex = word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X');
  char* end = nullptr;
  const long n = std::strtol(word.c_str(), &end, hex ? 16 : 10);
  if (*end != '\0' || n < low || n > high) return false;
  *value = static_cast<int>(n);
  return true;
}

bool KeyCode(const std::string& word, int* code) {
  // Order matters: the names first, then a single letter or digit as its upper-case character
  // code, then F1 to F24 (e.g. "f5" is VK_F1 + 4), and finally a plain number from 1 to 254.
  if (Lookup(kKeys, word, code)) return true;
  const std::string upper = Upper(word);
  if (upper.size() == 1 && std::isalnum(static_cast<unsigned char>(upper[0]))) {
    *code = upper[0];
    return true;
  }
  int n = 0;
  if (upper.size() >= 2 && upper[0] == 'F' && Number(upper.substr(1), 1, 24, &n)) {
    *code = VK_F1 + n - 1;
    return true;
  }
  return Number(word, 1, 254, code);
}

const char* AnswerName(int id) {
  for (const Named& answer : kAnswers) {
    if (answer.code == id) return answer.name;
  }
  // An id that no answer name has is logged as "?".
  return "?";
}

// Backslashes, quotes, CR and LF are escaped, so each log entry stays on one line and can be read
// back unambiguously.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '\\' || c == '"') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else {
      out += c;
    }
  }
  return out + "\"";
}

void Log(const std::string& line) {
  if (S().log == nullptr) return;
  std::fputs((line + "\n").c_str(), S().log);
  // Each line is flushed at once, so the log is complete even when End leaves through _Exit.
  std::fflush(S().log);
}

[[noreturn]] void End(int status, const std::string& message) {
  std::fprintf(stderr, "headless backend: %s\n", message.c_str());
  std::fflush(stderr);
  // The log is closed before _Exit, because _Exit does not flush or close open streams.
  if (S().log != nullptr) std::fclose(S().log);
  std::_Exit(status);
}

std::string Where(const Step& step) { return S().path + " line " + std::to_string(step.line); }

void SaveSnapshot(const Step& step) {
  // Relative snapshot names are taken from the script's folder, not the working directory; the log
  // keeps the name as it was written.
  const std::string file = step.file[0] == '/' ? step.file : S().folder + step.file;
  if (!SaveWindowPng(file)) End(kStatusBadScript, Where(step) + ": cannot save the window as " + file);
  Log("snapshot " + step.file);
}

// Window coordinates to the screen's, where the test API takes them.
POINT OnScreen(int x, int y) {
  const RECT rect = WindowRect();
  return {rect.left + x, rect.top + y};
}

// Performs one step; true when it gave the program input.
bool Perform(const Step& step) {
  switch (step.kind) {
    case StepKind::Move: {
      const POINT at = OnScreen(step.x, step.y);
      MovePointer(at.x, at.y);
      return true;
    }
    case StepKind::Press: PressButton(step.code); return true;
    case StepKind::Release: ReleaseButton(step.code); return true;
    case StepKind::Click: Click(step.code); return true;
    case StepKind::KeyDown: KeyDown(step.code); return true;
    case StepKind::KeyUp: KeyUp(step.code); return true;
    case StepKind::Key: PressKey(step.code); return true;
    case StepKind::Close: CloseWindow(); return true;
    case StepKind::Snapshot: SaveSnapshot(step); return false;
    case StepKind::Wait: S().waitUntil = NowMs() + step.code; return false;
    // Answer steps are taken by AnswerBox; Advance stalls before it would reach this case.
    case StepKind::Answer: return false;
  }
  return false;
}

// Waits as the program asked, but not past the end of a wait step.
void WaitAsAsked(int timeoutMs) {
  long long ms = timeoutMs;
  if (S().waitUntil >= 0) {
    const long long left = S().waitUntil - NowMs();
    // With no time limit (a negative timeout), the wait lasts only until the wait step ends; e.g.
    // a timeout of 100 with 30 ms left sleeps 30. With no wait step, a negative timeout does not
    // sleep.
    if (ms < 0 || left < ms) ms = left;
  }
  SleepMs(ms);
}

// The program asks for input that the script cannot give now: it is given
// a while (a blocking wait none) before it is ended.
void Stall(int timeoutMs, const std::string& why) {
  Script& s = S();
  const long long now = NowMs();
  if (s.stalledSince < 0) s.stalledSince = now;
  ++s.stalledPolls;
  // A blocking request ends the program at once; a timed one waits as asked until both starvation
  // limits have passed.
  if (timeoutMs >= 0 && (s.stalledPolls < kStarvedPolls || now - s.stalledSince < kStarvedMs)) {
    WaitAsAsked(timeoutMs);
    return;
  }
  Log("starved");
  End(kStatusStarved, why);
}

void Progressed() {
  // Any step that is taken clears the starvation count and its start time.
  S().stalledSince = -1;
  S().stalledPolls = 0;
}

}  // namespace

bool ParseLine(const std::string& line, std::vector<Step>* steps, std::string* error) {
  std::istringstream words(line);
  std::string command;
  // Blank lines and lines whose first word starts with '#' add no step but still succeed; command
  // is never empty here.
  if (!(words >> command) || command[0] == '#') return true;
  std::vector<std::string> args;
  for (std::string word; words >> word;) args.push_back(word);
  Step step;
  const std::string name = Upper(command);
  // Checks the argument count and writes the message, e.g. "click takes 0 or 1 arguments".
  auto wants = [&](std::size_t low, std::size_t high) {
    if (args.size() >= low && args.size() <= high) return true;
    *error = command + " takes " + (low == high ? std::to_string(low) : std::to_string(low) + " or " +
                                                                            std::to_string(high)) +
             " argument" + (high == 1 ? "" : "s");
    return false;
  };
  if (name == "MOVE") {
    step.kind = StepKind::Move;
    if (!wants(2, 2)) return false;
    if (!Number(args[0], -100000, 100000, &step.x) || !Number(args[1], -100000, 100000, &step.y)) {
      *error = "move takes two whole numbers";
      return false;
    }
  } else if (name == "CLICK" || name == "PRESS" || name == "RELEASE") {
    step.kind = name == "CLICK" ? StepKind::Click : name == "PRESS" ? StepKind::Press : StepKind::Release;
    if (!wants(0, 1)) return false;
    // With no argument, the button is the left one.
    step.code = 1;
    if (!args.empty() && !Lookup(kButtons, args[0], &step.code)) {
      *error = "unknown button " + args[0] + " (left, right or middle)";
      return false;
    }
  } else if (name == "KEY" || name == "KEYDOWN" || name == "KEYUP") {
    step.kind = name == "KEY" ? StepKind::Key : name == "KEYDOWN" ? StepKind::KeyDown : StepKind::KeyUp;
    if (!wants(1, 1)) return false;
    if (!KeyCode(args[0], &step.code)) {
      *error = "unknown key " + args[0];
      return false;
    }
  } else if (name == "WAIT") {
    step.kind = StepKind::Wait;
    if (!wants(1, 1)) return false;
    if (!Number(args[0], 0, 600000, &step.code)) {
      *error = "wait takes milliseconds, 0 to 600000";
      return false;
    }
  } else if (name == "ANSWER") {
    step.kind = StepKind::Answer;
    if (!wants(1, 1)) return false;
    if (!Lookup(kAnswers, args[0], &step.code)) {
      *error = "unknown answer " + args[0] + " (ok, cancel, abort, retry, ignore, yes or no)";
      return false;
    }
  } else if (name == "SNAPSHOT") {
    step.kind = StepKind::Snapshot;
    if (!wants(1, 1)) return false;
    // The snapshot path is kept as written; SaveSnapshot resolves it when the step runs.
    step.file = args[0];
  } else if (name == "CLOSE") {
    step.kind = StepKind::Close;
    if (!wants(0, 0)) return false;
  } else {
    *error = "unknown step " + command;
    return false;
  }
  steps->push_back(step);
  return true;
}

void Start() {
  Script& s = S();
  const char* logPath = std::getenv("VORELPACK_HEADLESS_LOG");
  // The log is opened even without a script, and only once; failing to open it ends the process
  // with status 4.
  if (logPath != nullptr && logPath[0] != '\0' && s.log == nullptr) {
    s.log = std::fopen(logPath, "w");
    if (s.log == nullptr) End(kStatusBadScript, std::string("cannot write the log ") + logPath);
  }
  const char* path = std::getenv("VORELPACK_HEADLESS_SCRIPT");
  // The script is read only once; the later calls, one each time the display opens, return here.
  if (path == nullptr || path[0] == '\0' || s.active) return;
  s.path = path;
  char* absolute = realpath(path, nullptr);
  std::ifstream in(path);
  if (absolute == nullptr || !in) {
    std::free(absolute);
    End(kStatusBadScript, "cannot read the script " + s.path);
  }
  const std::string full = absolute;
  std::free(absolute);
  // The folder keeps its trailing slash, so snapshot names can be appended directly.
  s.folder = full.substr(0, full.rfind('/') + 1);
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    const std::size_t before = s.steps.size();
    std::string error;
    if (!ParseLine(line, &s.steps, &error)) End(kStatusBadScript, s.path + " line " + std::to_string(number) + ": " + error);
    // Only a line that added a step gets its number, used later in Where.
    if (s.steps.size() > before) s.steps.back().line = number;
  }
  s.active = true;
}

bool Active() { return S().active; }

bool Advance(int timeoutMs) {
  Script& s = S();
  for (;;) {
    if (s.waitUntil >= 0) {
      // An unfinished wait step blocks all later steps; it returns with no input until its end
      // time has passed.
      if (NowMs() < s.waitUntil) WaitAsAsked(timeoutMs);
      if (NowMs() < s.waitUntil) return false;
      s.waitUntil = -1;
    }
    if (s.next == s.steps.size()) {
      Stall(timeoutMs, "the script " + s.path + " is used up and the program still waits for input");
      return false;
    }
    const Step& step = s.steps[s.next];
    if (step.kind == StepKind::Answer) {
      Stall(timeoutMs, Where(step) + ": the script waits for a message box, but the program waits for input");
      return false;
    }
    // One step at a time: the next comes once the program has taken the
    // messages of the last.
    const bool settling = step.kind == StepKind::Snapshot && s.quietPolls < kSettlePolls;
    // Messages still in USER's queue mean the program has not yet taken the last step's input; a
    // snapshot also waits for five polls with an empty queue.
    if (!win32::user::Get().queue.empty() || settling) {
      if (win32::user::Get().queue.empty()) ++s.quietPolls;
      WaitAsAsked(timeoutMs);
      return false;
    }
    // The index moves on before the step runs, so a step that ends the process or hands out input
    // is never performed twice.
    ++s.next;
    Progressed();
    if (Perform(step)) {
      // Input was given, so the quiet count starts again for the next snapshot.
      s.quietPolls = 0;
      return true;
    }
  }
}

int AnswerBox(const std::string& caption, const std::string& text, unsigned type, int fallback) {
  Script& s = S();
  int answer = fallback;
  bool scripted = false;
  // A scripted answer is taken only when the very next step is an Answer step; otherwise the
  // fallback is used and, with a script active, the log marks the box as not in the script.
  if (s.active && s.next < s.steps.size() && s.steps[s.next].kind == StepKind::Answer) {
    answer = s.steps[s.next++].code;
    scripted = true;
    Progressed();
  }
  char flags[16];
  // The flags are logged as eight hexadecimal digits, e.g. 0x00000030.
  std::snprintf(flags, sizeof flags, "0x%08X", type);
  Log("box caption=" + Quoted(caption) + " text=" + Quoted(text) + " flags=" + flags + " answer=" +
      AnswerName(answer) + (scripted || !s.active ? "" : " (not in the script)"));
  return answer;
}

}  // namespace headless::script
