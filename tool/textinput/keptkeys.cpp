#include "keptkeys.h"

#include <deque>

#include "graphics.h"
#include "keys.h"

namespace {

std::deque<std::string> kept;

}  // namespace

std::string NextKey() {
  if (kept.empty()) return PollKey();
  std::string name = kept.front();
  kept.pop_front();
  return name;
}

std::string NextKeyWaiting() { return kept.empty() ? WaitKey() : NextKey(); }

void KeepPumpedKey() {
  if (windowState.lastKey == NO_EVENT) return;
  const std::string name = KeyName(windowState.lastKey);
  windowState.lastKey = NO_EVENT;
  if (!name.empty()) kept.push_back(name);
}

void PutBackKey(const std::string& name) {
  if (!name.empty()) kept.push_front(name);
}

bool ButtonWentDown(std::int32_t button) {
  const bool down = PollMouseButton(button) == 1;
  KeepPumpedKey();
  return down;
}

// The state of the keyboard as of the last message taken, not as of the
// input received: a press still waiting in the queue does not count before
// its turn, and nothing is taken from the queue.
bool KeyHeld(std::int32_t virtualKey) { return (GetKeyState(virtualKey) & 0x8000) != 0; }

bool HasKeptKey() { return !kept.empty(); }

void ForgetKeptKeys() { kept.clear(); }
