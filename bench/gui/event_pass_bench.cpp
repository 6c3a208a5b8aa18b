// The event pass in a real window (the sdl backend under an X server):
//   event_pass_bench idle SECONDS   a window with buttons, the pointer resting
//                                   on the window after leaving a button;
//                                   prints the processor time the passes took
//   event_pass_bench click COUNT    clicks a command button COUNT times through
//                                   XTest and prints, per click, the time from
//                                   the click to the pressed look on the X
//                                   server's screen, read back by a second
//                                   connection
// bench/gui/run_event_pass.sh starts the X server and runs both.
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "graphics.h"
#include "gui.h"
#include "keys.h"
#include "services.h"

// After the layer's headers: X defines names such as CursorShape as macros.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace {

using Clock = std::chrono::steady_clock;

double ProcessorSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void BuildScreen() {
  InitGui("");
  ResetGui(0);
  PaintBackground(0);
  CreateObject("main", "window", "Idle", "", "", "", 10, 10, 380, 180);
  CreateObject("ok", "buttonc", "OK", "main", "", "", 40, 60, 0, 0);
  CreateObject("cancel", "buttonc", "Cancel", "main", "", "", 120, 60, 0, 0);
  DrawAllObjects();
}

int Idle(int seconds) {
  BuildScreen();
  // Over a button, then onto the window: the case that would redraw the
  // button on every pass.
  SetMousePosition(50, 70);
  for (int i = 0; i < 20; ++i) RunEventPass();
  SetMousePosition(300, 150);
  for (int i = 0; i < 20; ++i) RunEventPass();
  const double before = ProcessorSeconds();
  const auto start = Clock::now();
  long passes = 0;
  while (Clock::now() - start < std::chrono::seconds(seconds)) {
    RunEventPass();
    ++passes;
  }
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  const double used = ProcessorSeconds() - before;
  std::printf("idle: %ld passes in %.2f s, processor %.3f s = %.2f %% of one core\n", passes, wall, used,
              100.0 * used / wall);
  return 0;
}

// The top-level X window with this name.
Window FindWindow(Display* x, Window parent, const char* name) {
  Window root = 0, up = 0, *children = nullptr;
  unsigned count = 0;
  if (XQueryTree(x, parent, &root, &up, &children, &count) == 0) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && found == 0; ++i) {
    char* title = nullptr;
    if (XFetchName(x, children[i], &title) != 0 && title != nullptr) {
      if (std::string(title) == name) found = children[i];
      XFree(title);
    }
    if (found == 0) found = FindWindow(x, children[i], name);
  }
  if (children != nullptr) XFree(children);
  return found;
}

unsigned long PixelAt(Display* x, Window w, int px, int py) {
  XImage* image = XGetImage(x, w, px, py, 1, 1, AllPlanes, ZPixmap);
  if (image == nullptr) return ~0ul;
  const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFFul;
  XDestroyImage(image);
  return pixel;
}

// Clicks the button and waits for its edge to turn black (pressed) on the
// server's screen, then for the button to come back up.
void ClickAndWatch(int count, int buttonX, int buttonY, std::vector<double>* latencies, std::atomic<bool>* done) {
  Display* x = XOpenDisplay(nullptr);
  Window w = 0;
  for (int tries = 0; x != nullptr && w == 0 && tries < 100; ++tries) {
    w = FindWindow(x, DefaultRootWindow(x), "VorelPackTool");
    if (w == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (w == 0) {
    std::fprintf(stderr, "no window to click\n");
    *done = true;
    return;
  }
  const int edgeX = buttonX + 1, edgeY = buttonY;  // white when up, black when pressed
  XTestFakeMotionEvent(x, -1, buttonX + 10, buttonY + 10, 0);
  XFlush(x);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  for (int i = 0; i < count; ++i) {
    const auto clicked = Clock::now();
    XTestFakeButtonEvent(x, 1, True, 0);
    XTestFakeButtonEvent(x, 1, False, 0);
    XFlush(x);
    while (PixelAt(x, w, edgeX, edgeY) != 0 && Clock::now() - clicked < std::chrono::seconds(2)) {
    }
    latencies->push_back(std::chrono::duration<double, std::milli>(Clock::now() - clicked).count());
    while (PixelAt(x, w, edgeX, edgeY) == 0 && Clock::now() - clicked < std::chrono::seconds(2)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
  }
  XCloseDisplay(x);
  *done = true;
}

int Click(int count) {
  BuildScreen();
  std::vector<double> latencies;
  std::atomic<bool> done{false};
  std::thread watcher(ClickAndWatch, count, ObjectX1("ok"), ObjectY1("ok"), &latencies, &done);
  while (!done) {
    RunEventPass();
    if (ObjectValue("ok") == "4") SetButtonState("ok", 0);
  }
  watcher.join();
  if (latencies.empty()) return 1;
  std::sort(latencies.begin(), latencies.end());
  std::printf("click to pressed on screen: %zu clicks, median %.1f ms, 90th percentile %.1f ms, max %.1f ms "
              "(one frame at 60 Hz: 16.7 ms)\n",
              latencies.size(), latencies[latencies.size() / 2], latencies[latencies.size() * 9 / 10],
              latencies.back());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  const int amount = argc > 2 ? std::atoi(argv[2]) : 10;
  if (!OpenMainWindow("VorelPackTool", 400, 200, 0)) return 1;
  if (mode == "idle") return Idle(amount);
  if (mode == "click") return Click(amount);
  std::fprintf(stderr, "usage: event_pass_bench idle SECONDS | click COUNT\n");
  return 2;
}
