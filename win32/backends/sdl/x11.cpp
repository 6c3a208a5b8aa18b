// What the SDL backend asks of the X server itself, where SDL offers no call
// for it. On any other window system these do nothing.
//
// Kept apart from the files that include the Win32 names: Xlib defines
// macros (None, Status, Bool, ...) that would clash with them.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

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

}  // namespace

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
