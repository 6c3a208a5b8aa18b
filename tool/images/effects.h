// Effects and animation on the window and on pictures of the store: frame
// animation by numbered names, moving a drawn picture, random darkening,
// scan lines, smoothing and a picture that melts down the window. The word
// "SCREEN" in place of a picture name makes an effect work on the window.
#pragma once

#include <cstdint>
#include <string>

#include "store.h"

// Shows base_1 .. base_count at (x, y) in turn until a key is pressed.
void AnimateImage(const std::string& base, std::int32_t x, std::int32_t y, std::uint32_t delay, std::int32_t count);
// Shows base_current and answers the next frame number (1 after count − 1).
std::int32_t AnimateImageStep(const std::string& base, std::int32_t x, std::int32_t y, std::uint32_t delay,
                              std::int32_t current, std::int32_t count);
void EraseImageTrail(const std::string& name, std::int32_t x, std::int32_t y, std::int32_t dx, std::int32_t dy);
void MoveImage(const std::string& name, std::int32_t x, std::int32_t y, std::int32_t newX, std::int32_t newY);
void DissolveToBlack(const std::string& target, double percent);
void DrawScanLines(const std::string& target, std::int32_t step);
void SmoothImage(const std::string& target);
void MeltImage(const std::string& name, std::int32_t x, std::int32_t y, std::int32_t speed);

// ---- The effects' random numbers ----
// Seeds from the millisecond tick count, or from the pinned seed.
void SeedRandomFromTicks();
// Makes every later seeding use the seed (for tests); UnpinRandomSeed undoes it.
void PinRandomSeed(std::uint32_t seed);
void UnpinRandomSeed();
double RandomReal();                        // in [0, 1)
std::int32_t RandomBelow(std::int32_t bound);  // 0 .. bound − 1, for bound ≥ 1
