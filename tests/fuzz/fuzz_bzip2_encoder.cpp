// Arbitrary bytes through our own bzip2 encoder and back through libbz2 and
// through our own decoder: the stream must decode to the bytes exactly. An input whose first byte is 0xFF
// is repeated until it fills more than one block, so that streams of several
// blocks and runs cut at block ends are fuzzed too.
#include <bzlib.h>

#include <string>
#include <vector>

#include "FuzzScratch.h"
#include "InternalsBzip2.h"

namespace {

constexpr std::size_t kSeveralBlocks = 1000000;

std::string Decoded(const std::vector<char>& stream, std::size_t expectedSize) {
  std::string out(expectedSize + 1, '\0');
  auto outSize = static_cast<unsigned>(out.size());
  int code = BZ2_bzBuffToBuffDecompress(out.data(), &outSize, const_cast<char*>(stream.data()),
                                        static_cast<unsigned>(stream.size()), 0, 0);
  if (code != BZ_OK) fuzzing::Fail("libbz2 refuses our stream: " + std::to_string(code));
  out.resize(outSize);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  if (size > 1 && data[0] == 0xFF) {
    std::string unit = input.substr(1);
    input.clear();
    while (input.size() < kSeveralBlocks) input += unit;
  }
  std::vector<char> stream;
  EncodeBzip2Stream(reinterpret_cast<const unsigned char*>(input.data()), input.size(), stream);
  if (Decoded(stream, input.size()) != input) fuzzing::Fail("the round trip changed the data");
  std::vector<char> ours;
  std::size_t made = 0;
  std::size_t used = 0;
  if (DecodeBzip2Stream(reinterpret_cast<const unsigned char*>(stream.data()), stream.size(), used,
                        ours, made, input.size() + 1) != Bzip2Verdict::kWhole ||
      used != stream.size() || std::string(ours.data(), made) != input) {
    fuzzing::Fail("our decoder reads our stream otherwise");
  }
  return 0;
}
