// Driving a built program on the headless backend from outside: a script
// file (VORELPACK_HEADLESS_SCRIPT) supplies pointer moves, clicks, keys,
// waits, message-box answers and snapshots in order, and a log file
// (VORELPACK_HEADLESS_LOG) records every message box and snapshot. The
// format is described in the tests' README of the tool.
#pragma once

#include <string>
#include <vector>

namespace headless::script {

enum class StepKind { Move, Press, Release, Click, KeyDown, KeyUp, Key, Wait, Answer, Snapshot, Close };

struct Step {
  StepKind kind = StepKind::Wait;
  int x = 0;  // Move: window coordinates
  int y = 0;
  int code = 0;  // button 1..3, virtual key, milliseconds, or the answer's id
  std::string file;  // Snapshot
  int line = 0;      // in the script, for messages
};

// One line of a script: false with the reason when it is no step; blank
// lines and lines starting with '#' give no step and no error.
bool ParseLine(const std::string& line, std::vector<Step>* steps, std::string* error);

// Reads the script and opens the log named by the environment; a script
// that cannot be read ends the program with status 4.
void Start();
bool Active();

// Called when the program asks for input and none is pending, with the
// time it is willing to wait (0: none, −1: no limit). Performs the next step
// once the program has taken all earlier input; true when that step put
// input in the backend's queue. A script that is used up while the program
// keeps asking ends the program with status 3.
bool Advance(int timeoutMs);

// A message box: its answer from the script when the next step is an
// answer; otherwise `fallback`. The box is logged either way.
int AnswerBox(const std::string& caption, const std::string& text, unsigned type, int fallback);

}  // namespace headless::script
