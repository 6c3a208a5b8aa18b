// A message box of our own: its layout, its picture drawn with our GDI and
// fonts (in the font and colours of the window it belongs to, when that
// window gives them), and its answers to keys and the pointer. The backend
// shows the picture in a window of its own and feeds it input; nothing here
// needs a display.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "../backends/backend.h"
#include "../kernel/boxbuttons.h"
#include "windows.h"

namespace win32::user {

struct BoxView {
  std::string caption;  // the window's title (ANSI code page text)
  backend::BoxLook look;  // its font and colours: the window's it belongs to, or its own
  std::vector<std::string> lines;  // the text, wrapped
  UINT icon = 0;        // MB_ICONHAND, MB_ICONQUESTION, MB_ICONEXCLAMATION, MB_ICONASTERISK or 0
  BoxButtons buttons{};
  int width = 0;
  int height = 0;
  RECT iconRect{};
  POINT textAt{};
  int lineHeight = 0;
  int stripTop = 0;     // where the band of buttons begins
  RECT buttonRects[3]{};
  int focused = 0;      // the button Return and Space press
  int pressed = -1;     // the button the pointer holds down, or -1
};

BoxView LayOutBox(const char* text, const char* caption, UINT type, const backend::BoxLook& look = {});
// The box's width × height pixels, 0x00RRGGBB, rows top to bottom.
std::vector<std::uint32_t> PaintBox(const BoxView& view);

// Input: each answers the chosen button's id, or 0 while the box stays.
int BoxKey(BoxView& view, int virtualKey, bool shift);
int BoxPointer(BoxView& view, bool down, int x, int y);  // the left button at (x, y)
int BoxClose(const BoxView& view);                       // the window's close button

}  // namespace win32::user
