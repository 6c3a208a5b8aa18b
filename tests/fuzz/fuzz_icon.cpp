// Arbitrary bytes as an icon file through LoadIco, and as a cursor through
// LoadCur on every other input.
#include "ImageLoaderFuzz.h"
#include "bmpico.h"

namespace {

fuzzing::LoadedSize Loaded() { return {iconWorkspace.IconOk, IconWidth(), IconHeight()}; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  bool cursor = size % 2 == 1;
  fuzzing::RunLoader(data, size, cursor ? ".cur" : ".ico", cursor ? LoadCur : LoadIco, Loaded, ICON_SIZE,
                     ICON_SIZE);
  return 0;
}
