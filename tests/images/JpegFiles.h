// Small JPEG files for the tests, made at run time by the stock encoder
// (cjpeg) from pictures the tests draw, and byte surgery on them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "windows.h"

namespace imagetest {

using ColourOf = std::function<COLORREF(int x, int y)>;  // 0-based, x across

// The picture as a binary PPM file.
std::string PpmBytes(int width, int height, const ColourOf& colourOf);
// Encodes the picture with cjpeg and the options into the file; answers its
// bytes (empty, with a test failure, when the encoder fails).
std::string MakeJpeg(const std::string& path, int width, int height, const ColourOf& colourOf,
                     const std::string& options = "-quality 100");
// A marker segment: FF, marker, big-endian length, payload.
std::string Segment(unsigned char marker, const std::string& payload);
// The JPEG with the segment placed right after its start-of-image marker.
std::string WithSegmentFirst(const std::string& jpeg, const std::string& segment);
// The offset of the first start-of-frame marker of any kind at a segment
// boundary, found by walking the segments; npos when there is none.
std::size_t FrameMarkerOffset(const std::string& jpeg);

// Blocks of flat colour, 8 pixels a side, that survive JPEG coding closely.
COLORREF BlockColour(int x, int y);
// True when two colours differ by at most tolerance in every channel.
bool Near(COLORREF a, COLORREF b, int tolerance = 6);

}  // namespace imagetest
