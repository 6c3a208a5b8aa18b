// The one narrow contract between USER and a window system: a table of
// function pointers that each backend fills (as SDL's video devices do).
// USER keeps the window's pixels, messages and state; a backend only shows
// the pixels, reports input and shows message boxes.
#pragma once

#include <cstdint>
#include <string>

namespace win32::backend {

enum class EventKind {
  PointerMove,   // x, y: window coordinates
  ButtonDown,    // button 1 left, 2 right, 3 middle; x, y
  ButtonUp,
  KeyDown,       // key: Windows virtual-key code; capsLock: its toggle state now
  KeyUp,
  FocusGained,
  FocusLost,
  Close,         // the user asked the window to close
  Exposed,       // the window system lost the shown pixels: present again
  Minimized,     // the window system made the window an icon (a task bar, ...)
  Restored,      // ... and brought it back
};

struct Event {
  EventKind kind = EventKind::PointerMove;
  int x = 0;
  int y = 0;
  int button = 0;
  int key = 0;
  bool capsLock = false;
  bool repeat = false;
};

// A cursor shape, or an icon (no hot spot): width × height pixels
// 0xAARRGGBB, hot spot.
struct CursorImage {
  int width = 0;
  int height = 0;
  int hotX = 0;
  int hotY = 0;
  const std::uint32_t* pixels = nullptr;
};

// How a message box looks, as the window it belongs to asks: the face,
// height and weight of that window's font, and the colours (0x00BBGGRR) it
// answers to WM_CTLCOLORMSGBOX. An empty face, or no colours: the box's own.
struct BoxLook {
  std::string fontFace;
  int fontHeight = 0;  // as a LOGFONT's
  int fontWeight = 0;
  bool coloured = false;
  std::uint32_t background = 0;
  std::uint32_t text = 0;
  std::uint32_t buttonFace = 0;
};

struct Backend {
  const char* name;
  // Opens the display; false when there is none. Called once, lazily.
  bool (*open)();
  void (*displaySize)(int* width, int* height);
  // The one window, borderless, at (x, y) of the screen.
  bool (*createWindow)(const char* title, int x, int y, int width, int height);
  void (*destroyWindow)();
  void (*moveWindow)(int x, int y, int width, int height);
  void (*setTitle)(const char* title);
  void (*showWindow)(bool shown);
  // Makes the shown window an icon (true) or brings it back (false).
  void (*minimize)(bool minimized);
  // Shows the window's pixels (0x00RRGGBB, rows top to bottom).
  void (*present)(const std::uint32_t* pixels, int width, int height);
  // Next input event: waits at most timeoutMs (0: do not wait, −1: no
  // limit). False when none came; with no limit that means none ever will.
  bool (*nextEvent)(Event* event, int timeoutMs);
  // Screen coordinates as USER sees the screen: the window at the place it
  // was put, wherever the window system really shows it.
  void (*pointerPosition)(int* x, int* y);
  void (*warpPointer)(int x, int y);
  // null: the system arrow.
  void (*setCursor)(const CursorImage* cursor);
  // The window's icon in task bars and window lists; null: none of its own.
  void (*setIcon)(const CursorImage* icon);
  // Shows a box, over the window when there is one, and answers IDOK,
  // IDCANCEL, ... as MessageBoxA does.
  int (*messageBox)(const char* text, const char* caption, unsigned type, const BoxLook& look);

  // The desktop's clipboard text, UTF-8: setting it (false when it cannot
  // be set) and reading it (false when the clipboard holds no text).
  bool (*setClipboardText)(const char* utf8);
  bool (*clipboardText)(std::string* utf8);
};

extern const Backend headless;
extern const Backend sdl;

// The backend chosen by VORELPACK_BACKEND (sdl or headless; sdl by default).
const Backend& Current();

}  // namespace win32::backend
