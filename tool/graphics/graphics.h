// The graphics and input layer: the tool's one window, its message pumps and
// back buffer, immediate drawing, colours and fonts. Everything draws at once
// into the window's own device context; input is polled from a few slots that
// the window procedure fills.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "windows.h"

// Nothing is pending in an input slot.
constexpr std::int32_t NO_EVENT = 608265;
// The cursor was over the window (ten times NO_EVENT). Not MOUSE_MOVED: that
// is a console-input macro of the Windows headers.
constexpr std::int32_t MOUSE_SLOT_MOVED = 6082650;

struct WindowState {
  std::string windowName;            // class name and title
  HWND windowHandle = nullptr;
  HDC drawingDC = nullptr;           // covers the whole window; every drawing call draws here
  std::int32_t requestedWidth = 0;   // 0: the display's
  std::int32_t requestedHeight = 0;
  std::int32_t style = 0;            // the caller's style code, then the Win32 style bits
  std::int32_t extendedStyle = 0;
  RECT drawingArea{};                // ScreenWidth = right, ScreenHeight = bottom
  std::int32_t textCursorX = 0;
  std::int32_t textCursorY = 0;
  std::int32_t lastKey = 0;          // virtual-key code of the last WM_KEYDOWN, or NO_EVENT
  std::array<std::int32_t, 3> mouseSlots{};    // left, right, middle
  std::array<std::int32_t, 3> lineSettings{};  // two unused values, then the pen width
  HCURSOR cursor = nullptr;
  bool closing = false;              // the program itself is closing the window
  HDC backBufferDC = nullptr;
  HBITMAP backBufferBitmap = nullptr;
  HGDIOBJ previousBitmap = nullptr;
  bool restored = false;
  HPEN currentPen = nullptr;
  HGDIOBJ previousPen = nullptr;
  MSG message{};                     // the one buffer of every pump
  COLORREF drawColor = 0;
  COLORREF backgroundColor = 0;
  COLORREF textColor = 0;
  LOGFONTA logicalFont{};
  std::string keyboardLayout;        // "", "english" or "greek"
  // The title bar that the program draws (window coordinates; empty: none):
  // the part that moves the window when dragged, and its minimise button.
  RECT captionArea{};
  RECT minimizeButton{};
  // The colours of the program's message boxes; null brush: the system's.
  HBRUSH boxBackground = nullptr;
  COLORREF boxText = 0;
  COLORREF boxButtons = 0;
};

extern WindowState windowState;

// Puts the state back as it is at program start (for tests).
void ResetWindowState();

// ---- Window lifetime ----
bool OpenMainWindow(const std::string& name, std::int32_t width, std::int32_t height, std::int32_t styleCode);
void CloseMainWindow();
void MoveMainWindow(std::int32_t x, std::int32_t y);
void SetWindowTitle(const std::string& text);
// The window's icon for task bars and window lists, from an .ico file;
// false (and no change) when the file is not there or is no icon.
bool SetWindowIcon(const std::string& icoPath);
// Where the title bar that the program draws lies in the window: dragging
// the caption area moves the window, a click on the minimise button
// minimises it. Empty rectangles: the window has none.
void SetTitleBar(const RECT& captionArea, const RECT& minimizeButton);
// The colours the program's message boxes are drawn in, where the system
// lets the window choose them: background, text and buttons.
void SetMessageBoxColours(COLORREF background, COLORREF text, COLORREF buttons);
LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// ---- Drawing area and handles ----
std::int32_t ScreenWidth();
std::int32_t ScreenHeight();
void RefreshWindow();
void ReadWindowRect();
HDC WindowDC();
HWND WindowHandle();
bool TakeRestoredFlag();

// ---- Back buffer ----
void SaveScreen();
void RestoreScreen();
void DrawSavedScreen(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
void ReleaseSavedScreen();

// ---- Pumps ----
void PumpOneMessage();
void PumpMessages(std::int32_t count);
std::int32_t PollMouseButton(std::int32_t button);
void ResetMouseButtons();
bool WaitKeyEvent();
bool IsKeyDown(std::int32_t virtualKey);

// ---- Colours ----
COLORREF MakeColor(std::int32_t red, std::int32_t green, std::int32_t blue);
std::int32_t ColorRed(COLORREF colour);
std::int32_t ColorGreen(COLORREF colour);
std::int32_t ColorBlue(COLORREF colour);
std::string ColorToHex(std::int32_t red, std::int32_t green, std::int32_t blue);
void SetDrawColor(COLORREF colour);
COLORREF DrawColor();
COLORREF SetFontColor(COLORREF colour);
COLORREF FontColor();
void SetBackColor(COLORREF colour);
COLORREF ReadBackColor();
void SetTextBackground(const std::string& word);
std::int32_t TextBackgroundMode();

// ---- Shapes ----
bool IsBeyondScreen(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
void PutPixel(std::int32_t x, std::int32_t y, COLORREF colour);
COLORREF GetPixelColor(std::int32_t x, std::int32_t y);
void SetLineWidth(std::int32_t first, std::int32_t second, std::int32_t width);
void DrawLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, COLORREF colour);
void DrawLineCurrent(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
void DrawRectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, COLORREF colour);
void FillBoxByLines(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, COLORREF frame,
                    COLORREF fill);
void FillRectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, COLORREF frame,
                   COLORREF fill);
void DrawCircle(std::int32_t x, std::int32_t y, std::int32_t radius, COLORREF colour);
void DrawCircleCurrent(std::int32_t x, std::int32_t y, std::int32_t radius);
void ClearScreen();
void FillScreen(COLORREF colour);
void ShowDesktop();

// ---- Text ----
void TextAt(std::int32_t x, std::int32_t y, const std::string& text);
void SetTextCursor(std::int32_t x, std::int32_t y);
std::int32_t TextCursorX();
std::int32_t TextCursorY();
void PrintLine(const std::string& text);
void PrintCentered(const std::string& text);
std::int32_t TextWidth(const std::string& text);
std::int32_t TextHeight(const std::string& text);
const char* AsCString(const std::string& text);

// ---- Fonts ----
void SelectFont(const std::string& face, const std::string& charsetWord, std::int32_t height,
                std::int32_t weight, std::int32_t italic, std::int32_t angle);
std::string ChooseFontDialog();
