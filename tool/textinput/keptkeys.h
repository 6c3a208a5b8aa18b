// PollMouseButton and the end of SkipRepeats take a message from
// the queue in passing. A key that arrives that way would be lost to the
// next PollKey, which starts from an empty key slot; the text fields keep it
// and read it before anything new.
#pragma once

#include <cstdint>
#include <string>

// A kept key first, else PollKey.
std::string NextKey();
// A kept key first, else WaitKey.
std::string NextKeyWaiting();
// Keeps the key the last pumping call delivered, if any.
void KeepPumpedKey();
// Gives back a key name read but not used; it is read next.
void PutBackKey(const std::string& name);
// PollMouseButton reports that the button went down.
bool ButtonWentDown(std::int32_t button);
// The key is down as far as the messages read so far say.
bool KeyHeld(std::int32_t virtualKey);
bool HasKeptKey();
void ForgetKeptKeys();
