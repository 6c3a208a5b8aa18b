// What the files of the SDL backend share.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "../backend.h"

namespace win32::sdl {

// Copies 0x00RRGGBB pixels (rows top to bottom) to a window and shows them.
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
// Moves a place for the window (top-left corner, screen pixels) down and
// right by kCopyStep while another shown window of the same program sits
// there, as long as the window stays on the screen: copies started one
// after another do not hide each other exactly.
constexpr int kCopyStep = 24;
void StepPastCopies(SDL_Window* window, int width, int height, int* x, int* y);

}  // namespace win32::sdl
