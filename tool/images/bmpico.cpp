// BMP, ICO and CUR reading, and the 24-bit icon writer.
#include "bmpico.h"

#include <png.h>

#include <algorithm>
#include <vector>

#include "filebytes.h"
#include "graphics.h"

// Both workspaces are globals. Every reader, decoder and loader here writes into them, so each
// read replaces whatever the previous read left, including grid pixels outside the new picture.
BmpWorkspace bmpWorkspace;
IconWorkspace iconWorkspace;

namespace {

BmpWorkspace& bw = bmpWorkspace;
IconWorkspace& iw = iconWorkspace;

constexpr char kBmpCaption[] = "Bmp Files";
constexpr char kIcoCaption[] = "Ico Files";
constexpr std::size_t kBmpHeaderSize = 54;
constexpr std::size_t kIconHeadersSize = 22;  // ICONDIR and the first entry
constexpr std::size_t kInfoHeaderSize = 40;
// No picture these readers take needs more of a file than this.
constexpr std::size_t kReadLimit = 16u << 20;

// Little-endian: bytes 0x34, 0x12 give 0x1234. Le32 builds four bytes the same way, low byte
// first.
std::uint16_t Le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t Le32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
// Reinterprets the unsigned value, so bytes FF FF FF FF give -1. A top-down bitmap's negative
// height arrives this way.
std::int32_t SignedLe32(const unsigned char* p) { return static_cast<std::int32_t>(Le32(p)); }

// Writes the low byte, then the next byte; anything above 16 bits is dropped, which lets PutLe32
// hand over value >> 16 unmasked.
void PutLe16(std::string& out, std::uint32_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>((value >> 8) & 0xFF));
}
void PutLe32(std::string& out, std::uint32_t value) {
  PutLe16(out, value & 0xFFFF);
  PutLe16(out, value >> 16);
}

// File colours are stored blue, green, red, so p[2] is the red byte.
COLORREF FromBgr(const unsigned char* p) { return RGB(p[2], p[1], p[0]); }

// Filler bytes that bring a row of the given bytes to a multiple of four.
std::int64_t FillerAfter(std::int64_t rowBytes) { return (4 - rowBytes % 4) % 4; }

// ---- Bitmaps ----

void ReportBmp(const std::string& text) {
  // Clearing the flag here is what stops LoadBmp: any message leaves BmpOk false, so nothing is
  // registered.
  bw.BmpOk = false;
  ShowImageMessage(kBmpCaption, text);
}

void ReportDamagedBmp(const std::string& file) {
  ReportBmp("Could not load bmp file " + file + ", it is damaged or incomplete");
}

// Raw offsets into the 54-byte header: width at 18, height at 22, bit count at 28, compression at
// 30. The caller has checked that 54 bytes exist.
void ReadBmpHeader(const unsigned char* data) {
  std::copy(data, data + kBmpHeaderSize, bw.BmpHeader.begin());
  bw.BmpWidth = SignedLe32(data + 18);
  std::int64_t height = SignedLe32(data + 22);
  // Only the height's magnitude is kept. It is negated in 64 bits, so -2147483648 becomes
  // 2147483648 and is clamped to INT32_MAX rather than overflowing. The width keeps its sign and
  // is refused later in DecodeBmp.
  bw.BmpHeight = static_cast<std::int32_t>(std::min<std::int64_t>(height < 0 ? -height : height, INT32_MAX));
  bw.BmpBitCount = Le16(data + 28);
  bw.BmpCompression = Le32(data + 30);
}

// The header's own refusals, each with its message, tested one after the other.
void CheckBmpHeader() {
  // The three tests are not chained, so one file can show several messages, each clearing BmpOk. A
  // negative width passes this test.
  if (bw.BmpWidth > BMP_COLUMNS || bw.BmpHeight > BMP_ROWS) {
    ReportBmp("This BMP file is very large (" + std::to_string(bw.BmpWidth) + "x" + std::to_string(bw.BmpHeight) +
              ")");
  }
  if (bw.BmpCompression != 0) ReportBmp("Cannot load compressed bmp files !");
  // Only these paletted depths get a message. A 16-bit or other depth passes silently and is
  // refused in DecodeBmp.
  if (bw.BmpBitCount == 1 || bw.BmpBitCount == 4 || bw.BmpBitCount == 8) {
    ReportBmp("Cannot load " + std::to_string(bw.BmpBitCount) + " bit bmp files !");
  }
}

// Preconditions from DecodeBmp: depth 24 or 32 (3 or 4 bytes per pixel), width and height within
// the grid, and every row inside the data.
void DecodeBmpRows(const unsigned char* rows, std::int64_t rowBytes, bool topDown) {
  std::int32_t bytesPerPixel = bw.BmpBitCount / 8;
  for (std::int32_t r = 0; r < bw.BmpHeight; ++r) {
    const unsigned char* source = rows + r * rowBytes;
    // Bottom-up files store the bottom row first. With height 3, r = 0, 1, 2 lands on y = 3, 2, 1;
    // top-down files land on y = 1, 2, 3.
    std::int32_t y = topDown ? r + 1 : bw.BmpHeight - r;
    COLORREF* target = &bw.BmpPixels[static_cast<std::size_t>(y - 1) * BMP_COLUMNS];
    // Only BmpWidth columns of each grid row are written; the rest keep earlier contents.
    for (std::int32_t x = 0; x < bw.BmpWidth; ++x) target[x] = FromBgr(source + x * bytesPerPixel);
  }
}

// ---- Icons ----

void ReportIcon(const std::string& text) {
  // As with ReportBmp, the cleared IconOk is what keeps the icon loaders from registering
  // anything.
  iw.IconOk = false;
  ShowImageMessage(kIcoCaption, text);
}

void ReportDamagedIcon(const std::string& file) {
  ReportIcon("Could not load ico file " + file + ", it is damaged or incomplete");
}

// An entry byte of 0 means ICON_SIZE (256); any other byte is the size itself, so 32 stays 32.
std::int32_t SizeOfByte(std::uint8_t size) { return size == 0 ? ICON_SIZE : size; }

// Only the first directory entry is read, whatever count says. The 6-byte ICONDIR plus one 16-byte
// entry is the 22 bytes the caller checked.
void ReadIconHeaders(const unsigned char* data) {
  iw.IconDir = {Le16(data), Le16(data + 2), Le16(data + 4)};
  const unsigned char* e = data + 6;
  iw.IconEntry = {e[0], e[1], e[2], e[3], Le16(e + 4), Le16(e + 6), Le32(e + 8), Le32(e + 12)};
  // The bitmap form keeps these entry sizes; the 40-byte info header's width and height are stored
  // but not used. A PNG entry replaces them with the stream's own size.
  iw.IconWidth = SizeOfByte(iw.IconEntry.width);
  iw.IconHeight = SizeOfByte(iw.IconEntry.height);
}

// The 40 bytes of BITMAPINFOHEADER in field order. DecodeBitmapIcon checks that they are available
// before calling.
void ReadIconInfo(const unsigned char* p) {
  iw.IconInfo = {Le32(p),      SignedLe32(p + 4),  SignedLe32(p + 8),  Le16(p + 12),
                 Le16(p + 14), Le32(p + 16),       Le32(p + 20),       SignedLe32(p + 24),
                 SignedLe32(p + 28), Le32(p + 32), Le32(p + 36)};
}

// A 1-based lookup with no bounds check. IconPixel and SetIconPixel check the range, and the
// decoders stay within IconWidth and IconHeight, both at most 256.
COLORREF& IconAt(std::int32_t x, std::int32_t y) {
  return iw.IconPixels[static_cast<std::size_t>(y - 1) * ICON_SIZE + static_cast<std::size_t>(x - 1)];
}

COLORREF PaletteColour(std::uint32_t index) {
  // Masking with 0xFF keeps any index inside the 256 entries. Entries hold blue, green, red.
  const auto& entry = iw.Palette[index & 0xFF];
  return RGB(entry[2], entry[1], entry[0]);
}

// The colour of pixel x (0-based) of a row of b bits per pixel.
COLORREF RowPixel(const unsigned char* row, std::int32_t x, std::uint16_t b) {
  // In 1-bit rows the leftmost pixel is the high bit: x = 10 reads byte 1, shifted right by 5. In
  // 4-bit rows an even x takes the high nibble. The default serves 32-bit rows, where each pixel's
  // fourth byte is ignored.
  switch (b) {
    case 1: return PaletteColour((row[x / 8] >> (7 - x % 8)) & 1);
    case 4: return PaletteColour((row[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0x0F);
    case 8: return PaletteColour(row[x]);
    case 24: return FromBgr(row + 3 * x);
    default: return FromBgr(row + 4 * x);
  }
}

// Exactly the depths RowPixel can turn into colours.
bool Decodes(std::uint16_t b) { return b == 1 || b == 4 || b == 8 || b == 24 || b == 32; }

// Paletted depths get their full 2^b entries; coloursUsed is not consulted. Direct-colour depths
// get none.
std::int32_t PaletteSize(std::uint16_t b) { return b == 1 ? 2 : b == 4 ? 16 : b == 8 ? 256 : 0; }

bool IsPng(const unsigned char* data, std::size_t size) {
  static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // The size test comes first, so fewer than 8 bytes are never compared.
  return size >= 8 && std::equal(signature, signature + 8, data);
}

// An entry stored as a PNG stream: its own size, at most 256 × 256; the
// alpha channel plays no part, as the mask of the bitmap form does not.
bool DecodePngIcon(const unsigned char* data, std::size_t size) {
  // The libpng simplified API requires a zeroed png_image with its version set before begin_read.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) return false;
  // Larger pictures are refused because the grid is only 256 × 256 and IconAt does not check. A
  // zero size is refused too.
  if (image.width == 0 || image.height == 0 || image.width > ICON_SIZE || image.height > ICON_SIZE) {
    png_image_free(&image);
    return false;
  }
  image.format = PNG_FORMAT_RGBA;
  // PNG_IMAGE_SIZE gives width × height × 4 bytes for RGBA. The row stride of 0 passed below means
  // rows packed one after another.
  std::vector<unsigned char> rgba(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) return false;
  // There is no BITMAPINFOHEADER in this form, so the info record is cleared rather than left from
  // an earlier file.
  iw.IconInfo = IconInfoRecord();
  iw.IconWidth = static_cast<std::int32_t>(image.width);
  iw.IconHeight = static_cast<std::int32_t>(image.height);
  for (std::int32_t y = 1; y <= iw.IconHeight; ++y) {
    for (std::int32_t x = 1; x <= iw.IconWidth; ++x) {
      const unsigned char* p = &rgba[(static_cast<std::size_t>(y - 1) * image.width + (x - 1)) * 4];
      // PNG rows run top-down, so row y maps straight to grid row y; p[3] (alpha) is dropped.
      IconAt(x, y) = RGB(p[0], p[1], p[2]);
    }
  }
  return true;
}

// The bitmap form: BITMAPINFOHEADER, palette, colour rows bottom-up. False
// when the file is shorter than they say.
bool DecodeBitmapIcon(const unsigned char* image, std::size_t available) {
  if (available < kInfoHeaderSize) return false;
  ReadIconInfo(image);
  std::uint16_t b = iw.IconInfo.bitCount;
  std::int32_t paletteSize = PaletteSize(b);
  // Bits are rounded up to whole bytes, then padded to a multiple of four, in 64 bits. Width 3 at
  // 1 bit gives 1 byte, padded to 4. Width 32 at 4 bits gives 16, padded by 0.
  std::int64_t rowBytes = (std::int64_t{iw.IconWidth} * b + 7) / 8;
  rowBytes += FillerAfter(rowBytes);
  // Needed bytes are the header, 4 per palette entry, and the colour rows only when the depth
  // decodes; mask rows are never read. For 32 × 32 at 8 bits: 40 + 1024 + 1024 = 2088.
  std::int64_t needed = kInfoHeaderSize + 4 * paletteSize + (Decodes(b) ? rowBytes * iw.IconHeight : 0);
  if (static_cast<std::uint64_t>(needed) > available) return false;
  const unsigned char* palette = image + kInfoHeaderSize;
  for (std::int32_t i = 0; i < paletteSize; ++i) std::copy(palette + 4 * i, palette + 4 * i + 4, iw.Palette[i].begin());
  // For a depth RowPixel does not handle, success is returned with the pixel grid left as it was.
  if (!Decodes(b)) return true;
  const unsigned char* rows = palette + 4 * paletteSize;
  for (std::int32_t r = 0; r < iw.IconHeight; ++r) {
    const unsigned char* row = rows + r * rowBytes;
    // Colour rows are stored bottom-up, so the first stored row r = 0 becomes grid row IconHeight.
    std::int32_t y = iw.IconHeight - r;
    for (std::int32_t x = 0; x < iw.IconWidth; ++x) IconAt(x + 1, y) = RowPixel(row, x, b);
  }
  return true;
}

// Copies a good workspace picture of w × h into the store at the load origin
// and registers it.
template <typename PixelOf>
void CopyIntoStore(const std::string& name, std::int32_t w, std::int32_t h, PixelOf pixelOf) {
  // When RefuseWhenDirectoryFull returns true, nothing is copied or registered.
  if (RefuseWhenDirectoryFull(name)) return;
  for (std::int32_t j = 1; j <= h; ++j) {
    for (std::int32_t i = 1; i <= w; ++i) {
      // Origin plus offset is summed in 64 bits. Pixels outside the canvas are skipped, yet the
      // full w × h is registered.
      std::int64_t x = std::int64_t{imageStore.OriginX} + i;
      std::int64_t y = std::int64_t{imageStore.OriginY} + j;
      if (InCanvas(x, y)) imageStore.pixels[CanvasIndex(x, y)] = pixelOf(i, j);
    }
  }
  RegisterAtLoadOrigin(name, w, h);
}

// ICO and CUR share one reader; the extension only changes the file name opened.
void LoadIconPicture(const std::string& name, const std::string& extension) {
  ReadIconFile(name + extension);
  if (!iw.IconOk) return;
  CopyIntoStore(name, iw.IconWidth, iw.IconHeight, [](std::int32_t i, std::int32_t j) { return IconAt(i, j); });
}

// Reads the start of a file for a reader; false (after the reader's open
// message) when it cannot be opened or read.
template <typename Report>
bool ReadPictureFile(const std::string& file, std::vector<unsigned char>& bytes, Report report,
                     const std::string& openText) {
  // Reads at most kReadLimit bytes. Any result but Ok shows openText followed by the file name
  // through report, which also clears the matching Ok flag.
  if (ReadFileBytes(file, bytes, kReadLimit) == FileRead::Ok) return true;
  report(openText + file);
  return false;
}

}  // namespace

void ResetPictureWorkspaces() {
  bw.BmpHeader.fill(0);
  bw.BmpWidth = bw.BmpHeight = 0;
  bw.BmpBitCount = 0;
  bw.BmpCompression = 0;
  bw.BmpPixels.fill(0);
  bw.BmpOk = false;
  iw.IconDir = IconDirRecord();
  iw.IconEntry = IconEntryRecord();
  iw.IconInfo = IconInfoRecord();
  iw.IconWidth = iw.IconHeight = 0;
  iw.IconPixels.fill(0);
  for (auto& entry : iw.Palette) entry.fill(0);
  iw.IconOk = false;
}

void DecodeBmp(const std::string& file, const unsigned char* data, std::size_t size) {
  // Set first so that only a later report or refusal can clear it.
  bw.BmpOk = true;
  if (size < kBmpHeaderSize) return ReportDamagedBmp(file);
  ReadBmpHeader(data);
  CheckBmpHeader();
  if (!bw.BmpOk) return;
  // A negative width got past CheckBmpHeader's size test.
  if (bw.BmpWidth < 0) return ReportDamagedBmp(file);
  // 16-bit and other layouts have no decoder and no message of their own:
  // nothing is decoded, and the loader registers nothing.
  if (bw.BmpBitCount != 24 && bw.BmpBitCount != 32) {
    bw.BmpOk = false;
    return;
  }
  // The pixel offset from byte 10 is raised to at least 54, so an offset of 0 reads from 54 and
  // rows never overlap the header.
  std::uint32_t offset = std::max<std::uint32_t>(Le32(data + 10), kBmpHeaderSize);
  std::int64_t rowBytes = std::int64_t{bw.BmpWidth} * (bw.BmpBitCount / 8);
  rowBytes += FillerAfter(rowBytes);
  // The sum is taken in 64 bits. For 3 × 2 at 24 bits: rows of 9 + 3 bytes, 24 in all, so 78 bytes
  // are needed from offset 54.
  if (offset + static_cast<std::uint64_t>(rowBytes * bw.BmpHeight) > size) return ReportDamagedBmp(file);
  // BmpHeight holds only the magnitude, so the row order comes from the raw height's sign.
  DecodeBmpRows(data + offset, rowBytes, SignedLe32(data + 22) < 0);
}

void ReadBmpFile(const std::string& file) {
  std::vector<unsigned char> bytes;
  bw.BmpOk = true;
  if (!ReadPictureFile(file, bytes, ReportBmp, "Could not open bmp file ")) return;
  DecodeBmp(file, bytes.data(), bytes.size());
}

std::int32_t BmpWidth() { return bw.BmpWidth; }
std::int32_t BmpHeight() { return bw.BmpHeight; }

// The bounds are the grid's, not the picture's: a pixel inside the grid but past BmpWidth returns
// leftovers from earlier reads.
COLORREF BmpPixel(std::int32_t x, std::int32_t y) {
  if (x < 1 || x > BMP_COLUMNS || y < 1 || y > BMP_ROWS) return 0;
  return bw.BmpPixels[static_cast<std::size_t>(y - 1) * BMP_COLUMNS + static_cast<std::size_t>(x - 1)];
}

void SetBmpPixel(std::int32_t x, std::int32_t y, COLORREF colour) {
  if (x < 1 || x > BMP_COLUMNS || y < 1 || y > BMP_ROWS) return;
  bw.BmpPixels[static_cast<std::size_t>(y - 1) * BMP_COLUMNS + static_cast<std::size_t>(x - 1)] = colour;
}

void DecodeIcon(const std::string& file, const unsigned char* data, std::size_t size) {
  iw.IconOk = true;
  if (size < kIconHeadersSize) return ReportDamagedIcon(file);
  ReadIconHeaders(data);
  std::uint32_t offset = iw.IconEntry.imageOffset;
  // An offset equal to size leaves 0 bytes available, which both decoders refuse (IsPng needs 8,
  // the bitmap form 40).
  if (offset > size) return ReportDamagedIcon(file);
  const unsigned char* image = data + offset;
  std::size_t available = size - offset;
  // The entry's format is chosen by the PNG signature, not by the entry's bitCount.
  bool decoded = IsPng(image, available) ? DecodePngIcon(image, available) : DecodeBitmapIcon(image, available);
  if (!decoded) ReportDamagedIcon(file);
}

void ReadIconFile(const std::string& file) {
  std::vector<unsigned char> bytes;
  iw.IconOk = true;
  if (!ReadPictureFile(file, bytes, ReportIcon, "Could not open ico file ")) return;
  DecodeIcon(file, bytes.data(), bytes.size());
}

// Writes one uncompressed 24-bit image with an all-zero mask. For 32 × 32: 40 + 32 × 96 + 32 × 4 =
// 3240 resource bytes. Width 3 gives 9 + 3 colour bytes and 1 + 3 mask bytes per row.
void WriteIconFile(const std::string& file) {
  const std::uint32_t w = static_cast<std::uint32_t>(iw.IconWidth);
  const std::uint32_t h = static_cast<std::uint32_t>(iw.IconHeight);
  const std::uint32_t colourFiller = static_cast<std::uint32_t>(FillerAfter(3 * w));
  const std::uint32_t maskBytes = w / 8 + (w % 8 != 0 ? 1 : 0);
  const std::uint32_t maskFiller = static_cast<std::uint32_t>(FillerAfter(maskBytes));
  const std::uint32_t resourceBytes = 40 + h * (3 * w + colourFiller) + h * (maskBytes + maskFiller);

  // Reserved 0, type 1 (icon), one image, whether the picture was read from an ICO or a CUR.
  iw.IconDir = {0, 1, 1};
  // A size of 256 becomes the byte 0. The image starts at offset 22, directly after the two
  // headers.
  iw.IconEntry = {static_cast<std::uint8_t>(w & 0xFF), static_cast<std::uint8_t>(h & 0xFF), 0, 0, 1, 24,
                  resourceBytes, 22};
  // Height is doubled because an icon's BITMAPINFOHEADER counts colour and mask rows together.
  // sizeImage leaves out the 40-byte header.
  iw.IconInfo = {40, static_cast<std::int32_t>(w), static_cast<std::int32_t>(2 * h), 1, 24, 0, resourceBytes - 40,
                 0, 0, 0, 0};
  std::string out;
  out.reserve(22 + resourceBytes);
  PutLe16(out, iw.IconDir.reserved);
  PutLe16(out, iw.IconDir.type);
  PutLe16(out, iw.IconDir.count);
  const IconEntryRecord& e = iw.IconEntry;
  out += {static_cast<char>(e.width), static_cast<char>(e.height), static_cast<char>(e.colourCount),
          static_cast<char>(e.reserved)};
  PutLe16(out, e.planes);
  PutLe16(out, e.bitCount);
  PutLe32(out, e.bytesInResource);
  PutLe32(out, e.imageOffset);
  const IconInfoRecord& info = iw.IconInfo;
  for (std::uint32_t field : {info.size, static_cast<std::uint32_t>(info.width), static_cast<std::uint32_t>(info.height)}) {
    PutLe32(out, field);
  }
  PutLe16(out, info.planes);
  PutLe16(out, info.bitCount);
  for (std::uint32_t field : {info.compression, info.sizeImage, static_cast<std::uint32_t>(info.xPixelsPerMetre),
                              static_cast<std::uint32_t>(info.yPixelsPerMetre), info.coloursUsed, info.coloursImportant}) {
    PutLe32(out, field);
  }
  // Rows go out bottom-up, each pixel as blue, green, red, followed by filler to four bytes.
  for (std::int32_t y = iw.IconHeight; y >= 1; --y) {
    for (std::int32_t x = 1; x <= iw.IconWidth; ++x) {
      COLORREF c = IconAt(x, y);
      out += {static_cast<char>(GetBValue(c)), static_cast<char>(GetGValue(c)), static_cast<char>(GetRValue(c))};
    }
    out.append(colourFiller, '\0');
  }
  // A zero AND mask leaves every pixel shown.
  out.append(static_cast<std::size_t>(h) * (maskBytes + maskFiller), '\0');
  // The workspace's header records have already been rewritten whether or not the save succeeds.
  if (!WriteFileBytes(file, out)) ShowImageMessage(kIcoCaption, "Could not save ico file " + file);
}

std::int32_t IconWidth() { return iw.IconWidth; }
std::int32_t IconHeight() { return iw.IconHeight; }
// Only the low byte counts: 0 and 256 give 256, 300 gives 44, -1 gives 255.
void SetIconWidth(std::int32_t size) { iw.IconWidth = SizeOfByte(static_cast<std::uint8_t>(size & 0xFF)); }
void SetIconHeight(std::int32_t size) { iw.IconHeight = SizeOfByte(static_cast<std::uint8_t>(size & 0xFF)); }

COLORREF IconPixel(std::int32_t x, std::int32_t y) {
  if (x < 1 || x > ICON_SIZE || y < 1 || y > ICON_SIZE) return 0;
  return IconAt(x, y);
}

void SetIconPixel(std::int32_t x, std::int32_t y, COLORREF colour) {
  if (x < 1 || x > ICON_SIZE || y < 1 || y > ICON_SIZE) return;
  IconAt(x, y) = colour;
}

// The ".bmp" extension is appended here; the store name stays without it.
void LoadBmp(const std::string& name) {
  ReadBmpFile(name + ".bmp");
  if (!bw.BmpOk) return;
  CopyIntoStore(name, bw.BmpWidth, bw.BmpHeight, [](std::int32_t i, std::int32_t j) { return BmpPixel(i, j); });
}

void LoadIco(const std::string& name) { LoadIconPicture(name, ".ico"); }
void LoadCur(const std::string& name) { LoadIconPicture(name, ".cur"); }
