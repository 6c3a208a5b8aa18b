// What the files of the SDL backend share.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "../backend.h"

namespace win32::sdl {

// The desktop's scale: every pixel of the programs is shown as Scale() ×
// Scale() pixels of the screen, and the pointer's positions are divided by it.
int Scale();
// The whole scale a desktop asks for: GDK_SCALE when it is set to a whole
// number (1 to 8), else Xft.dpi of the X resources (the RESOURCE_MANAGER
// text) divided by 96, rounded down, when it is 192 or more; else 1.
int ScaleOfDesktop(const char* gdkScale, const std::string& resources);
// A position of the screen or a window in the programs' pixels.
inline int Unscaled(int position) {
  const int scale = Scale();
  return position >= 0 ? position / scale : -((-position + scale - 1) / scale);
}

// Copies 0x00RRGGBB pixels (rows top to bottom) to a window and shows them,
// each as Scale() × Scale() pixels of the window (sharp: no smoothing).
void ShowPixels(SDL_Window* window, const std::uint32_t* pixels, int width, int height);
// The Windows virtual-key code of a key position, as on a US keyboard; 0 for none.
int VirtualKey(SDL_Scancode code);
// A message box: SDL's own, or ours when SDL cannot show one (messagebox.cpp).
int AskBox(const char* text, const char* caption, unsigned type, const win32::backend::BoxLook& look);
// The program's window, or null (sdl.cpp).
SDL_Window* MainWindow();

// X11 only (x11.cpp); elsewhere nothing happens.
// Keeps the window manager from framing a window that draws its own frame,
// one started after the window included.
void KeepUndecorated(SDL_Window* window);
// Keeps the program alive when the X server refuses a message to one of its
// windows that is already gone (see x11.cpp); once, after SDL's start.
void TolerateGoneWindows();
// The X server's resources (RESOURCE_MANAGER), through the window's
// connection, or "" (null window: through a connection of its own).
std::string XResources(SDL_Window* window);
// Moves a place for the window (top-left corner, screen pixels) down and
// right by kCopyStep while another shown window of the same program sits
// there, as long as the window stays on the screen: copies started one
// after another do not hide each other exactly.
constexpr int kCopyStep = 24;
void StepPastCopies(SDL_Window* window, int width, int height, int* x, int* y);

}  // namespace win32::sdl
