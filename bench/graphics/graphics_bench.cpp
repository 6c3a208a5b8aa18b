// How fast the window system draws and shows: SetPixelV into the window, a
// full-window FillRect, TextOutA of 100 characters, presenting a 320 × 250
// frame. Runs on the headless backend unless VORELPACK_BACKEND says otherwise
// (sdl with a DISPLAY measures presenting to a real X window).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "graphics.h"
#include "user/user.h"

namespace {

void OpenOnce() {
  if (WindowHandle() == nullptr) OpenMainWindow("VorelPackTool", 320, 250, 0);
}

void SetPixelVIntoTheWindow(benchmark::State& state) {
  OpenOnce();
  HDC dc = WindowDC();
  COLORREF colour = 0;
  for (auto _ : state) {
    for (int y = 0; y < 250; ++y) {
      for (int x = 0; x < 320; ++x) SetPixelV(dc, x, y, colour);
    }
    colour += 0x010203;
  }
  state.SetItemsProcessed(state.iterations() * 320 * 250);
}
BENCHMARK(SetPixelVIntoTheWindow);

void PutPixelOfTheLayer(benchmark::State& state) {
  OpenOnce();
  COLORREF colour = 0;
  for (auto _ : state) {
    for (int y = 0; y < 250; ++y) {
      for (int x = 0; x < 320; ++x) PutPixel(x, y, colour);
    }
    colour += 0x010203;
  }
  state.SetItemsProcessed(state.iterations() * 320 * 250);
}
BENCHMARK(PutPixelOfTheLayer);

void FillRectWholeWindow(benchmark::State& state) {
  OpenOnce();
  HBRUSH brush = CreateSolidBrush(RGB(10, 20, 30));
  RECT all{0, 0, 320, 250};
  for (auto _ : state) FillRect(WindowDC(), &all, brush);
  DeleteObject(brush);
  state.SetItemsProcessed(state.iterations() * 320 * 250);
}
BENCHMARK(FillRectWholeWindow);

void TextOut100Characters(benchmark::State& state) {
  OpenOnce();
  SelectFont("arial", "greek", 15, 0, 0, 0);
  std::string text;
  while (text.size() < 100) text += "VorelPack \xC1\xE2\xE3 0123 ";
  text.resize(100);
  for (auto _ : state) TextOutA(WindowDC(), -200, 100, text.c_str(), 100);
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(TextOut100Characters);

void PresentA320x250Frame(benchmark::State& state) {
  OpenOnce();
  for (auto _ : state) {
    SetPixelV(WindowDC(), 0, 0, RGB(1, 2, 3));  // a changed frame
    win32::user::Present(true);
  }
  state.SetLabel(win32::user::Backend().name);
}
BENCHMARK(PresentA320x250Frame);

void ClearScreenOfTheLayer(benchmark::State& state) {
  OpenOnce();
  for (auto _ : state) ClearScreen();
}
BENCHMARK(ClearScreenOfTheLayer);

}  // namespace

int main(int argc, char** argv) {
  setenv("VORELPACK_BACKEND", "headless", 0);  // unless the caller chose
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
