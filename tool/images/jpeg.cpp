// JPEG files: their size from the frame header, drawing them onto the
// window, and loading them into the store through the outside decoder.
#include "jpeg.h"

#include <vector>

#include "JpegLibApi.h"
#include "filebytes.h"
#include "graphics.h"

namespace {

ImageStore& st = imageStore;

// The frame header stands before the image data, after at most a few
// metadata segments of up to 64 KiB each; more than this is not read.
constexpr std::size_t kHeaderSearchLimit = 16u << 20;

// Start-of-frame markers of every kind (baseline, extended, progressive,
// lossless, with either entropy coding); C4, C8 and CC share the range but
// mean something else.
bool IsFrameMarker(unsigned char marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Markers without a length: the restart markers and TEM.
bool StandsAlone(unsigned char marker) { return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7); }

std::int32_t BigEndian16(const unsigned char* bytes) { return bytes[0] << 8 | bytes[1]; }

}  // namespace

bool MeasureJpeg(const unsigned char* data, std::size_t size, std::int32_t& width, std::int32_t& height) {
  width = 0;
  height = 0;
  if (size < 2 || data[0] != 0xFF || data[1] != 0xD8) return false;
  std::size_t at = 2;
  for (;;) {
    // Bytes that are not a marker are skipped, as decoders skip them; a run
    // of 0xFF is fill before the marker byte.
    while (at < size && data[at] != 0xFF) ++at;
    while (at < size && data[at] == 0xFF) ++at;
    if (at >= size) return false;
    const unsigned char marker = data[at++];
    if (StandsAlone(marker)) continue;
    // Image data or the image's end before any frame header: there is none.
    if (marker == 0xDA || marker == 0xD9 || marker == 0xD8) return false;
    if (size - at < 2) return false;
    const std::size_t length = static_cast<std::size_t>(BigEndian16(data + at));
    if (IsFrameMarker(marker)) {
      // Length, sample precision, then height and width.
      if (length < 7 || size - at < 7) return false;
      height = BigEndian16(data + at + 3);
      width = BigEndian16(data + at + 5);
      return true;
    }
    if (length < 2) return false;
    at += length;
  }
}

void ReadJpegSize(const std::string& file) {
  std::vector<unsigned char> bytes;
  ReadFileBytes(file, bytes, kHeaderSearchLimit);
  MeasureJpeg(bytes.data(), bytes.size(), st.JpegWidth, st.JpegHeight);
}

std::int32_t JpegWidth() { return st.JpegWidth; }
std::int32_t JpegHeight() { return st.JpegHeight; }

HBITMAP LoadJpegBitmap(const std::string& file) { return LoadJPEG(file.c_str()); }

void DrawJpeg(const std::string& file, std::int32_t x, std::int32_t y) {
  HDC window = WindowDC();
  HDC memory = CreateCompatibleDC(window);
  HBITMAP bitmap = LoadJpegBitmap(file);
  if (bitmap != nullptr) {
    HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(window, x, y, st.JpegWidth, st.JpegHeight, memory, 0, 0, SRCCOPY);
    SelectObject(memory, previous);
    DeleteObject(bitmap);
  }
  DeleteDC(memory);
}

void DrawJpegAt(const std::string& file, std::int32_t x, std::int32_t y) {
  ReadJpegSize(file);
  DrawJpeg(file, x, y);
}

void DrawJpegCentered(const std::string& file) {
  ReadJpegSize(file);
  DrawJpegAt(file, (ScreenWidth() - st.JpegWidth) / 2, (ScreenHeight() - st.JpegHeight) / 2);
}

void TileJpeg(const std::string& file) {
  ReadJpegSize(file);
  const std::int64_t width = st.JpegWidth, height = st.JpegHeight;
  if (width <= 0 || height <= 0) {  // the tiles would not advance
    DrawJpegAt(file, 0, 0);
    return;
  }
  std::int64_t column = -1, row = 0;
  do {
    ++column;
    DrawJpegAt(file, static_cast<std::int32_t>(column * width), static_cast<std::int32_t>(row * height));
    if ((column + 1) * width >= ScreenWidth()) {
      column = -1;
      ++row;
    }
  } while (row * height < ScreenHeight());
}

void LoadJpeg(const std::string& fileName) {
  const std::string base = fileName.substr(0, fileName.rfind('.'));
  if (RefuseWhenDirectoryFull(base)) return;
  ReadJpegSize(fileName);
  HBITMAP bitmap = LoadJpegBitmap(fileName);
  if (bitmap == nullptr) {
    ShowImageMessage("Error", "Could not load jpeg file " + fileName);
    return;
  }
  // The entry follows the pixels copied, whatever the header said.
  const ImportedSize copied = ImportBitmapPixels(bitmap);
  RegisterAtLoadOrigin(base, copied.width, copied.height);
}
