// Arbitrary bytes as a bitmap file through LoadBmp.
#include "ImageLoaderFuzz.h"
#include "bmpico.h"

namespace {

fuzzing::LoadedSize Loaded() { return {bmpWorkspace.BmpOk, BmpWidth(), BmpHeight()}; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::RunLoader(data, size, ".bmp", LoadBmp, Loaded, BMP_COLUMNS, BMP_ROWS);
  return 0;
}
