// Windows bitmap, icon and cursor files: each reader decodes a file into its
// own workspace (a fixed grid of colours and the file's header fields), and a
// loader copies a good workspace into the store at the load origin. The icon
// workspace can also be filled by a caller and written as a 24-bit icon.
//
// Every length and offset a file gives is checked against the file before
// anything is decoded; a file that is shorter than its headers and pixel
// rows say gives a message naming it and leaves its Ok flag false, so the
// loaders register nothing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "store.h"

constexpr std::int32_t BMP_COLUMNS = 2048;
constexpr std::int32_t BMP_ROWS = 769;
constexpr std::int32_t ICON_SIZE = 256;

struct BmpWorkspace {
  std::array<unsigned char, 54> BmpHeader{};  // file header and BITMAPINFOHEADER
  std::int32_t BmpWidth = 0;
  std::int32_t BmpHeight = 0;  // rows of the picture; the file's field is negative for top-down rows
  std::uint16_t BmpBitCount = 0;
  std::uint32_t BmpCompression = 0;
  // BmpPixels(x, y), row 1 at the top, is BmpPixels[(y - 1) * BMP_COLUMNS + (x - 1)].
  std::array<COLORREF, BMP_COLUMNS * BMP_ROWS> BmpPixels{};
  bool BmpOk = false;
};

struct IconDirRecord {
  std::uint16_t reserved = 0;
  std::uint16_t type = 0;
  std::uint16_t count = 0;
};

struct IconEntryRecord {
  std::uint8_t width = 0;  // 0 stands for 256
  std::uint8_t height = 0;
  std::uint8_t colourCount = 0;
  std::uint8_t reserved = 0;
  std::uint16_t planes = 0;
  std::uint16_t bitCount = 0;
  std::uint32_t bytesInResource = 0;
  std::uint32_t imageOffset = 0;
};

struct IconInfoRecord {  // BITMAPINFOHEADER
  std::uint32_t size = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint16_t planes = 0;
  std::uint16_t bitCount = 0;
  std::uint32_t compression = 0;
  std::uint32_t sizeImage = 0;
  std::int32_t xPixelsPerMetre = 0;
  std::int32_t yPixelsPerMetre = 0;
  std::uint32_t coloursUsed = 0;
  std::uint32_t coloursImportant = 0;
};

struct IconWorkspace {
  IconDirRecord IconDir;
  IconEntryRecord IconEntry;
  IconInfoRecord IconInfo;
  std::int32_t IconWidth = 0;  // 1..256
  std::int32_t IconHeight = 0;
  // IconPixels(x, y), row 1 at the top, is IconPixels[(y - 1) * ICON_SIZE + (x - 1)].
  std::array<COLORREF, ICON_SIZE * ICON_SIZE> IconPixels{};
  std::array<std::array<unsigned char, 4>, 256> Palette{};  // blue, green, red, reserved
  bool IconOk = false;
};

extern BmpWorkspace bmpWorkspace;
extern IconWorkspace iconWorkspace;

// Puts both workspaces back as they are at program start (for tests).
void ResetPictureWorkspaces();

// ---- Loaders into the store ----
void LoadBmp(const std::string& name);
void LoadIco(const std::string& name);
void LoadCur(const std::string& name);

// ---- Bitmap workspace ----
void ReadBmpFile(const std::string& file);
// ReadBmpFile of a file already in memory; file names it in messages.
void DecodeBmp(const std::string& file, const unsigned char* data, std::size_t size);
std::int32_t BmpWidth();
std::int32_t BmpHeight();
COLORREF BmpPixel(std::int32_t x, std::int32_t y);  // 0 outside the grid
void SetBmpPixel(std::int32_t x, std::int32_t y, COLORREF colour);

// ---- Icon workspace ----
void ReadIconFile(const std::string& file);
void DecodeIcon(const std::string& file, const unsigned char* data, std::size_t size);
void WriteIconFile(const std::string& file);
std::int32_t IconWidth();
std::int32_t IconHeight();
void SetIconWidth(std::int32_t size);  // taken as the entry's byte: 0 means 256
void SetIconHeight(std::int32_t size);
COLORREF IconPixel(std::int32_t x, std::int32_t y);  // 0 outside the grid
void SetIconPixel(std::int32_t x, std::int32_t y, COLORREF colour);
