/*
 * Runs one loader on fuzz input and checks the result: refused input must leave the store
 * untouched, and a loaded picture must be registered at its size and change only its rectangle.
 */
#include "ImageLoaderFuzz.h"

#include "FuzzScratch.h"
#include "ImageFuzz.h"
#include "store.h"

namespace fuzzing {

void RunLoader(const std::uint8_t* data, std::size_t size, const std::string& extension,
               void (*load)(const std::string&), LoadedSize (*loaded)(), std::int32_t maxWidth,
               std::int32_t maxHeight) {
  const std::filesystem::path base = ScratchRoot() / "f";
  WriteBytes(base.string() + extension, data, size);
  // Input shorter than two bytes uses byte 0, putting that origin at -100.
  std::uint8_t xByte = size >= 2 ? data[size - 2] : 0;
  std::uint8_t yByte = size >= 1 ? data[size - 1] : 0;
  PrepareStore(OriginFromByte(xByte, STORE_COLUMNS), OriginFromByte(yByte, STORE_ROWS));
  load(base.string());
  LoadedSize picture = loaded();
  if (!picture.ok) {
    CheckDirectory(0);
    CheckCanvasChangedOnlyWithin(1, 1, 0, 0);
    return;
  }
  if (picture.width < 0 || picture.width > maxWidth || picture.height < 0 || picture.height > maxHeight) {
    Fail("a picture of " + std::to_string(picture.width) + " x " + std::to_string(picture.height) + " loaded");
  }
  std::string name;
  // The expected entry name is the path with ASCII letters upper-cased.
  for (char c : base.string()) name += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  CheckRegistered(name, picture.width, picture.height);
  std::int64_t ox = LoadOriginX(), oy = LoadOriginY();
  // Pixels may change from origin + 1 to origin + size.
  CheckCanvasChangedOnlyWithin(ox + 1, oy + 1, ox + picture.width, oy + picture.height);
}

}  // namespace fuzzing
