// Message boxes of the SDL backend: our own box (boxwindow.h), drawn with
// our GDI and fonts in the look of the window it belongs to, in a window of
// its own that is a dialog of the program's window and opens centred over
// it. Return presses the focused button (the default one at first), Space
// too; Tab and the arrow keys move between the buttons; Escape answers
// Cancel, No or OK, as Windows does.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "../../kernel/codepage.h"
#include "../../user/boxwindow.h"
#include "sdl.h"

namespace win32::sdl {

namespace {

using user::BoxView;

Uint32 WindowOfEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: return e.key.windowID;
    case SDL_MOUSEMOTION: return e.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return e.button.windowID;
    case SDL_WINDOWEVENT: return e.window.windowID;
    default: return 0;
  }
}

// One event of the box's window: answers the chosen button's id, or 0.
int TakeBoxEvent(BoxView& view, const SDL_Event& e, bool* redraw) {
  switch (e.type) {
    case SDL_KEYDOWN:
      if (e.key.repeat != 0) return 0;  // a key held down since before the box does not answer it
      *redraw = true;
      return user::BoxKey(view, VirtualKey(e.key.keysym.scancode), (e.key.keysym.mod & KMOD_SHIFT) != 0);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.button != SDL_BUTTON_LEFT) return 0;
      *redraw = true;
      return user::BoxPointer(view, e.type == SDL_MOUSEBUTTONDOWN, Unscaled(e.button.x), Unscaled(e.button.y));
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) return user::BoxClose(view);
      *redraw = true;  // exposed, shown, ...
      return 0;
    default: return 0;
  }
}

// Runs our box in a window of its own until a button answers it. Window
// events of other windows wait for the program; their pointer input is
// dropped, as a modal box keeps it from them.
int ShowOwnBox(const char* text, const char* caption, unsigned type, const backend::BoxLook& look) {
  BoxView view = user::LayOutBox(text, caption, type, look);
  int fallback = view.buttons.buttons[view.buttons.defaultIndex].id;
  // Over the middle of the program's window while it is shown, else of the screen.
  SDL_Window* owner = MainWindow();
  bool overOwner = owner != nullptr && (SDL_GetWindowFlags(owner) & (SDL_WINDOW_SHOWN | SDL_WINDOW_MINIMIZED)) ==
                                           SDL_WINDOW_SHOWN;
  const int width = view.width * Scale(), height = view.height * Scale();
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
  if (overOwner) {
    int ownerX = 0, ownerY = 0, ownerWidth = 0, ownerHeight = 0;
    SDL_GetWindowPosition(owner, &ownerX, &ownerY);
    SDL_GetWindowSize(owner, &ownerWidth, &ownerHeight);
    x = std::max(0, ownerX + (ownerWidth - width) / 2);
    y = std::max(0, ownerY + (ownerHeight - height) / 2);
  }
  SDL_Window* window = SDL_CreateWindow(AnsiToUtf8(caption).c_str(), x, y, width, height, SDL_WINDOW_HIDDEN);
  if (window == nullptr) {
    std::fprintf(stderr, "%s\n%s\n", caption, text);
    return fallback;
  }
  if (overOwner) SDL_SetWindowModalFor(window, owner);
  SDL_ShowWindow(window);
  SDL_RaiseWindow(window);
  SDL_SetWindowInputFocus(window);
  Uint32 id = SDL_GetWindowID(window);
  std::vector<SDL_Event> later;
  int answer = 0;
  bool redraw = true;
  while (answer == 0) {
    if (redraw) {
      std::vector<std::uint32_t> pixels = user::PaintBox(view);
      ShowPixels(window, pixels.data(), view.width, view.height);
      redraw = false;
    }
    SDL_Event e;
    if (SDL_WaitEvent(&e) == 0) break;
    // Keys are the box's wherever SDL says they went: the box holds the
    // keyboard while it is up, and SDL names the window that lost the focus
    // for a moment after the focus changed.
    const bool key = e.type == SDL_KEYDOWN || e.type == SDL_KEYUP;
    if (key || WindowOfEvent(e) == id) {
      answer = TakeBoxEvent(view, e, &redraw);
    } else if (e.type == SDL_WINDOWEVENT) {
      later.push_back(e);
    }
  }
  SDL_DestroyWindow(window);
  for (SDL_Event& e : later) SDL_PushEvent(&e);
  return answer != 0 ? answer : fallback;
}

}  // namespace

int AskBox(const char* text, const char* caption, unsigned type, const backend::BoxLook& look) {
  return ShowOwnBox(text, caption, type, look);
}

}  // namespace win32::sdl
