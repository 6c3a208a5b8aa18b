// One fuzz run of a picture loader: the input becomes a file in the scratch
// folder, its last two bytes choose the load origin, and the loader reads it
// into the store. A picture that loads must be registered at its size and
// change nothing outside its rectangle; one that does not must change nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzing {

struct LoadedSize {
  bool ok;
  std::int32_t width;
  std::int32_t height;
};

// Runs load(name without extension) on the input saved as "f" + extension.
void RunLoader(const std::uint8_t* data, std::size_t size, const std::string& extension,
               void (*load)(const std::string&), LoadedSize (*loaded)(), std::int32_t maxWidth,
               std::int32_t maxHeight);

}  // namespace fuzzing
