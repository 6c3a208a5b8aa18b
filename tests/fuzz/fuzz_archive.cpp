// Unpacks arbitrary bytes as an archive. Nothing may appear outside the
// output folder, and no drive letter may lead anywhere. The output folder
// lies deeper below the scratch folder than a stored name of 255 bytes can
// climb with "..\", so that any escape lands where the check sees it.
#include <cstdlib>
#include <filesystem>

#include "FuzzScratch.h"
#include "Internals.h"

namespace fs = std::filesystem;

namespace {

const int kDepth = 90;

std::string Chain(int levels) {
  std::string chain;
  for (int i = 0; i < levels; ++i) chain += i == 0 ? "l" : "/l";
  return chain;
}

// The folders on the way to out/, out/ and what lies below it.
bool IsAllowed(const std::string& name) {
  static const std::string out = Chain(kDepth) + "/out";
  if (name == "drives" || name == "in.vrp" || name == out || name.rfind(out + "/", 0) == 0) {
    return true;
  }
  for (int levels = 1; levels <= kDepth; ++levels) {
    if (name == Chain(levels)) return true;
  }
  return false;
}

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
  const fs::path out = root / (Chain(kDepth) + "/out");
  fs::remove_all(out);
  fs::create_directories(out);
  fuzzing::WriteBytes(root / "in.vrp", data, size);

  ResetInternals();
  DIR_OUT = out.string() + "/";
  unpackfiles((root / "in.vrp").string());
  fs::current_path(startFolder);

  for (const std::string& name : fuzzing::ListingOf(root)) {
    if (!IsAllowed(name)) fuzzing::Fail("written outside the output folder: " + name);
  }
  if (!fs::is_empty(root / "drives")) fuzzing::Fail("a drive letter led out of the output folder");
  return 0;
}
