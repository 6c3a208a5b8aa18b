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

bool KeyHeld(std::int32_t virtualKey) {
  const bool held = IsKeyDown(virtualKey);
  KeepPumpedKey();
  return held;
}

void ForgetKeptKeys() { kept.clear(); }
