// Writes every shipped resource below the folder given as the only argument.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "formats.h"
#include "generator.h"

namespace skingen {

void AddVps(Outputs& out, const std::string& path, const std::string& description, const Picture& picture,
            const Backdrop& backdrop) {
  // Flatten turns the picture into opaque RGB pixels over the backdrop, so the .vps file needs no
  // alpha.
  out.push_back({path, VpsFile(description, picture.width, picture.height, Flatten(picture, backdrop))});
}

Outputs AllOutputs() {
  Outputs out;
  // The outputs are written in this order, so if a later file has the same path as an earlier one,
  // it overwrites it.
  AddSkins(out);
  AddCursors(out);
  AddArtwork(out);
  return out;
}

}  // namespace skingen

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s output-folder\n", argv[0]);
    return 2;
  }
  std::filesystem::path root = argv[1];
  for (const skingen::OutputFile& file : skingen::AllOutputs()) {
    std::filesystem::path path = root / file.path;
    std::error_code error;
    // The error is ignored on purpose: a folder that cannot be made causes the stream below to
    // fail, and that failure is reported there.
    std::filesystem::create_directories(path.parent_path(), error);
    std::ofstream stream(path, std::ios::binary);
    stream.write(file.bytes.data(), static_cast<std::streamsize>(file.bytes.size()));
    // This one check catches both a failed open and a failed write, and exits with code 1; wrong
    // usage exits with code 2.
    if (!stream) {
      std::fprintf(stderr, "skingen: cannot write %s\n", path.string().c_str());
      return 1;
    }
  }
  return 0;
}
