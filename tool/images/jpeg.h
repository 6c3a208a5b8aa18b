// Pictures that come in without a reader of our own, and one way out:
// JPEG files (measured here, decoded by the outside decoder LoadJPEG), any
// bitmap and the clipboard's, imported pixel by pixel at the load origin;
// JPEG files drawn straight onto the window; a picture written out as
// program source; and LoadImageFile, which picks the reader by extension.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "store.h"

// ---- JPEG ----
// Sets JpegWidth and JpegHeight from the main image's frame header; 0 × 0
// when the file cannot be read or has none.
void ReadJpegSize(const std::string& file);
// The frame header's size in JPEG bytes, found by walking the marker
// segments; false (and 0 × 0) when there is none.
bool MeasureJpeg(const unsigned char* data, std::size_t size, std::int32_t& width, std::int32_t& height);
std::int32_t JpegWidth();
std::int32_t JpegHeight();
// The decoded file as a bitmap the caller deletes; null when it cannot be decoded.
HBITMAP LoadJpegBitmap(const std::string& file);
// Copies the decoded file onto the window at (x, y), JpegWidth × JpegHeight.
void DrawJpeg(const std::string& file, std::int32_t x, std::int32_t y);
void DrawJpegAt(const std::string& file, std::int32_t x, std::int32_t y);
void DrawJpegCentered(const std::string& file);
void TileJpeg(const std::string& file);
// Decodes the file into the store at the load origin and registers it under
// the file name without its last extension.
void LoadJpeg(const std::string& fileName);

// ---- Bitmaps ----
// Copies the bitmap's pixels into the store at the load origin (only what
// fits, after a warning) and deletes the bitmap.
void ImportBitmap(HBITMAP bitmap);
void LoadClipboardImage(const std::string& name);

// ---- Source text ----
// Language 1 writes a Pascal fragment, 2 a C++ function draw_logo.
void ExportImageSource(const std::string& picture, const std::string& file, const std::string& arrayName,
                       COLORREF background, std::int32_t language);

// ---- Any picture file ----
void LoadImageFile(const std::string& fileName);

// The size ImportBitmap copied (its internal form, for LoadJpeg).
struct ImportedSize {
  std::int32_t width = 0;
  std::int32_t height = 0;
};
ImportedSize ImportBitmapPixels(HBITMAP bitmap);
