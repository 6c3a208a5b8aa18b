// How fast pictures come in and go out: LoadVps of one 320 × 250 picture in
// each dialect (the file in the page cache, read, parsed and painted into
// the store), libpng decoding the same picture from a PNG in memory as the
// yardstick, and DrawImage of it onto the window. Runs on the headless
// backend unless VORELPACK_BACKEND says otherwise.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "graphics.h"
#include "store.h"
#include "vps.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 250;

// A picture like a skin's backdrop: a gradient over a flat background with
// a disc, so that runs of equal colours alternate with colour changes.
COLORREF PixelOf(int x, int y) {
  int dx = x - 160, dy = y - 125;
  if (dx * dx + dy * dy < 90 * 90) return MakeColor(40 + x / 2, 60 + y / 2, 200);
  if (y < 40) return MakeColor(30, 30, 50);
  return MakeColor(x * 255 / kWidth, 128, y * 255 / kHeight);
}

std::string Number(int value) { return std::to_string(value); }

// A coordinate as bytes whose codes add up to it, avoiding the codes that
// end a coordinate (",", "c", "i", "p", "}").
std::string RawCoordinate(int value) {
  std::string bytes;
  while (value > 0) {
    int b = std::min(value, 255);
    while (b == 44 || b == 99 || b == 105 || b == 112 || b == 125) --b;
    bytes += static_cast<char>(b);
    value -= b;
  }
  return bytes;
}

std::string ColourCommand(const std::string& dialect, COLORREF c) {
  std::string rgb = Number(GetRValue(c)) + "," + Number(GetGValue(c)) + "," + Number(GetBValue(c));
  return dialect == "vps" ? "[C(" + rgb + ")]" : "c" + rgb;
}

std::string PixelCommand(const std::string& dialect, int x, int y) {
  if (dialect == "vps") return "[P(" + Number(x) + "," + Number(y) + ")]";
  if (dialect == "vps1") return "p" + Number(x) + "," + Number(y);
  return "i" + RawCoordinate(x) + "," + RawCoordinate(y);
}

// The picture as a .vps file: background fill, then every pixel that differs
// from it, a colour command wherever the colour changes.
std::string VpsFile(const std::string& dialect) {
  const COLORREF background = MakeColor(30, 30, 50);
  std::string file = "*id=" + dialect + "*[LENGTH(320)][BK(30,30,50)][WIDTH(250)]";
  if (dialect != "vps") file += "&";
  COLORREF current = 0xFFFFFFFF;
  for (int y = 1; y <= kHeight; ++y) {
    for (int x = 1; x <= kWidth; ++x) {
      COLORREF c = PixelOf(x, y);
      if (c == background) continue;
      if (c != current) file += ColourCommand(dialect, c);
      current = c;
      file += PixelCommand(dialect, x, y);
    }
  }
  return file + "}";
}

std::string PngFile() {
  std::vector<unsigned char> rgb;
  for (int y = 1; y <= kHeight; ++y) {
    for (int x = 1; x <= kWidth; ++x) {
      COLORREF c = PixelOf(x, y);
      rgb.insert(rgb.end(), {GetRValue(c), GetGValue(c), GetBValue(c)});
    }
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = kWidth;
  image.height = kHeight;
  image.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr);
  std::string bytes(size, '\0');
  png_image_write_to_memory(&image, bytes.data(), &size, 0, rgb.data(), 0, nullptr);
  bytes.resize(size);
  return bytes;
}

// A scratch folder holding the three files, made the current directory.
const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    std::filesystem::path path = std::filesystem::temp_directory_path() / "vorelpack-images-bench";
    std::filesystem::create_directories(path);
    for (const char* dialect : {"vps", "vps1", "vps2"}) {
      std::string bytes = VpsFile(dialect);
      std::FILE* out = std::fopen((path / (std::string(dialect) + ".vps")).c_str(), "wb");
      std::fwrite(bytes.data(), 1, bytes.size(), out);
      std::fclose(out);
    }
    std::filesystem::current_path(path);
    return path;
  }();
  return folder;
}

void LoadVpsDialect(benchmark::State& state, const std::string& dialect) {
  Folder();
  auto bytes = static_cast<std::int64_t>(std::filesystem::file_size(dialect + ".vps"));
  for (auto _ : state) {
    SetLoadOrigin(0, 0);
    LoadVps(dialect);
    RemoveImageEntry(dialect);
  }
  state.SetBytesProcessed(state.iterations() * bytes);
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
  state.counters["file_KiB"] = static_cast<double>(bytes) / 1024;
}
BENCHMARK_CAPTURE(LoadVpsDialect, vps, std::string("vps"));
BENCHMARK_CAPTURE(LoadVpsDialect, vps1, std::string("vps1"));
BENCHMARK_CAPTURE(LoadVpsDialect, vps2, std::string("vps2"));

void LibpngDecodesTheSamePicture(benchmark::State& state) {
  const std::string png = PngFile();
  std::vector<unsigned char> rgba(kWidth * kHeight * 4);
  for (auto _ : state) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    png_image_begin_read_from_memory(&image, png.data(), png.size());
    image.format = PNG_FORMAT_RGBA;
    png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(png.size()));
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
  state.counters["file_KiB"] = static_cast<double>(png.size()) / 1024;
}
BENCHMARK(LibpngDecodesTheSamePicture);

void DrawImageOntoTheWindow(benchmark::State& state) {
  if (WindowHandle() == nullptr) OpenMainWindow("VorelPackTool", kWidth, kHeight, 0);
  Folder();
  SetLoadOrigin(0, 0);
  LoadVps("vps1");
  SetTransparentColor(MakeColor(123, 123, 0));
  for (auto _ : state) DrawImage("vps1", 0, 0);
  RemoveImageEntry("vps1");
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(DrawImageOntoTheWindow);

}  // namespace

int main(int argc, char** argv) {
  setenv("VORELPACK_BACKEND", "headless", 0);  // unless the caller chose
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  std::filesystem::remove_all(Folder(), ignored);
  return 0;
}
