// The framework's fuzz targets share a headless 320 × 250 window and a
// scratch working folder.
#pragma once

#include <filesystem>
#include <vector>

#include "testapi.h"

namespace fuzzing {

// A fresh framework and window, the working directory in the scratch
// folder; the folder is emptied. The working directory
// comes back when the run ends, so the fuzzer finds its own folders.
class GuiRun {
 public:
  GuiRun();
  ~GuiRun();
  GuiRun(const GuiRun&) = delete;
  GuiRun& operator=(const GuiRun&) = delete;
  const std::filesystem::path& root() const;
  // The boxes shown during this run.
  std::vector<headless::MessageBoxRecord> Boxes() const;

 private:
  std::filesystem::path previous_;
  std::size_t boxesBefore_ = 0;
};

}  // namespace fuzzing
