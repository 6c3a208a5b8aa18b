// Message boxes of the SDL backend. SDL's own box answers Return with the
// default button and Escape with Cancel, No or OK, as Windows does. On a
// desktop where SDL cannot show its box (an X server without the core fonts
// it draws with) the message is not lost: a box of our own opens in a window
// of its own, drawn with our GDI and fonts, with the same buttons and keys.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "../../kernel/codepage.h"
#include "../../user/boxwindow.h"
#include "sdl.h"

namespace win32::sdl {

namespace {

using user::BoxView;

// Shows SDL's box; false when SDL cannot.
bool ShowSdlBox(const char* text, const char* caption, unsigned type, int* answer) {
  BoxButtons choice = ButtonsOf(type);
  SDL_MessageBoxButtonData buttons[3];
  for (int i = 0; i < choice.count; ++i) {
    buttons[i].flags = 0;
    if (i == choice.defaultIndex) buttons[i].flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    if (choice.buttons[i].id == choice.escapeAnswer) buttons[i].flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    buttons[i].buttonid = choice.buttons[i].id;
    buttons[i].text = choice.buttons[i].label;
  }
  Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
  switch (type & 0xF0u) {
    case MB_ICONHAND: flags = SDL_MESSAGEBOX_ERROR; break;
    case MB_ICONEXCLAMATION: flags = SDL_MESSAGEBOX_WARNING; break;
    default: break;
  }
  std::string utf8Text = AnsiToUtf8(text), utf8Caption = AnsiToUtf8(caption);
  SDL_MessageBoxData data{};
  data.flags = flags | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
  data.title = utf8Caption.c_str();
  data.message = utf8Text.c_str();
  data.numbuttons = choice.count;
  data.buttons = buttons;
  int pressed = -1;
  if (SDL_ShowMessageBox(&data, &pressed) != 0) return false;
  // Closed without a button: as Escape, or the default where Escape does nothing.
  if (pressed < 0) pressed = choice.escapeAnswer != 0 ? choice.escapeAnswer : choice.buttons[choice.defaultIndex].id;
  *answer = pressed;
  return true;
}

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
      *redraw = true;
      return user::BoxKey(view, VirtualKey(e.key.keysym.scancode), (e.key.keysym.mod & KMOD_SHIFT) != 0);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.button != SDL_BUTTON_LEFT) return 0;
      *redraw = true;
      return user::BoxPointer(view, e.type == SDL_MOUSEBUTTONDOWN, e.button.x, e.button.y);
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) return user::BoxClose(view);
      *redraw = true;  // exposed, shown, ...
      return 0;
    default: return 0;
  }
}

// Runs our box in a window of its own until a button answers it. Window
// events of other windows wait for the program; their input is dropped, as
// a modal box keeps it from them.
int ShowOwnBox(const char* text, const char* caption, unsigned type) {
  BoxView view = user::LayOutBox(text, caption, type);
  int fallback = view.buttons.buttons[view.buttons.defaultIndex].id;
  SDL_Window* window = SDL_CreateWindow(AnsiToUtf8(caption).c_str(), SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, view.width, view.height, SDL_WINDOW_SHOWN);
  if (window == nullptr) {
    std::fprintf(stderr, "%s\n%s\n", caption, text);
    return fallback;
  }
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
    if (WindowOfEvent(e) == id) {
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

int AskBox(const char* text, const char* caption, unsigned type) {
  int answer = 0;
  if (ShowSdlBox(text, caption, type, &answer)) return answer;
  std::fprintf(stderr, "SDL could not show the message box (%s); showing our own\n", SDL_GetError());
  return ShowOwnBox(text, caption, type);
}

}  // namespace win32::sdl
