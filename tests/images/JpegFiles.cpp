/*
 * Makes JPEG inputs for the tests: it draws a picture into a binary PPM, runs the external cjpeg
 * encoder on it and reads the output back. It also edits JPEG bytes at the segment level: Segment
 * builds a marker segment, WithSegmentFirst inserts it after the start-of-image, and
 * FrameMarkerOffset walks the segment chain to find the frame header. BlockColour gives pictures
 * that survive lossy coding, and Near compares colours with a tolerance.
 */
#include "JpegFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "TempDir.h"

namespace imagetest {

std::string PpmBytes(int width, int height, const ColourOf& colourOf) {
  // In PPM a maxval of 255 means one byte per channel, in red, green, blue order (the reverse of
  // BMP).
  std::string bytes = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      COLORREF c = colourOf(x, y);
      bytes += {static_cast<char>(GetRValue(c)), static_cast<char>(GetGValue(c)), static_cast<char>(GetBValue(c))};
    }
  }
  return bytes;
}

std::string MakeJpeg(const std::string& path, int width, int height, const ColourOf& colourOf,
                     const std::string& options) {
  const std::string source = path + ".ppm";
  testsupport::WriteFile(source, PpmBytes(width, height, colourOf));
  // The paths are single-quoted for the shell. The options are left unquoted so they can hold
  // several flags.
  const std::string command = "cjpeg " + options + " -outfile '" + path + "' '" + source + "'";
  const int status = std::system(command.c_str());
  // The temporary PPM is removed whether or not the encoder succeeded.
  std::remove(source.c_str());
  EXPECT_EQ(status, 0) << command;
  // A failed encode is a non-fatal test failure; the caller gets "" and carries on.
  return status == 0 ? testsupport::ReadFile(path) : "";
}

std::string Segment(unsigned char marker, const std::string& payload) {
  // The length counts its own two bytes but not the FF/marker pair: a 14-byte payload gives 16,
  // written as 00 10.
  const std::size_t length = payload.size() + 2;
  return std::string{'\xFF', static_cast<char>(marker), static_cast<char>(length >> 8), static_cast<char>(length & 0xFF)} +
         payload;
}

std::string WithSegmentFirst(const std::string& jpeg, const std::string& segment) {
  return jpeg.substr(0, 2) + segment + jpeg.substr(2);
}

std::size_t FrameMarkerOffset(const std::string& jpeg) {
  // The walk starts after the two-byte start-of-image. It stops at a byte that is not FF, or when
  // fewer than 4 bytes are left.
  std::size_t at = 2;
  while (at + 4 <= jpeg.size() && static_cast<unsigned char>(jpeg[at]) == 0xFF) {
    const auto marker = static_cast<unsigned char>(jpeg[at + 1]);
    // Markers C0–CF are frame headers, except C4, C8 and CC.
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) return at;
    // The next segment starts after the 2 marker bytes plus the length: a segment at 2 with length
    // 16 leads to offset 20.
    at += 2 + (static_cast<unsigned char>(jpeg[at + 2]) << 8 | static_cast<unsigned char>(jpeg[at + 3]));
  }
  return std::string::npos;
}

COLORREF BlockColour(int x, int y) {
  static const COLORREF palette[] = {RGB(220, 40, 40), RGB(40, 200, 60), RGB(30, 60, 210), RGB(240, 230, 70),
                                     RGB(250, 250, 250), RGB(20, 20, 20)};
  // The colour is palette index (x/8 + 2·(y/8)) mod 6: pixel (17, 9) gives 2 + 2 = 4, the
  // near-white entry.
  return palette[(x / 8 + 2 * (y / 8)) % 6];
}

bool Near(COLORREF a, COLORREF b, int tolerance) {
  return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
         std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

}  // namespace imagetest
