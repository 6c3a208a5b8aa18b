// The rest of the picture toolkit: LoadJpeg of a 2000 × 1400 photo-like
// picture beside the stock decoder (djpeg) on the same file, and DrawRotated
// and SmoothImage("SCREEN") in pixels per second. Runs on the headless
// backend unless VORELPACK_BACKEND says otherwise; needs cjpeg and djpeg.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "effects.h"
#include "graphics.h"
#include "jpeg.h"
#include "operations.h"
#include "store.h"

namespace {

constexpr int kPhotoWidth = 2000;
constexpr int kPhotoHeight = 1400;
constexpr int kWindowWidth = 640;
constexpr int kWindowHeight = 480;

// Something like a landscape photo: a sky gradient, hills, a sun, and a
// little grain everywhere, so that the coder meets both smooth areas and
// detail.
void PhotoPixel(int x, int y, unsigned char rgb[3]) {
  const double hill = 800 + 120 * std::sin(x / 170.0) + 60 * std::sin(x / 37.0);
  const double grain = ((x * 73856093u ^ y * 19349663u) % 23) - 11.0;
  double r, g, b;
  if (y < hill) {
    r = 90 + y * 0.08;
    g = 140 + y * 0.06;
    b = 230 - y * 0.05;
    const double dx = x - 1500, dy = y - 300;
    if (dx * dx + dy * dy < 120 * 120) r = 255, g = 230, b = 120;
  } else {
    r = 60 + 40 * std::sin(x / 11.0) * std::cos(y / 13.0);
    g = 120 + (y - hill) * 0.05;
    b = 40;
  }
  rgb[0] = static_cast<unsigned char>(std::fmin(255, std::fmax(0, r + grain)));
  rgb[1] = static_cast<unsigned char>(std::fmin(255, std::fmax(0, g + grain)));
  rgb[2] = static_cast<unsigned char>(std::fmin(255, std::fmax(0, b + grain)));
}

// A scratch folder with photo.jpg (made once with cjpeg), made the current directory.
const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    std::filesystem::path path = std::filesystem::temp_directory_path() / "vorelpack-toolkit-bench";
    std::filesystem::create_directories(path);
    std::filesystem::current_path(path);
    std::FILE* out = std::fopen("photo.ppm", "wb");
    std::fprintf(out, "P6\n%d %d\n255\n", kPhotoWidth, kPhotoHeight);
    for (int y = 0; y < kPhotoHeight; ++y) {
      for (int x = 0; x < kPhotoWidth; ++x) {
        unsigned char rgb[3];
        PhotoPixel(x, y, rgb);
        std::fwrite(rgb, 1, 3, out);
      }
    }
    std::fclose(out);
    if (std::system("cjpeg -quality 85 -outfile photo.jpg photo.ppm") != 0) std::abort();
    return path;
  }();
  return folder;
}

void OpenWindowOnce() {
  if (WindowHandle() == nullptr) OpenMainWindow("VorelPackTool", kWindowWidth, kWindowHeight, 0);
}

void LoadJpegPhoto(benchmark::State& state) {
  OpenWindowOnce();
  Folder();
  for (auto _ : state) {
    SetLoadOrigin(0, 0);
    LoadJpeg("photo.jpg");
    RemoveImageEntry("photo");
  }
  state.SetItemsProcessed(state.iterations() * kPhotoWidth * kPhotoHeight);
}
BENCHMARK(LoadJpegPhoto)->UseRealTime()->Unit(benchmark::kMillisecond);

// The decoder alone, without the copy into the store.
void LoadJpegBitmapOnly(benchmark::State& state) {
  Folder();
  for (auto _ : state) DeleteObject(LoadJpegBitmap("photo.jpg"));
  state.SetItemsProcessed(state.iterations() * kPhotoWidth * kPhotoHeight);
}
BENCHMARK(LoadJpegBitmapOnly)->UseRealTime()->Unit(benchmark::kMillisecond);

// The stock decoder as a user runs it: a process that decodes the file and
// writes the picture (PPM) to /dev/null.
void DjpegSameFile(benchmark::State& state) {
  Folder();
  for (auto _ : state) {
    if (std::system("djpeg -outfile /dev/null photo.jpg") != 0) state.SkipWithError("djpeg failed");
  }
  state.SetItemsProcessed(state.iterations() * kPhotoWidth * kPhotoHeight);
}
BENCHMARK(DjpegSameFile)->UseRealTime()->Unit(benchmark::kMillisecond);

// A 320 × 250 picture turned by 30 degrees, gaps filled at the default quality.
void DrawRotatedPicture(benchmark::State& state) {
  OpenWindowOnce();
  InitImageStore();
  for (int i = 1; i <= 320; ++i) {
    for (int j = 1; j <= 250; ++j) SetStorePixel(i, j, MakeColor(i % 256, j, (i * j) % 256));
  }
  AddImageEntry("picture", 0, 0, 320, 250);
  SetRotationQuality(static_cast<std::int32_t>(state.range(0)));
  for (auto _ : state) DrawRotated("picture", 150, 100, 30);
  state.SetItemsProcessed(state.iterations() * 320 * 250);
  SetRotationQuality(2);
}
BENCHMARK(DrawRotatedPicture)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

void SmoothTheScreen(benchmark::State& state) {
  OpenWindowOnce();
  for (int x = 0; x < kWindowWidth; ++x) {
    for (int y = 0; y < kWindowHeight; ++y) PutPixel(x, y, MakeColor(x % 256, y % 256, (x ^ y) % 256));
  }
  for (auto _ : state) SmoothImage("SCREEN");
  state.SetItemsProcessed(state.iterations() * (kWindowWidth - 2) * (kWindowHeight - 2));
}
BENCHMARK(SmoothTheScreen)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("VORELPACK_BACKEND", "headless", 0);  // unless the caller chose
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  std::filesystem::current_path(std::filesystem::temp_directory_path());
  if (std::getenv("VORELPACK_KEEP_BENCH_FILES") == nullptr) std::filesystem::remove_all(Folder(), ignored);
  return 0;
}
