// Build helper: writes the pictures of an .ico file as icons of the hicolor
// theme, so that the installed file types show the same icons as the
// per-user registration makes from the same files.
//   iconpngs ICO FOLDER NAME  ->  FOLDER/<N>x<N>/mimetypes/NAME.png per size
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "icopng.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: iconpngs ICO FOLDER NAME\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "iconpngs: cannot read %s\n", argv[1]);
    return 1;
  }
  const std::string ico((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto pictures = win32::registry::IconPngs(ico);
  if (pictures.empty()) {
    std::fprintf(stderr, "iconpngs: %s holds no picture that can be written as PNG\n", argv[1]);
    return 1;
  }
  for (const auto& [side, png] : pictures) {
    const std::string size = std::to_string(side) + "x" + std::to_string(side);
    const std::filesystem::path folder = std::filesystem::path(argv[2]) / size / "mimetypes";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::filesystem::path file = folder / (std::string(argv[3]) + ".png");
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(png.data(), static_cast<std::streamsize>(png.size()));
    out.close();
    if (!out) {
      std::fprintf(stderr, "iconpngs: cannot write %s\n", file.c_str());
      return 1;
    }
  }
  return 0;
}
