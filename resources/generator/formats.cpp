/*
 * Encodes generator pictures as bytes in two formats: a text .vps picture in the vps1 dialect, and
 * the icon/cursor directory format with 32-bit DIB images. VpsFile counts colours in order of
 * first appearance and takes the most frequent one as the background. It then writes one "c"
 * command for each other colour, followed by its "p" commands, and Append wraps these lines at
 * about 100 characters. CursorFile and IconFile both go through IconDirectory, which writes a
 * 6-byte header, one 16-byte entry per picture and then the DibImage blobs in the same order,
 * adding up each image's offset as it goes.
 */
#include "formats.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

namespace skingen {

namespace {

std::string Number(int v) { return std::to_string(v); }

std::string ColourText(const Rgb8& c) { return Number(c.r) + "," + Number(c.g) + "," + Number(c.b); }

// The colours in order of first appearance, with how often each appears.
std::vector<std::pair<Rgb8, int>> ColourCounts(const std::vector<Rgb8>& pixels) {
  std::vector<std::pair<Rgb8, int>> counts;
  // Maps each RGB triple to its slot in counts, so lookups stay fast while counts keeps
  // first-appearance order; pixels A, B, A give {(A,2),(B,1)}.
  std::map<std::tuple<int, int, int>, std::size_t> index;
  for (const Rgb8& p : pixels) {
    auto key = std::make_tuple(p.r, p.g, p.b);
    auto found = index.find(key);
    if (found == index.end()) {
      index[key] = counts.size();
      counts.push_back({p, 1});
    } else {
      ++counts[found->second].second;
    }
  }
  return counts;
}

// Appends a command, starting a new line when the current one is long.
void Append(std::string& body, std::size_t& lineStart, const std::string& command) {
  // body.size() - lineStart is the length of the current line, so a command that would push it
  // past 100 characters starts a new line instead of being split.
  if (body.size() - lineStart + command.size() > 100) {
    body += "\n";
    lineStart = body.size();
  }
  body += command;
}

}  // namespace

namespace {

// The reader skips everything before the id header but "*", which starts
// the header, and "}", which ends the file.
std::string Comment(std::string text) {
  // Replacing characters rather than removing them keeps the text's length, and turning newlines
  // into spaces keeps the whole description on the single line before the header.
  for (char& c : text)
    if (c == '*' || c == '}' || c == '{' || c == '\n') c = ' ';
  return text;
}

}  // namespace

std::string VpsFile(const std::string& description, int width, int height, const std::vector<Rgb8>& pixels) {
  std::vector<std::pair<Rgb8, int>> counts = ColourCounts(pixels);
  // max_element returns the first of equal maxima, so when counts tie, the colour that appeared
  // first becomes the background.
  Rgb8 background = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                      return a.second < b.second;
                    })->first;
  std::string text = Comment(description) + "\n*id=vps1*\n";
  text += "[LENGTH(" + Number(width) + ")][BK(" + ColourText(background) + ")][WIDTH(" + Number(height) + ")]&\n";
  for (const auto& [colour, count] : counts) {
    // Background pixels get no commands, because the BK value in the header already covers them.
    if (colour == background) continue;
    std::string body;
    std::size_t lineStart = 0;
    Append(body, lineStart, "c" + ColourText(colour));
    // Coordinates are written 1-based and row by row, so the top-left pixel becomes "p1,1".
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (pixels[static_cast<std::size_t>(y) * width + x] == colour)
          Append(body, lineStart, "p" + Number(x + 1) + "," + Number(y + 1));
    text += body + "\n";
  }
  return text + "}\n";
}

namespace {

// Writes the low byte first (little-endian); PutLe32 builds on this by writing the low half first.
void PutLe16(std::string& out, unsigned v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}
void PutLe32(std::string& out, std::uint32_t v) {
  PutLe16(out, v & 0xFFFF);
  PutLe16(out, v >> 16);
}

// Clamps first and then rounds half away from zero: 127.5 gives 128, 300 gives 255 and -3 gives 0.
int Byte(double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 255.0))); }

// The image of one directory entry: info header (height counts the colour
// rows and the mask rows), colour rows and AND mask rows, both bottom-up.
std::string DibImage(const Picture& p, const Rgb8& clearColour) {
  // Each mask row is padded to whole 32-bit words: width 20 gives 4 bytes and width 48 gives 8.
  std::uint32_t maskStride = ((static_cast<std::uint32_t>(p.width) + 31) / 32) * 4;
  std::uint32_t colourBytes = static_cast<std::uint32_t>(p.width * p.height * 4);
  std::string out;
  PutLe32(out, 40);
  PutLe32(out, static_cast<std::uint32_t>(p.width));
  PutLe32(out, static_cast<std::uint32_t>(p.height * 2));
  PutLe16(out, 1);
  PutLe16(out, 32);
  PutLe32(out, 0);
  // The image size covers the colour bytes plus the mask; for 32 × 32 that is 4096 + 4 × 32 =
  // 4224.
  PutLe32(out, colourBytes + maskStride * static_cast<std::uint32_t>(p.height));
  for (int i = 0; i < 4; ++i) PutLe32(out, 0);
  for (int y = p.height - 1; y >= 0; --y) {
    for (int x = 0; x < p.width; ++x) {
      const Pixel& px = p.at(x, y);
      int alpha = Byte(px.alpha * 255);
      // Pixels whose alpha rounds to 0 take clearColour; colour bytes are stored in B, G, R, A
      // order.
      Rgb8 c = alpha == 0 ? clearColour : Rgb8{Byte(px.colour.r), Byte(px.colour.g), Byte(px.colour.b)};
      out += {static_cast<char>(c.b), static_cast<char>(c.g), static_cast<char>(c.r), static_cast<char>(alpha)};
    }
  }
  for (int y = p.height - 1; y >= 0; --y) {
    std::string row(maskStride, '\0');
    for (int x = 0; x < p.width; ++x)
      if (Byte(p.at(x, y).alpha * 255) == 0) row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
    out += row;
  }
  return out;
}

// Directory and images; the entry's two 16-bit fields are the planes and bit
// count of an icon, or the hot spot of a cursor.
std::string IconDirectory(unsigned type, const std::vector<Picture>& pictures,
                          const std::vector<std::pair<unsigned, unsigned>>& fields, const Rgb8& clearColour) {
  std::string head, images;
  PutLe16(head, 0);
  PutLe16(head, type);
  PutLe16(head, static_cast<unsigned>(pictures.size()));
  // The first image starts after the 6-byte header and the 16-byte entries; with one picture that
  // is offset 22.
  std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(pictures.size());
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    std::string image = DibImage(pictures[i], clearColour);
    // Width and height are kept to one byte, so 256 is stored as 0, which the icon format reads as
    // 256.
    head += static_cast<char>(pictures[i].width & 0xFF);
    head += static_cast<char>(pictures[i].height & 0xFF);
    // Colour count and reserved byte, both zero for 32-bit images.
    head += '\0';
    head += '\0';
    // fields must hold at least as many pairs as there are pictures.
    PutLe16(head, fields[i].first);
    PutLe16(head, fields[i].second);
    PutLe32(head, static_cast<std::uint32_t>(image.size()));
    PutLe32(head, offset);
    offset += static_cast<std::uint32_t>(image.size());
    images += image;
  }
  return head + images;
}

}  // namespace

std::string CursorFile(const Picture& picture, int hotX, int hotY) {
  // Type 2 marks a cursor, the hot spot takes the place of planes and bit count, and clear pixels
  // are written as black.
  return IconDirectory(2, {picture}, {{static_cast<unsigned>(hotX), static_cast<unsigned>(hotY)}}, Rgb8{0, 0, 0});
}

std::string IconFile(const std::vector<Picture>& pictures) {
  // Type 1 marks an icon, and every entry states 1 plane and 32 bits.
  std::vector<std::pair<unsigned, unsigned>> fields(pictures.size(), {1, 32});
  return IconDirectory(1, pictures, fields, kTransparent);
}

}  // namespace skingen
