// What the framework costs the tool: InitGui of each shipped skin (finding
// the resources folder beside the program, reading the skin's files and
// loading its 36 pictures), drawing a 320 × 250 screen of a window frame and
// three command buttons, and a hit test among 1 and 250 objects. Runs on the
// headless backend.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "graphics.h"
#include "gui.h"
#include "keys.h"
#include "store.h"

namespace {

void OpenOnce() {
  static const bool opened = (setenv("VORELPACK_BACKEND", "headless", 1), OpenMainWindow("VorelPackTool", 320, 250, 0));
  if (!opened) std::abort();
}

void StartUp(benchmark::State& state, const char* skin) {
  OpenOnce();
  for (auto _ : state) {
    state.PauseTiming();
    ResetImageStore();
    ResetGuiState();
    SetTextCursor(0, 0);
    state.ResumeTiming();
    if (InitGui(skin) != skin) state.SkipWithError("the skin was not found");
  }
}
void InitGuiSkin1(benchmark::State& state) { StartUp(state, "skin1"); }
void InitGuiDark(benchmark::State& state) { StartUp(state, "dark"); }
BENCHMARK(InitGuiSkin1)->Unit(benchmark::kMillisecond);
BENCHMARK(InitGuiDark)->Unit(benchmark::kMillisecond);

void DrawWindowAndThreeButtons(benchmark::State& state) {
  OpenOnce();
  ResetImageStore();
  ResetGuiState();
  InitGui("skin1");
  guiState.activeWindowName = "main";
  CreateObject("main", "WINDOW", "VorelPack", "", "", "", 0, 0, 319, 249);
  CreateObject("pack", "BUTTONC", "Pack", "main", "", "", 20, 200, 0, 0);
  CreateObject("unpack", "BUTTONC", "Unpack", "main", "", "", 120, 200, 0, 0);
  CreateObject("exit", "BUTTONC", "Exit", "main", "", "", 240, 200, 0, 0);
  SetKeyboardLayout("english");
  for (auto _ : state) DrawAllObjects();
}
BENCHMARK(DrawWindowAndThreeButtons)->Unit(benchmark::kMicrosecond);

void HitTest(benchmark::State& state) {
  ResetGuiState();
  const auto objects = static_cast<std::int32_t>(state.range(0));
  for (std::int32_t i = 1; i <= objects; ++i) {
    CreateObject("o" + std::to_string(i), "LAYER", "1", "", "", "", (i * 37) % 2000, (i * 53) % 1000,
                 (i * 37) % 2000 + 40, (i * 53) % 1000 + 20);
  }
  std::uint32_t seed = 12345;
  std::int64_t found = 0;
  for (auto _ : state) {
    seed = seed * 1103515245u + 12345u;
    found += ObjectAt(static_cast<std::int32_t>(seed % 2048) + 1, static_cast<std::int32_t>((seed >> 11) % 1068) + 1);
  }
  benchmark::DoNotOptimize(found);
}
BENCHMARK(HitTest)->Arg(1)->Arg(250);

}  // namespace

BENCHMARK_MAIN();
