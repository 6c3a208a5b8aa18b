// Arbitrary bytes as a .vps file. The first two bytes choose the load origin;
// the rest is the file. Packed bodies and unsigned bracket numbers paint only
// right of and below the origin, so without a "-" in the file nothing may
// change left of or above it; any picture read registers its size.
#include <algorithm>
#include <cstdint>

#include "FuzzScratch.h"
#include "ImageFuzz.h"
#include "vps.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  fuzzing::PrepareStore(fuzzing::OriginFromByte(data[0], STORE_COLUMNS),
                        fuzzing::OriginFromByte(data[1], STORE_ROWS));
  const unsigned char* file = data + 2;
  std::size_t length = size - 2;
  LoadVpsBytes("fuzz", file, length);
  if (ImageCount() == 1) {
    fuzzing::CheckRegistered("FUZZ", StoreSetting(1), StoreSetting(2));
  } else {
    fuzzing::CheckDirectory(0);
  }
  bool signedNumbers = std::find(file, file + length, '-') != file + length;
  std::int64_t left = signedNumbers ? INT64_MIN : LoadOriginX();
  std::int64_t top = signedNumbers ? INT64_MIN : LoadOriginY();
  fuzzing::CheckCanvasChangedOnlyWithin(left, top, INT64_MAX, INT64_MAX);
  return 0;
}
