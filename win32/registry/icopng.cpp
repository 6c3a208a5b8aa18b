/*
 * Turns the pictures of an icon file into PNG bytes, keyed by side in pixels. IconPngs walks the
 * 16-byte directory entries that follow the 6-byte header. ReadEntry checks each entry's bounds
 * and squareness, then either keeps an embedded PNG as it is or passes bitmap data to BitmapToPng.
 * BitmapToPng rebuilds top-down RGBA rows and encodes them through EncodePng. Any failure gives an
 * empty string, which IconPngs skips.
 */
#include "icopng.h"

#include <png.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace win32::registry {

namespace {

const char kPngSignature[] = "\x89PNG\r\n\x1A\n";

// Reads size bytes little-endian starting at at; for example, the bytes 28 00 00 00 give 40. The
// caller keeps at + size within bytes.
std::uint32_t Le(const std::string& bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

struct Picture {
  int side = 0;
  int depth = 0;
  std::string png;
};

// libpng write callback: appends each chunk to the std::string registered as the io pointer.
void AppendToString(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

std::string EncodePng(int side, const std::vector<png_byte>& rgba) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  // On an error libpng jumps back here with a nonzero result, so any partial output is cleared and
  // the caller sees "".
  if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
    png_set_write_fn(png, &out, AppendToString, nullptr);
    png_set_IHDR(png, info, side, side, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < side; ++y) png_write_row(png, rgba.data() + static_cast<std::size_t>(y) * side * 4);
    png_write_end(png, info);
  } else {
    out.clear();
  }
  png_destroy_write_struct(&png, &info);
  return out;
}

// A bitmap picture: header, 24- or 32-bit colours bottom-up, then the 1-bit
// transparency mask (ignored when the colours carry their own alpha).
std::string BitmapToPng(const std::string& image, int side) {
  // The header size, read at offset 0, must be at least 40, and compression, at offset 16, must be
  // 0 (uncompressed).
  if (image.size() < 40 || Le(image, 0, 4) < 40 || Le(image, 16, 4) != 0) return "";
  std::size_t header = Le(image, 0, 4);
  int depth = static_cast<int>(Le(image, 14, 2));
  if (static_cast<int>(Le(image, 4, 4)) != side || (depth != 24 && depth != 32)) return "";
  // Rows are padded to 4 bytes. A side of 10 at 24 bits gives 30 bytes, rounded up to 32; a
  // 16-pixel mask row is (16+31)/32*4 = 4 bytes.
  std::size_t colourRow = (static_cast<std::size_t>(side) * depth / 8 + 3) / 4 * 4;
  std::size_t maskRow = (static_cast<std::size_t>(side) + 31) / 32 * 4;
  std::size_t maskStart = header + colourRow * side;
  if (header > image.size() || maskStart > image.size()) return "";
  bool hasMask = maskStart + maskRow * side <= image.size();
  std::vector<png_byte> rgba(static_cast<std::size_t>(side) * side * 4);
  bool anyAlpha = false;
  for (int y = 0; y < side; ++y) {
    // Rows are stored bottom-up, so picture row y is stored row side-1-y.
    const char* row = image.data() + header + colourRow * (side - 1 - y);
    for (int x = 0; x < side; ++x) {
      const char* pixel = row + x * depth / 8;
      png_byte* out = &rgba[(static_cast<std::size_t>(y) * side + x) * 4];
      // Stored channel order is blue, green, red, so it is swapped to RGBA.
      out[0] = static_cast<png_byte>(pixel[2]);
      out[1] = static_cast<png_byte>(pixel[1]);
      out[2] = static_cast<png_byte>(pixel[0]);
      out[3] = depth == 32 ? static_cast<png_byte>(pixel[3]) : 255;
      anyAlpha = anyAlpha || (depth == 32 && out[3] != 0);
    }
  }
  // The mask decides transparency only when no pixel carried nonzero alpha; a set bit, read most
  // significant first, makes the pixel clear.
  if (!anyAlpha && hasMask) {
    for (int y = 0; y < side; ++y) {
      const char* mask = image.data() + maskStart + maskRow * (side - 1 - y);
      for (int x = 0; x < side; ++x) {
        bool clear = (static_cast<unsigned char>(mask[x / 8]) >> (7 - x % 8)) & 1;
        rgba[(static_cast<std::size_t>(y) * side + x) * 4 + 3] = clear ? 0 : 255;
      }
    }
  }
  return EncodePng(side, rgba);
}

Picture ReadEntry(const std::string& ico, std::size_t entry) {
  Picture picture;
  // A width or height byte of 0 means 256.
  int width = static_cast<unsigned char>(ico[entry]);
  int height = static_cast<unsigned char>(ico[entry + 1]);
  std::size_t size = Le(ico, entry + 8, 4);
  std::size_t offset = Le(ico, entry + 12, 4);
  // The size test is written as a subtraction so that offset + size cannot overflow.
  if (width != height || offset > ico.size() || size > ico.size() - offset) return picture;
  picture.side = width == 0 ? 256 : width;
  picture.depth = static_cast<int>(Le(ico, entry + 6, 2));
  std::string image = ico.substr(offset, size);
  picture.png = image.compare(0, 8, kPngSignature) == 0 ? image : BitmapToPng(image, picture.side);
  return picture;
}

}  // namespace

std::map<int, std::string> IconPngs(const std::string& ico) {
  std::map<int, std::string> pngs;
  std::map<int, int> depths;
  if (ico.size() < 6 || Le(ico, 0, 2) != 0 || Le(ico, 2, 2) != 1) return pngs;
  std::size_t count = Le(ico, 4, 2);
  // Stops at the header's count or when the next entry would run past the file.
  for (std::size_t i = 0; i < count && 6 + (i + 1) * 16 <= ico.size(); ++i) {
    Picture picture = ReadEntry(ico, 6 + i * 16);
    // Of two pictures with the same side, the later one wins only if its depth is strictly
    // greater.
    if (picture.png.empty() || (depths.count(picture.side) != 0 && depths[picture.side] >= picture.depth)) continue;
    depths[picture.side] = picture.depth;
    pngs[picture.side] = picture.png;
  }
  return pngs;
}

}  // namespace win32::registry
