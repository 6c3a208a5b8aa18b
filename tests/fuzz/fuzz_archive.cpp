// Unpacks arbitrary bytes as an archive. Nothing may appear outside the
// output folder, and no drive letter may lead anywhere.
#include <cstdlib>
#include <filesystem>

#include "FuzzScratch.h"
#include "Internals.h"

namespace fs = std::filesystem;

namespace {

void MapEveryDriveTo(const fs::path& folder) {
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    setenv((std::string("VORELPACK_DRIVE_") + letter).c_str(), folder.c_str(), 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path root = fuzzing::ScratchRoot();
  // The fuzzer finds its corpus by paths relative to where it started.
  static const fs::path startFolder = fs::current_path();
  static bool prepared = false;
  if (!prepared) {
    fs::create_directories(root / "drives");
    MapEveryDriveTo(root / "drives");
    if (std::freopen("/dev/null", "w", stdout) == nullptr) fuzzing::Fail("cannot silence stdout");
    prepared = true;
  }
  fs::remove_all(root / "out");
  fs::create_directories(root / "out");
  fuzzing::WriteBytes(root / "in.vrp", data, size);

  ResetInternals();
  DIR_OUT = (root / "out").string() + "/";
  unpackfiles((root / "in.vrp").string());
  fs::current_path(startFolder);

  // Everything written must lie below out/.
  for (const std::string& name : fuzzing::ListingOf(root)) {
    if (name != "drives" && name != "in.vrp" && name != "out" && name.rfind("out/", 0) != 0) {
      fuzzing::Fail("written outside the output folder: " + name);
    }
  }
  if (!fs::is_empty(root / "drives")) fuzzing::Fail("a drive letter led out of the output folder");
  return 0;
}
