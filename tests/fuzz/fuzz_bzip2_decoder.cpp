// Arbitrary bytes, best grown from small bzip2 streams, read as one stream
// by our own decoder and by libbz2: where ours takes the stream, libbz2 must
// take it too, with the same bytes and the same end; where libbz2 takes it,
// ours must too, unless it holds a block marked as randomised.
#include <bzlib.h>

#include <string>
#include <vector>

#include "FuzzScratch.h"
#include "InternalsBzip2.h"

namespace {

constexpr std::size_t kLimit = 64 << 20;

struct Reading {
  bool whole = false;
  std::string bytes;
  std::size_t used = 0;
};

Reading ReadByLibbz2(const uint8_t* data, size_t size) {
  Reading reading;
  bz_stream stream{};
  if (BZ2_bzDecompressInit(&stream, 0, 0) != BZ_OK) fuzzing::Fail("libbz2 does not start");
  std::vector<char> out(1 << 16);
  stream.next_in = const_cast<char*>(reinterpret_cast<const char*>(data));
  stream.avail_in = static_cast<unsigned>(size);
  int code = BZ_OK;
  while (code == BZ_OK && reading.bytes.size() <= kLimit) {
    stream.next_out = out.data();
    stream.avail_out = static_cast<unsigned>(out.size());
    code = BZ2_bzDecompress(&stream);
    reading.bytes.append(out.data(), out.size() - stream.avail_out);
    if (code == BZ_OK && stream.avail_in == 0 && stream.avail_out > 0) break;
  }
  reading.whole = code == BZ_STREAM_END;
  reading.used = size - stream.avail_in;
  BZ2_bzDecompressEnd(&stream);
  return reading;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reading theirs = ReadByLibbz2(data, size);
  std::vector<char> out;
  std::size_t made = 0;
  std::size_t used = 0;
  Bzip2Verdict verdict = DecodeBzip2Stream(data, size, used, out, made, kLimit);
  if (verdict == Bzip2Verdict::kWhole) {
    if (!theirs.whole) fuzzing::Fail("we take a stream that libbz2 refuses");
    if (theirs.bytes != std::string(out.data(), made)) fuzzing::Fail("we read other bytes");
    if (theirs.used != used) fuzzing::Fail("we end the stream elsewhere");
  } else if (theirs.whole && theirs.bytes.size() <= kLimit &&
             verdict != Bzip2Verdict::kRandomised) {
    fuzzing::Fail("we refuse a stream that libbz2 takes");
  }
  return 0;
}
