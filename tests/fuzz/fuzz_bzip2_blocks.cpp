// Arbitrary bytes, best grown from streams of several small blocks, through
// the decompressor on two threads, which cuts such streams at their block
// magics, and through libbz2 alone, stream after stream as bzip2 -d reads a
// file: both must give the same bytes, or both refuse the file.
#include <bzlib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "FuzzScratch.h"
#include "Internals.h"

namespace fs = std::filesystem;

namespace {

// What libbz2 alone decodes the bytes to; nothing when it refuses them.
// Bytes after a complete stream that begin no stream end the data.
std::optional<std::string> DecodedByLibbz2(const std::string& input) {
  std::string result;
  std::vector<char> out(1 << 16);
  std::size_t at = 0;
  bool sawStream = false;
  while (at < input.size()) {
    bz_stream stream{};
    if (BZ2_bzDecompressInit(&stream, 0, 0) != BZ_OK) fuzzing::Fail("libbz2 does not start");
    stream.next_in = const_cast<char*>(input.data() + at);
    stream.avail_in = static_cast<unsigned>(input.size() - at);
    int code = BZ_OK;
    while (code == BZ_OK) {
      stream.next_out = out.data();
      stream.avail_out = static_cast<unsigned>(out.size());
      code = BZ2_bzDecompress(&stream);
      result.append(out.data(), out.size() - stream.avail_out);
      if (code == BZ_OK && stream.avail_in == 0 && stream.avail_out > 0) code = BZ_UNEXPECTED_EOF;
    }
    at = input.size() - stream.avail_in;
    BZ2_bzDecompressEnd(&stream);
    if (code == BZ_DATA_ERROR_MAGIC && sawStream) break;
    if (code != BZ_STREAM_END) return std::nullopt;
    sawStream = true;
  }
  if (!sawStream) return std::nullopt;
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path root = fuzzing::ScratchRoot();
  static bool silenced = std::freopen("/dev/null", "w", stdout) != nullptr;
  if (!silenced) fuzzing::Fail("cannot silence stdout");
  static bool threads = (SetWorkerThreads(2), true);
  (void)threads;
  std::string input(reinterpret_cast<const char*>(data), size);
  fuzzing::EmptyFolder(root);
  fs::path file = root / "x.bz2";
  fuzzing::WriteBytes(file, data, size);

  std::optional<std::string> expected = DecodedByLibbz2(input);
  int32_t failuresBefore = FailureCount();
  UnCompress_File(file.string());
  bool refused = FailureCount() != failuresBefore;
  if (refused != !expected.has_value()) {
    fuzzing::Fail(refused ? "refused what libbz2 decodes" : "decoded what libbz2 refuses");
  }
  if (refused) {
    if (fuzzing::ReadBytes(file) != input) fuzzing::Fail("a refused file was changed");
    if (fs::exists(file.string() + ".out")) fuzzing::Fail("a refused file left output behind");
  } else if (fuzzing::ReadBytes(file.string() + ".out") != *expected) {
    fuzzing::Fail("decoded to other bytes than libbz2");
  }
  return 0;
}
