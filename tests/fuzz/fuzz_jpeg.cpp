// Arbitrary bytes as a JPEG file through ReadJpegSize and LoadJpeg: a
// damaged file must neither crash nor end the program, a picture that loads
// is registered at the size of the pixels that fit at the load origin, and
// nothing outside that rectangle changes.
#include <algorithm>

#include "FuzzScratch.h"
#include "ImageLoaderFuzz.h"
#include "jpeg.h"

namespace {

std::string file;

void Load(const std::string& base) {
  file = base + ".jpg";
  ReadJpegSize(file);
  if (JpegWidth() < 0 || JpegWidth() > 65535 || JpegHeight() < 0 || JpegHeight() > 65535) {
    fuzzing::Fail("a frame header size beyond 16 bits");
  }
  LoadJpeg(file);
}

// What the decoder makes of the file, cut to the room at the load origin.
fuzzing::LoadedSize Loaded() {
  HBITMAP bitmap = LoadJpegBitmap(file);
  if (bitmap == nullptr) return {false, 0, 0};
  BITMAP info{};
  GetObjectA(bitmap, sizeof info, &info);
  DeleteObject(bitmap);
  auto fit = [](std::int64_t size, std::int64_t room) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::min(size, room), 0, size));
  };
  return {true, fit(info.bmWidth, std::int64_t{STORE_COLUMNS} - LoadOriginX()),
          fit(info.bmHeight, std::int64_t{STORE_ROWS} - LoadOriginY())};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::RunLoader(data, size, ".jpg", Load, Loaded, 8192, 8192);
  return 0;
}
