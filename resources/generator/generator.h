// What the generator makes: every file of the shipped resources, by its path
// below the resources' root folder ("Resources/skin1/btns1.vps", "vrp.ico").
#pragma once

#include <string>
#include <vector>

#include "canvas.h"

namespace skingen {

struct OutputFile {
  std::string path;  // relative, with '/'
  std::string bytes;
};
using Outputs = std::vector<OutputFile>;

// A .vps file of a picture flattened onto what lies behind it.
void AddVps(Outputs& out, const std::string& path, const std::string& description, const Picture& picture,
            const Backdrop& backdrop);

// Both skins: colours.dat, metrics.dat and every picture.
void AddSkins(Outputs& out);
// The thirteen cursor files of Resources/Pointers.
void AddCursors(Outputs& out);
// The screensaver logo and the two file-type icons.
void AddArtwork(Outputs& out);

Outputs AllOutputs();

}  // namespace skingen
