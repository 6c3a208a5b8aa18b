// The SDL backend: a real borderless window through SDL2. SDL events become
// backend events with Windows virtual-key codes; the window's pixels are
// copied to the window surface only when USER presents them.
#include "sdl.h"

#include <stdlib.h>  // setenv, unsetenv

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../../kernel/codepage.h"
#include "../../user/user.h"

namespace {

using win32::backend::CursorImage;
using win32::backend::Event;
using win32::backend::EventKind;

struct Sdl {
  SDL_Window* window = nullptr;
  int scale = 0;  // 0: not known yet
  SDL_Cursor* cursor = nullptr;
  int placedX = 0;  // where USER put the window, whatever the window manager did
  int placedY = 0;
};

Sdl& S() {
  static Sdl state;
  return state;
}

// An environment variable with another value for as long as it lives, then
// put back as it was: what the programs start later gets the user's own.
struct EnvironmentFor {
  EnvironmentFor(const char* variable, const char* value) : name(variable) {
    const char* was = std::getenv(name);
    set = was != nullptr;
    if (set) previous = was;
    setenv(name, value, 1);
  }
  ~EnvironmentFor() {
    if (set) {
      setenv(name, previous.c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  EnvironmentFor(const EnvironmentFor&) = delete;
  EnvironmentFor& operator=(const EnvironmentFor&) = delete;
  const char* name;
  std::string previous;
  bool set = false;
};

// SDL's start does work the window never uses, before anything is shown:
// - The X input method reads the locale's whole Compose table, half a
//   megabyte of text in a UTF-8 locale: a third of the processor time to the
//   first frame. The programs take key presses, never SDL's composed text,
//   so the input method gets an empty table.
// - SDL connects to the session and the system D-Bus, for input methods over
//   the bus and for keeping the screen saver off, neither of which the
//   programs want; where no session bus runs, libdbus starts a process to
//   launch one. The session bus is given an address where none listens,
//   which ends SDL's use of D-Bus at once.
// Only SDL's start sees these values.
bool StartVideo() {
  EnvironmentFor noComposeTable("XCOMPOSEFILE", "/dev/null");
  EnvironmentFor noBus("DBUS_SESSION_BUS_ADDRESS", "unix:path=/dev/null");
  return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

bool OpenDisplay() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");  // plain X images, no OpenGL needed
  // A small tool window left open does not keep the desktop's screen saver
  // away, as no ordinary window does.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  if (!StartVideo()) {
    std::fprintf(stderr, "No display for the window: %s\n", SDL_GetError());
    return false;
  }
  // Without a display SDL falls back to drivers that show nothing; a window
  // there would wait for input that never comes. Only a driver asked for by
  // name may be one of those.
  const char* driver = SDL_GetCurrentVideoDriver();
  bool invisible = driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
                                         std::strcmp(driver, "evdev") == 0);
  if (invisible && SDL_getenv("SDL_VIDEODRIVER") == nullptr) {
    std::fprintf(stderr, "No display for the window (set DISPLAY or WAYLAND_DISPLAY)\n");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  win32::sdl::TolerateGoneWindows();
  return true;
}

// The desktop's scale, learnt once: from GDK_SCALE, or from the X resources
// through the window's own connection (a program asks for the screen's size
// before it has a window only seldom).
int LearnScale(SDL_Window* window) {
  if (S().scale == 0) {
    const char* gdkScale = SDL_getenv("GDK_SCALE");
    S().scale = win32::sdl::ScaleOfDesktop(gdkScale, gdkScale != nullptr ? "" : win32::sdl::XResources(window));
  }
  return S().scale;
}

// The screen in the programs' pixels.
void GetDisplaySize(int* width, int* height) {
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
    *width = mode.w / LearnScale(S().window);
    *height = mode.h / LearnScale(S().window);
  }
}

// A press of the left button on a part of the window that the program calls
// its title bar starts a move by the window manager, as on a title bar the
// manager draws.
SDL_HitTestResult PartAt(SDL_Window*, const SDL_Point* area, void*) {
  return win32::user::HitTest(win32::sdl::Unscaled(area->x), win32::sdl::Unscaled(area->y)) == HTCAPTION
             ? SDL_HITTEST_DRAGGABLE
             : SDL_HITTEST_NORMAL;
}

// The window opens in the middle of the screen, wherever the program puts it
// (the programs take their window to be at the place they asked for, and
// the pointer is reported relative to it), and past any copy of the
// program already there.
bool MakeWindow(const char* title, int x, int y, int width, int height) {
  width = width > 0 ? width : 1;
  height = height > 0 ? height : 1;
  S().window = SDL_CreateWindow(win32::AnsiToUtf8(title).c_str(), x, y, width, height,
                                SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN);
  if (S().window == nullptr) {
    std::fprintf(stderr, "The window could not be made: %s\n", SDL_GetError());
    return false;
  }
  const int scale = LearnScale(S().window);  // before the window is shown: it shows at its size at once
  width *= scale;
  height *= scale;
  if (scale > 1) SDL_SetWindowSize(S().window, width, height);
  int screenWidth = 0, screenHeight = 0;
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
    screenWidth = mode.w;
    screenHeight = mode.h;
  }
  int shownX = std::max(0, (screenWidth - width) / 2), shownY = std::max(0, (screenHeight - height) / 2);
  win32::sdl::StepPastCopies(S().window, width, height, &shownX, &shownY);
  SDL_SetWindowPosition(S().window, shownX, shownY);
  win32::sdl::KeepUndecorated(S().window);
  SDL_SetWindowHitTest(S().window, PartAt, nullptr);
  S().placedX = x;
  S().placedY = y;
  return true;
}

void DropWindow() {
  if (S().window != nullptr) SDL_DestroyWindow(S().window);
  S().window = nullptr;
}

void PlaceWindow(int x, int y, int width, int height) {
  if (S().window == nullptr) return;
  S().placedX = x;
  S().placedY = y;
  const int scale = win32::sdl::Scale();
  SDL_SetWindowPosition(S().window, x * scale, y * scale);
  SDL_SetWindowSize(S().window, (width > 0 ? width : 1) * scale, (height > 0 ? height : 1) * scale);
}

// Titles are ANSI code page text; SDL takes UTF-8.
void SetTitleText(const char* title) {
  if (S().window != nullptr) SDL_SetWindowTitle(S().window, win32::AnsiToUtf8(title).c_str());
}

void ShowOrHide(bool shown) {
  if (S().window == nullptr) return;
  if (shown) {
    SDL_ShowWindow(S().window);
    SDL_RaiseWindow(S().window);
  } else {
    SDL_HideWindow(S().window);
  }
}

void MinimizeOrRestore(bool minimized) {
  if (S().window == nullptr) return;
  if (minimized) {
    SDL_MinimizeWindow(S().window);
  } else {
    SDL_RestoreWindow(S().window);
  }
}

void PresentFrame(const std::uint32_t* pixels, int width, int height) {
  if (S().window != nullptr) win32::sdl::ShowPixels(S().window, pixels, width, height);
}

}  // namespace

namespace win32::sdl {

SDL_Window* MainWindow() { return S().window; }

int Scale() { return LearnScale(S().window); }

int ScaleOfDesktop(const char* gdkScale, const std::string& resources) {
  constexpr int kLargest = 8;
  if (gdkScale != nullptr && gdkScale[0] >= '1' && gdkScale[0] <= '9' && gdkScale[1] == '\0') {
    return std::min(gdkScale[0] - '0', kLargest);
  }
  for (std::size_t line = 0; line < resources.size(); line = resources.find('\n', line) + 1) {
    if (resources.compare(line, 8, "Xft.dpi:") == 0) {
      const double dpi = std::atof(resources.c_str() + line + 8);
      return dpi >= 192 ? std::min(static_cast<int>(dpi / 96), kLargest) : 1;
    }
    if (resources.find('\n', line) == std::string::npos) break;
  }
  return 1;
}

void ShowPixels(SDL_Window* window, const std::uint32_t* pixels, int width, int height) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == nullptr) return;
  const int scale = win32::sdl::Scale();
  std::vector<std::uint32_t> scaled;
  if (scale > 1 && width > 0 && height > 0) {
    // Each pixel becomes a block: the picture stays sharp at every scale.
    scaled.resize(static_cast<std::size_t>(width) * scale * height * scale);
    for (int y = 0; y < height * scale; ++y) {
      const std::uint32_t* from = pixels + static_cast<std::size_t>(y / scale) * width;
      std::uint32_t* to = scaled.data() + static_cast<std::size_t>(y) * width * scale;
      for (int x = 0; x < width * scale; ++x) to[x] = from[x / scale];
    }
    pixels = scaled.data();
    width *= scale;
    height *= scale;
  }
  int w = std::min(width, surface->w), h = std::min(height, surface->h);
  if (w > 0 && h > 0) {
    SDL_LockSurface(surface);
    SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGB888, pixels, width * 4, surface->format->format,
                      surface->pixels, surface->pitch);
    SDL_UnlockSurface(surface);
  }
  SDL_UpdateWindowSurface(window);
}

int VirtualKey(SDL_Scancode code) {
  if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) return 'A' + (code - SDL_SCANCODE_A);
  if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) return '1' + (code - SDL_SCANCODE_1);
  if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12) return VK_F1 + (code - SDL_SCANCODE_F1);
  if (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_9) return VK_NUMPAD0 + 1 + (code - SDL_SCANCODE_KP_1);
  switch (code) {
    case SDL_SCANCODE_0: return '0';
    case SDL_SCANCODE_KP_0: return VK_NUMPAD0;
    case SDL_SCANCODE_RETURN: case SDL_SCANCODE_KP_ENTER: return VK_RETURN;
    case SDL_SCANCODE_ESCAPE: return VK_ESCAPE;
    case SDL_SCANCODE_BACKSPACE: return VK_BACK;
    case SDL_SCANCODE_TAB: return VK_TAB;
    case SDL_SCANCODE_SPACE: return VK_SPACE;
    case SDL_SCANCODE_MINUS: return VK_OEM_MINUS;
    case SDL_SCANCODE_EQUALS: return VK_OEM_PLUS;
    case SDL_SCANCODE_LEFTBRACKET: return VK_OEM_4;
    case SDL_SCANCODE_RIGHTBRACKET: return VK_OEM_6;
    case SDL_SCANCODE_BACKSLASH: return VK_OEM_5;
    case SDL_SCANCODE_NONUSBACKSLASH: return VK_OEM_102;
    case SDL_SCANCODE_SEMICOLON: return VK_OEM_1;
    case SDL_SCANCODE_APOSTROPHE: return VK_OEM_7;
    case SDL_SCANCODE_GRAVE: return VK_OEM_3;
    case SDL_SCANCODE_COMMA: return VK_OEM_COMMA;
    case SDL_SCANCODE_PERIOD: return VK_OEM_PERIOD;
    case SDL_SCANCODE_SLASH: return VK_OEM_2;
    case SDL_SCANCODE_CAPSLOCK: return VK_CAPITAL;
    case SDL_SCANCODE_PRINTSCREEN: return VK_SNAPSHOT;
    case SDL_SCANCODE_SCROLLLOCK: return VK_SCROLL;
    case SDL_SCANCODE_PAUSE: return VK_PAUSE;
    case SDL_SCANCODE_INSERT: return VK_INSERT;
    case SDL_SCANCODE_HOME: return VK_HOME;
    case SDL_SCANCODE_PAGEUP: return VK_PRIOR;
    case SDL_SCANCODE_DELETE: return VK_DELETE;
    case SDL_SCANCODE_END: return VK_END;
    case SDL_SCANCODE_PAGEDOWN: return VK_NEXT;
    case SDL_SCANCODE_RIGHT: return VK_RIGHT;
    case SDL_SCANCODE_LEFT: return VK_LEFT;
    case SDL_SCANCODE_DOWN: return VK_DOWN;
    case SDL_SCANCODE_UP: return VK_UP;
    case SDL_SCANCODE_NUMLOCKCLEAR: return VK_NUMLOCK;
    case SDL_SCANCODE_KP_DIVIDE: return VK_DIVIDE;
    case SDL_SCANCODE_KP_MULTIPLY: return VK_MULTIPLY;
    case SDL_SCANCODE_KP_MINUS: return VK_SUBTRACT;
    case SDL_SCANCODE_KP_PLUS: return VK_ADD;
    case SDL_SCANCODE_KP_PERIOD: return VK_DECIMAL;
    case SDL_SCANCODE_APPLICATION: return VK_APPS;
    case SDL_SCANCODE_LCTRL: case SDL_SCANCODE_RCTRL: return VK_CONTROL;
    case SDL_SCANCODE_LSHIFT: case SDL_SCANCODE_RSHIFT: return VK_SHIFT;
    case SDL_SCANCODE_LALT: case SDL_SCANCODE_RALT: return VK_MENU;
    case SDL_SCANCODE_LGUI: return VK_LWIN;
    case SDL_SCANCODE_RGUI: return VK_RWIN;
    default: return 0;
  }
}

}  // namespace win32::sdl

namespace {

using win32::sdl::AskBox;
using win32::sdl::VirtualKey;

int ButtonOf(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 3;
    default: return 0;
  }
}

// The backend event for an SDL event; false for events USER has no use for.
bool Translate(const SDL_Event& in, Event* out) {
  *out = Event();
  switch (in.type) {
    case SDL_MOUSEMOTION:
      out->kind = EventKind::PointerMove;
      out->x = win32::sdl::Unscaled(in.motion.x);
      out->y = win32::sdl::Unscaled(in.motion.y);
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      out->kind = in.type == SDL_MOUSEBUTTONDOWN ? EventKind::ButtonDown : EventKind::ButtonUp;
      out->button = ButtonOf(in.button.button);
      out->x = win32::sdl::Unscaled(in.button.x);
      out->y = win32::sdl::Unscaled(in.button.y);
      return out->button != 0;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      out->kind = in.type == SDL_KEYDOWN ? EventKind::KeyDown : EventKind::KeyUp;
      out->key = VirtualKey(in.key.keysym.scancode);
      out->capsLock = (in.key.keysym.mod & KMOD_CAPS) != 0;
      out->repeat = in.key.repeat != 0;
      return out->key != 0;
    case SDL_WINDOWEVENT:
      switch (in.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: out->kind = EventKind::FocusGained; return true;
        case SDL_WINDOWEVENT_FOCUS_LOST: out->kind = EventKind::FocusLost; return true;
        case SDL_WINDOWEVENT_CLOSE: out->kind = EventKind::Close; return true;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN: out->kind = EventKind::Exposed; return true;
        case SDL_WINDOWEVENT_MINIMIZED: out->kind = EventKind::Minimized; return true;
        case SDL_WINDOWEVENT_RESTORED: out->kind = EventKind::Restored; return true;
        default: return false;
      }
    case SDL_QUIT:
      out->kind = EventKind::Close;
      return true;
    default: return false;
  }
}

// A program at rest polls the pointer, the buttons and the keys several
// times a pass, and each pump reads the X connection: pumping at most once a
// millisecond keeps a resting program's cost small without delaying input
// noticeably. A warp asks for a pump at the next look.
Uint32 lastPump = 0;
bool pumped = false;

void Pump() {
  const Uint32 now = SDL_GetTicks();
  if (pumped && now == lastPump) return;
  SDL_PumpEvents();
  lastPump = now;
  pumped = true;
}

int PollWithoutPumpingTwice(SDL_Event* in) {
  Pump();
  return SDL_PeepEvents(in, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0 ? 1 : 0;
}

bool NextInput(Event* event, int timeoutMs) {
  Uint32 start = SDL_GetTicks();
  for (;;) {
    SDL_Event in;
    int remaining = timeoutMs < 0 ? -1 : std::max(0, timeoutMs - static_cast<int>(SDL_GetTicks() - start));
    int got = remaining < 0 ? SDL_WaitEvent(&in) : remaining == 0 ? PollWithoutPumpingTwice(&in)
                                                                   : SDL_WaitEventTimeout(&in, remaining);
    if (got == 0) return false;
    if (Translate(in, event)) return true;
  }
}

// The programs take the window to be where they put it (the screen's origin
// for the tool); the pointer is reported and placed relative to the window's
// real top-left corner, so hit testing holds wherever the window manager put
// the window.
void ReadPointer(int* x, int* y) {
  // Over the window, the position its own motion events gave. The desktop-
  // wide one can be stale: SDL refreshes it only on raw device motion, which
  // a pointer moved by a program (XWarpPointer) does not make.
  if (S().window != nullptr) {
    Pump();
    if (SDL_GetMouseFocus() == S().window) {
      SDL_GetMouseState(x, y);
      *x = win32::sdl::Unscaled(*x) + S().placedX;
      *y = win32::sdl::Unscaled(*y) + S().placedY;
      return;
    }
  }
  SDL_GetGlobalMouseState(x, y);
  int windowX = 0, windowY = 0;
  if (S().window != nullptr) {
    SDL_PumpEvents();  // the window's latest position
    SDL_GetWindowPosition(S().window, &windowX, &windowY);
  }
  *x = win32::sdl::Unscaled(*x - windowX) + S().placedX;
  *y = win32::sdl::Unscaled(*y - windowY) + S().placedY;
}

// To the middle of the screen pixels that show the programs' pixel.
void MovePointerTo(int x, int y) {
  pumped = false;
  const int scale = win32::sdl::Scale();
  if (S().window == nullptr) {
    SDL_WarpMouseGlobal(x * scale + scale / 2, y * scale + scale / 2);
  } else {
    SDL_WarpMouseInWindow(S().window, (x - S().placedX) * scale + scale / 2, (y - S().placedY) * scale + scale / 2);
  }
}

void ShowCursorImage(const CursorImage* image) {
  if (image == nullptr) {
    SDL_SetCursor(SDL_GetDefaultCursor());
    SDL_ShowCursor(SDL_ENABLE);
  } else if (image->pixels == nullptr) {
    SDL_ShowCursor(SDL_DISABLE);
  } else {
    // As large as the window's pixels, and as sharp.
    const int scale = win32::sdl::Scale(), width = image->width * scale, height = image->height * scale;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        pixels[static_cast<std::size_t>(y) * width + x] =
            image->pixels[static_cast<std::size_t>(y / scale) * image->width + x / scale];
      }
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 32, width * 4,
                                                              SDL_PIXELFORMAT_ARGB8888);
    SDL_Cursor* cursor =
        surface != nullptr ? SDL_CreateColorCursor(surface, image->hotX * scale, image->hotY * scale) : nullptr;
    if (surface != nullptr) SDL_FreeSurface(surface);
    if (cursor == nullptr) return;
    SDL_SetCursor(cursor);
    SDL_ShowCursor(SDL_ENABLE);
    if (S().cursor != nullptr) SDL_FreeCursor(S().cursor);
    S().cursor = cursor;
    return;
  }
  if (S().cursor != nullptr) SDL_FreeCursor(S().cursor);
  S().cursor = nullptr;
}

void ShowIcon(const CursorImage* image) {
  if (S().window == nullptr) return;
  if (image == nullptr || image->pixels == nullptr) {
    SDL_SetWindowIcon(S().window, nullptr);
    return;
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(image->pixels), image->width,
                                                            image->height, 32, image->width * 4,
                                                            SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) return;
  SDL_SetWindowIcon(S().window, surface);
  SDL_FreeSurface(surface);
}

bool SetClipboard(const char* utf8) { return SDL_SetClipboardText(utf8) == 0; }

bool ReadClipboard(std::string* utf8) {
  if (!SDL_HasClipboardText()) return false;
  char* text = SDL_GetClipboardText();
  if (text == nullptr) return false;
  *utf8 = text;
  SDL_free(text);
  return true;
}

}  // namespace

namespace win32::backend {
const Backend sdl = {
    "sdl",        OpenDisplay, GetDisplaySize, MakeWindow,  DropWindow,      PlaceWindow,
    SetTitleText, ShowOrHide,  MinimizeOrRestore, PresentFrame, NextInput, ReadPointer, MovePointerTo,
    ShowCursorImage, ShowIcon, AskBox,
    SetClipboard, ReadClipboard,
};
}  // namespace win32::backend
