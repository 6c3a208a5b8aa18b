// The file formats the generator writes: .vps pictures in the packed "vps1"
// dialect, and icon and cursor files with 32-bit colour, alpha and the AND
// mask.
#pragma once

#include <string>
#include <vector>

#include "canvas.h"

namespace skingen {

// A .vps file of the pixels (row by row): a line that says what the picture
// is, the header with the most common colour as background, then one "c"
// command per other colour followed by its pixels.
std::string VpsFile(const std::string& description, int width, int height, const std::vector<Rgb8>& pixels);

// A cursor file of one 32 × 32 (or any size up to 256) picture with its hot spot.
std::string CursorFile(const Picture& picture, int hotX, int hotY);

// An icon file holding one image per picture, in the order given. Pixels
// that are fully clear carry the transparent colour, so that readers which
// ignore alpha and the mask still leave them out when keyed.
std::string IconFile(const std::vector<Picture>& pictures);

}  // namespace skingen
