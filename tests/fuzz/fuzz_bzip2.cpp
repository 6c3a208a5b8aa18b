// Arbitrary bytes through the bzip2 path: the "BZ" test, listing, testing,
// extraction and decompression must never harm the input, and compressing
// then decompressing must give the input back.
#include <filesystem>

#include "FuzzScratch.h"
#include "Internals.h"

namespace fs = std::filesystem;

namespace {

void ExpectOnly(const fs::path& root, const std::string& name) {
  std::set<std::string> actual = fuzzing::ListingOf(root);
  if (actual != std::set<std::string>{name}) {
    std::string listing;
    for (const std::string& entry : actual) listing += " " + entry;
    fuzzing::Fail("expected only " + name + ", found:" + listing);
  }
}

void DecompressArbitraryBytes(const fs::path& root, const std::string& input) {
  fs::path file = root / "x.vrp";
  fuzzing::WriteBytes(file, reinterpret_cast<const uint8_t*>(input.data()), input.size());
  bool looksCompressed = is_BZ2(file.string());
  if (looksCompressed != (input.size() >= 2 && input[0] == 'B' && input[1] == 'Z')) {
    fuzzing::Fail("is_BZ2 is wrong");
  }
  // Listing and testing decode whatever they are given in memory and never
  // write anything.
  ListArchive(file.string());
  TestArchive(file.string());
  ExpectOnly(root, "x.vrp");
  if (fuzzing::ReadBytes(file) != input) fuzzing::Fail("listing or testing changed the archive");
  // Extraction reads the archive straight through the decoding and writes
  // only below its output folder.
  static const fs::path startFolder = fs::current_path();
  DIR_OUT = (root / "out").string() + "/";
  UnpackCompressed(file.string());
  fs::current_path(startFolder);
  DIR_OUT.clear();
  if (fuzzing::ReadBytes(file) != input) fuzzing::Fail("extraction changed the archive");
  fs::remove_all(root / "out");
  ExpectOnly(root, "x.vrp");
  int32_t failuresBefore = FailureCount();
  UnCompress_File(file.string());
  if (FailureCount() != failuresBefore) {
    ExpectOnly(root, "x.vrp");
    if (fuzzing::ReadBytes(file) != input) fuzzing::Fail("a failed decompression changed its input");
  } else {
    ExpectOnly(root, "x.vrp.out");
  }
}

void RoundTrip(const fs::path& root, const std::string& input) {
  fs::path file = root / "r.vrp";
  fuzzing::WriteBytes(file, reinterpret_cast<const uint8_t*>(input.data()), input.size());
  int32_t failuresBefore = FailureCount();
  Compress_File(file.string());
  ExpectOnly(root, "r.vrp.bz2");
  UnCompress_File(file.string() + ".bz2");
  ExpectOnly(root, "r.vrp.bz2.out");
  if (FailureCount() != failuresBefore) fuzzing::Fail("a round trip reported a failure");
  if (fuzzing::ReadBytes(file.string() + ".bz2.out") != input) {
    fuzzing::Fail("a round trip changed the data");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path root = fuzzing::ScratchRoot();
  static bool silenced = std::freopen("/dev/null", "w", stdout) != nullptr;
  if (!silenced) fuzzing::Fail("cannot silence stdout");
  std::string input(reinterpret_cast<const char*>(data), size);

  fuzzing::EmptyFolder(root);
  DecompressArbitraryBytes(root, input);
  fuzzing::EmptyFolder(root);
  RoundTrip(root, input);
  return 0;
}
