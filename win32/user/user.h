// What USER shares between its files and with the headless test API; not
// for the programs above win32/.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "../backends/backend.h"
#include "../gdi/gdi.h"
#include "windows.h"

namespace win32::user {

struct WindowClass {
  std::string name;
  UINT style = 0;
  WNDPROC procedure = nullptr;
  HBRUSH background = nullptr;
  HCURSOR cursor = nullptr;
};

struct Window {
  HWND handle = nullptr;
  WindowClass windowClass;
  std::string title;
  DWORD style = 0;
  DWORD exStyle = 0;
  RECT rect{};  // screen coordinates; our windows have no frame, so client = window
  bool visible = false;
  bool active = false;
  bool iconic = false;                 // minimised
  bool minimizePressed = false;        // the left button went down on the minimise button
  HICON icons[2] = {nullptr, nullptr};  // ICON_SMALL, ICON_BIG
  std::unique_ptr<gdi::Bitmap> frame;  // the window's pixels
  HDC dc = nullptr;                    // its one device context (CS_OWNDC or not)
  bool updatePending = false;          // the update region is not empty
  bool erasePending = false;
  RECT update{};                       // bounding box of the update region (client coordinates)
};

// A message in the queue; input carries what USER records when it is taken.
struct Queued {
  MSG msg{};
  bool capsLock = false;  // key messages: the Caps Lock toggle with this key
};

struct Cursor {
  int width = 0;
  int height = 0;
  int hotX = 0;
  int hotY = 0;
  std::vector<std::uint32_t> pixels;  // 0xAARRGGBB
  bool system = false;                // the system arrow
};

struct State {
  bool backendTried = false;
  bool backendReady = false;
  std::vector<WindowClass> classes;
  std::unique_ptr<Window> window;
  std::uintptr_t nextWindowHandle = 0x20000;
  std::deque<Queued> queue;
  bool quitPosted = false;
  int quitCode = 0;
  BYTE keys[256] = {};       // 0x80 down, 0x01 toggled: as of the last message taken
  BYTE asyncKeys[256] = {};  // 0x80 down now, 0x01 pressed since the last GetAsyncKeyState
  POINT pointer{0, 0};       // screen coordinates
  HCURSOR cursor = nullptr;
  DWORD lastPresent = 0;
};

State& Get();
const backend::Backend& Backend();
// Opens the backend once; false when there is no display.
bool BackendReady();

Window* WindowOf(HWND handle);
LRESULT Send(Window& window, UINT message, WPARAM wParam, LPARAM lParam);
// What part of the window lies at a point of it (window coordinates), as its
// window procedure answers WM_NCHITTEST; HTNOWHERE without a window.
int HitTest(int x, int y);
// The window becomes an icon or comes back, as the window system reports
// or the program asks (tellBackend).
void SetIconic(Window& window, bool iconic, bool tellBackend);

// Takes the backend's pending input into the queue, waiting at most
// timeoutMs for the first event (see Backend::nextEvent). False when nothing
// came.
bool TakeInput(int timeoutMs);
// Shows the window's pixels when they changed, at most every
// kPresentIntervalMs unless forced.
constexpr int kPresentIntervalMs = 16;
void Present(bool force);
// Milliseconds until a changed frame may be presented, or −1 when nothing waits.
int PresentDueIn();

// Sets the toggle state of a key now (Caps Lock of a test's keyboard).
void SetToggled(int virtualKey, bool on);

// Closes and empties the clipboard of the process, freeing the text it
// owns, without telling the desktop (for tests).
void ResetClipboard();

const Cursor* CursorOf(HCURSOR handle);
// Reads a .cur file; null when it is not one.
std::unique_ptr<Cursor> ReadCursorFile(const std::string& hostPath);

}  // namespace win32::user
