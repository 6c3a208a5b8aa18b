// Starts a program on the X server of DISPLAY and measures the time until its
// window named NAME first shows a drawn frame (more than one colour in it),
// the program's peak resident memory and the processor time its threads had
// used by that moment; then ends it.
//   firstframe [--rest SECONDS] RUNS NAME PROGRAM [ARGUMENTS...]
// Prints one line per run: milliseconds, peak KiB and processor
// milliseconds. The processor time counts the program's own work, which a
// loaded machine's waiting does not blur. With --rest, the program is then
// left alone (the pointer where the X server has it) for two seconds and for
// SECONDS more, and a fourth figure gives the share of one core it used in
// those SECONDS, in percent.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// The top-level window of that name, or 0.
Window Named(Display* display, const char* name) {
  Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (XQueryTree(display, root, &root, &parent, &children, &count) == 0) return 0;
  for (unsigned i = 0; i < count && found == 0; ++i) {
    char* title = nullptr;
    if (XFetchName(display, children[i], &title) != 0 && title != nullptr) {
      if (std::strcmp(title, name) == 0) found = children[i];
      XFree(title);
    }
  }
  if (children != nullptr) XFree(children);
  return found;
}

// True when the mapped window shows more than one colour.
bool Drawn(Display* display, Window window) {
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.map_state != IsViewable) return false;
  XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  const unsigned long first = XGetPixel(image, 0, 0);
  bool drawn = false;
  for (int y = 0; y < attributes.height && !drawn; y += 2) {
    for (int x = 0; x < attributes.width && !drawn; x += 2) drawn = XGetPixel(image, x, y) != first;
  }
  XDestroyImage(image);
  return drawn;
}

long PeakKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}

// The processor time of all the program's threads so far, in milliseconds,
// from the scheduler's nanosecond count (the tick-based user and system
// times are too coarse for a start of a few dozen milliseconds).
double ProcessorMs(pid_t pid) {
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* folder = opendir(tasks.c_str());
  if (folder == nullptr) return -1;
  double ns = 0;
  while (const dirent* entry = readdir(folder)) {
    if (entry->d_name[0] == '.') continue;
    std::ifstream schedstat(tasks + "/" + entry->d_name + "/schedstat");
    double running = 0;
    if (schedstat >> running) ns += running;
  }
  closedir(folder);
  return ns / 1e6;
}

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }  // a window may go away while we look

}  // namespace

int main(int argc, char** argv) {
  int restSeconds = 0;
  if (argc > 2 && std::strcmp(argv[1], "--rest") == 0) {
    restSeconds = std::atoi(argv[2]);
    argv += 2;
    argc -= 2;
  }
  if (argc < 4) {
    std::fprintf(stderr, "usage: firstframe [--rest SECONDS] RUNS NAME PROGRAM [ARGUMENTS...]\n");
    return 2;
  }
  const int runs = std::atoi(argv[1]);
  const char* name = argv[2];
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "firstframe: no X display\n");
    return 2;
  }
  XSetErrorHandler(IgnoreErrors);
  for (int run = 0; run < runs; ++run) {
    const auto start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
      execvp(argv[3], argv + 3);
      _exit(127);
    }
    Window window = 0;
    bool drawn = false;
    while (!drawn && Clock::now() - start < std::chrono::seconds(30)) {
      if (window == 0) window = Named(display, name);
      if (window != 0) drawn = Drawn(display, window);
      if (!drawn) usleep(500);
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    const long peak = PeakKiB(child);
    const double processor = ProcessorMs(child);
    double restPercent = -1;
    if (drawn && restSeconds > 0) {
      sleep(2);
      const double before = ProcessorMs(child);
      sleep(static_cast<unsigned>(restSeconds));
      restPercent = (ProcessorMs(child) - before) / (restSeconds * 10.0);
    }
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    if (!drawn) {
      std::fprintf(stderr, "firstframe: %s showed no frame\n", argv[3]);
      return 1;
    }
    if (restPercent >= 0) {
      std::printf("%.1f %ld %.1f %.2f\n", ms, peak, processor, restPercent);
    } else {
      std::printf("%.1f %ld %.1f\n", ms, peak, processor);
    }
    std::fflush(stdout);
    while (Named(display, name) != 0) usleep(1000);  // gone before the next run
  }
  XCloseDisplay(display);
  return 0;
}
