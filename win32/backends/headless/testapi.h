// The test API of the headless backend (VORELPACK_BACKEND=headless): inject
// input, answer message boxes and read what they showed, read and save the
// window's pixels. Only tests include this header.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "windows.h"

namespace headless {

// Forgets the window, the classes, the queue and all injected input and
// recorded boxes, without sending any message; the display is 1024 × 768.
void Reset();
void SetDisplaySize(int width, int height);

// Input, taken by the next pumping call. Coordinates are the screen's.
void MovePointer(int x, int y);
void PressButton(int button);  // 1 left, 2 right, 3 middle, at the pointer
void ReleaseButton(int button);
void Click(int button);        // press and release
void KeyDown(int virtualKey);  // VK_CAPITAL also flips the Caps Lock state
void KeyUp(int virtualKey);
void PressKey(int virtualKey);  // down and up
void SetCapsLock(bool on);      // the toggle state that keys carry from now on
void Focus(bool gained);
void CloseWindow();             // the user closes the window
std::size_t PendingInput();

// Message boxes: answered from this queue (when empty: the first button);
// every box shown is recorded.
void AnswerMessageBox(int answer);
// The answer of a box when the queue is empty; 0: its first button.
void AnswerUnqueuedBoxesWith(int answer);
struct MessageBoxRecord {
  std::string caption;
  std::string text;
  unsigned flags = 0;
  int answer = 0;
  // Its look, as the window it belongs to asked (see Backend::BoxLook).
  std::string fontFace;
  int fontHeight = 0;
  bool coloured = false;
  COLORREF background = 0;
  COLORREF textColour = 0;
  COLORREF buttonFace = 0;
};
const std::vector<MessageBoxRecord>& MessageBoxes();

// What a blocking GetMessageA does when no input is left to deliver: by
// default it prints why on standard error and ends the process with status 3.
// A handler may throw instead; if it returns, GetMessageA returns −1.
void SetStarvedHandler(void (*handler)());

// A clock the test moves: from the call on, GetTickCount reads `start` and
// moves only by AdvanceClock and by Sleep, which returns at once; waiting for
// input with a timeout moves it by the timeout. UseTestClock(false) goes
// back to the real clock (Reset does too).
void UseTestClock(bool on, std::uint32_t start = 1000000);
void AdvanceClock(std::uint32_t milliseconds);
// Runs the action once the test clock reaches the tick: input that comes,
// or a look at the window, while the program waits.
void AtClock(std::uint32_t tick, std::function<void()> action);

// The window as the program drew it.
bool WindowExists();
bool WindowShown();
bool WindowIconic();  // minimised, an icon of the desktop
void RestoreWindow();  // the user brings the minimised window back (input)
std::string WindowTitle();
RECT WindowRect();
std::vector<std::uint32_t> WindowPixels(int* width, int* height);  // 0x00RRGGBB
bool SaveWindowPng(const std::string& path);
int PresentCount();  // frames the backend was asked to show

// The cursor the program set: the system arrow, none, or a picture.
struct CursorShape {
  bool arrow = true;
  int width = 0;
  int height = 0;
  int hotX = 0;
  int hotY = 0;
  std::vector<std::uint32_t> pixels;  // 0xAARRGGBB
};
CursorShape CurrentCursor();
// The window's icon for the desktop's task bars (arrow: none of its own).
CursorShape WindowIcon();

// The desktop's clipboard text, UTF-8 (empty: no text), as another program
// would set and read it.
void SetDesktopClipboard(const std::string& utf8);
bool DesktopClipboard(std::string* utf8);

// PNG files of 0x00RRGGBB pixels.
bool WritePng(const std::string& path, const std::vector<std::uint32_t>& pixels, int width, int height);
bool ReadPng(const std::string& path, std::vector<std::uint32_t>* pixels, int* width, int* height);

}  // namespace headless
