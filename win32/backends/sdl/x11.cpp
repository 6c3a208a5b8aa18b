// What the SDL backend asks of the X server itself, where SDL offers no call
// for it. On any other window system these do nothing.
//
// Kept apart from the files that include the Win32 names: Xlib defines
// macros (None, Status, Bool, ...) that would clash with them.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "sdl.h"

namespace win32::sdl {

namespace {

bool X11Of(SDL_Window* window, Display** display, ::Window* id) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  *display = info.info.x11.display;
  *id = info.info.x11.window;
  return true;
}

// The windows of the desktop's programs: the window manager's list of the
// windows it manages, or without one the top-level windows.
std::vector<::Window> ProgramWindows(Display* display) {
  std::vector<::Window> windows;
  ::Window root = DefaultRootWindow(display);
  Atom list = XInternAtom(display, "_NET_CLIENT_LIST", True);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (list != 0 && XGetWindowProperty(display, root, list, 0, 4096, False, XA_WINDOW, &type, &format, &count, &after,
                                      &data) == Success && data != nullptr) {
    if (type == XA_WINDOW && format == 32) {
      const auto* ids = reinterpret_cast<const unsigned long*>(data);
      windows.assign(ids, ids + count);
    }
    XFree(data);
    if (!windows.empty()) return windows;
  }
  ::Window parent = 0, *children = nullptr;
  unsigned int number = 0;
  if (XQueryTree(display, root, &root, &parent, &children, &number) != 0 && children != nullptr) {
    windows.assign(children, children + number);
    XFree(children);
  }
  return windows;
}

bool SameClass(Display* display, ::Window window, const char* className) {
  XClassHint hint{};
  if (XGetClassHint(display, window, &hint) == 0) return false;
  bool same = hint.res_class != nullptr && std::strcmp(hint.res_class, className) == 0;
  if (hint.res_name != nullptr) XFree(hint.res_name);
  if (hint.res_class != nullptr) XFree(hint.res_class);
  return same;
}

XErrorHandler previousHandler = nullptr;

// SDL wakes a waiting program with a message to one of its windows, sent on
// a connection of its own; when that window is a message box that has just
// been destroyed on the main connection, the server may take the destruction
// first and refuse the message. Xlib's default handler would end the
// program for it. That one refusal is harmless and passed over; every other
// error goes on as before.
int PassOverMessagesToGoneWindows(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return previousHandler != nullptr ? previousHandler(display, error) : 0;
}

}  // namespace

void TolerateGoneWindows() {
  const char* name = SDL_GetCurrentVideoDriver();
  if (name == nullptr || std::strcmp(name, "x11") != 0 || previousHandler != nullptr) return;
  previousHandler = XSetErrorHandler(PassOverMessagesToGoneWindows);
}

void StepPastCopies(SDL_Window* window, int width, int height, int* x, int* y) {
  Display* display = nullptr;
  ::Window id = 0;
  if (!X11Of(window, &display, &id)) return;
  XClassHint ours{};
  if (XGetClassHint(display, id, &ours) == 0) return;
  const std::string className = ours.res_class != nullptr ? ours.res_class : "";
  if (ours.res_name != nullptr) XFree(ours.res_name);
  if (ours.res_class != nullptr) XFree(ours.res_class);
  ::Window root = DefaultRootWindow(display);
  std::vector<std::pair<int, int>> copies;  // where the shown windows of the same program sit
  for (const ::Window other : ProgramWindows(display)) {
    XWindowAttributes attributes;
    if (other == id || XGetWindowAttributes(display, other, &attributes) == 0 ||
        attributes.map_state != IsViewable || !SameClass(display, other, className.c_str())) {
      continue;
    }
    int left = 0, top = 0;
    ::Window child = 0;
    if (XTranslateCoordinates(display, other, root, 0, 0, &left, &top, &child)) copies.emplace_back(left, top);
  }
  const int screenWidth = DisplayWidth(display, DefaultScreen(display));
  const int screenHeight = DisplayHeight(display, DefaultScreen(display));
  for (std::size_t round = 0; round <= copies.size(); ++round) {
    bool taken = false;
    for (const auto& [left, top] : copies) {
      taken = taken || (std::abs(left - *x) < kCopyStep / 2 && std::abs(top - *y) < kCopyStep / 2);
    }
    if (!taken || *x + kCopyStep + width > screenWidth || *y + kCopyStep + height > screenHeight) return;
    *x += kCopyStep;
    *y += kCopyStep;
  }
}

std::string XResources(SDL_Window* window) {
  Display* display = nullptr;
  ::Window id = 0;
  if (X11Of(window, &display, &id)) {
    const char* text = XResourceManagerString(display);
    return text != nullptr ? text : "";
  }
  const char* name = SDL_GetCurrentVideoDriver();
  if (window != nullptr || name == nullptr || std::strcmp(name, "x11") != 0) return "";
  display = XOpenDisplay(nullptr);  // no window yet to ask through
  if (display == nullptr) return "";
  const char* text = XResourceManagerString(display);
  std::string resources = text != nullptr ? text : "";
  XCloseDisplay(display);
  return resources;
}

void KeepUndecorated(SDL_Window* window) {
  Display* display = nullptr;
  ::Window id = 0;
  if (!X11Of(window, &display, &id)) return;
  // SDL asks for no decorations only when the Motif hint's atom exists
  // already, that is when a window manager runs; otherwise it makes the
  // window transient for the root window instead. A window manager started
  // after the program then frames the window with a title bar of its own
  // over the one we draw, and may leave it out of task bars as a dialog.
  // The hint is set whatever runs now, and the window is nobody's dialog.
  struct MotifHints {
    unsigned long flags;  // 2: the decorations field counts
    unsigned long functions;
    unsigned long decorations;  // 0: none
    long inputMode;
    unsigned long status;
  } hints{2, 0, 0, 0, 0};
  Atom motif = XInternAtom(display, "_MOTIF_WM_HINTS", False);
  XChangeProperty(display, id, motif, motif, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&hints), 5);
  XDeleteProperty(display, id, XA_WM_TRANSIENT_FOR);
  XFlush(display);
}

}  // namespace win32::sdl
