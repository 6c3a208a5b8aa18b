// The image readers' fuzz property: whatever a file says, the readers touch
// nothing outside the canvas, the directory and their workspaces, and a
// picture's pixels go only where its rectangle lies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzing {

// An empty store whose canvas holds a colour no reader makes of these
// inputs, with the load origin at (x, y); no boxes recorded.
void PrepareStore(std::int32_t originX, std::int32_t originY);

// Fails unless the directory holds count sorted entries and blanks after them.
void CheckDirectory(std::int32_t count);

// Fails when a canvas pixel outside columns x1..x2 and rows y1..y2 changed;
// then puts the canvas back as PrepareStore left it.
void CheckCanvasChangedOnlyWithin(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2);

// Fails unless the only entry is name's w × h rectangle at the load origin.
void CheckRegistered(const std::string& name, std::int64_t w, std::int64_t h);

// A load origin from one byte each: around and past every canvas edge.
std::int32_t OriginFromByte(std::uint8_t byte, std::int32_t extent);

}  // namespace fuzzing
