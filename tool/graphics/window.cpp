// The application window: its creation and destruction, the window
// procedure, the message pumps, the back buffer and the drawing area.
#include <cstdlib>

#include "graphics.h"

WindowState windowState;

// Assigns a default-constructed WindowState over the shared object. The alias ws below refers to
// the same object, so every function in this file sees the new values.
void ResetWindowState() { windowState = WindowState(); }

namespace {

WindowState& ws = windowState;

constexpr char kLayerCaption[] = "Vorel`s Graphic System Error";

// Window style and extended style of a style code.
void StyleOf(std::int32_t code, DWORD* style, DWORD* extended) {
  *extended = WS_EX_LEFT;
  // Codes 2 and any code above 7 fall to the default case, which uses the number itself as raw
  // style bits. For example, code 2 gives style 0x2 | WS_VISIBLE. Every code gets WS_VISIBLE added
  // at the end.
  switch (code) {
    case 0: *style = WS_POPUP; break;
    case 1: *style = WS_BORDER; break;
    case 3: *style = WS_THICKFRAME; break;
    case 4: *style = WS_POPUP; *extended = WS_EX_TRANSPARENT; break;
    case 5: *style = WS_POPUP; *extended = WS_EX_TOOLWINDOW; break;
    case 6: *style = WS_MAXIMIZE | WS_BORDER; break;
    case 7: *style = WS_POPUP | WS_MAXIMIZE; *extended = WS_EX_TRANSPARENT; break;
    default: *style = static_cast<DWORD>(code); break;
  }
  *style |= WS_VISIBLE;
}

// A program without its window cannot go on: after the message it ends
// with the status of a failure.
[[noreturn]] void FailOpening(const char* caption) {
  MessageBoxA(nullptr, "Could not register new window", caption, MB_ICONWARNING);
  std::exit(1);
}

// Blocks until a message arrives and dispatches whatever GetMessageA filled in, WM_QUIT included.
// PumpOneMessage is the variant that skips it.
void PumpOnce() {
  GetMessageA(&ws.message, nullptr, 0, 0);
  TranslateMessage(&ws.message);
  DispatchMessageA(&ws.message);
}

// The rectangle is half-open: right and bottom are excluded. An all-zero RECT therefore contains
// no point, so after SetTitleBar({}, {}) every hit test falls through to DefWindowProcA.
bool Inside(const RECT& r, std::int32_t x, std::int32_t y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// The part of the window at a point of the screen: the drawn title bar's
// caption and minimise button are the window's own, as a frame the system
// draws would be.
LRESULT PartAt(HWND window, LPARAM lParam) {
  RECT placed{};
  GetWindowRect(window, &placed);
  // lParam holds screen coordinates, while the title-bar rectangles hold window-relative ones.
  // With the window at (100, 50), a point at (130, 60) is tested as (30, 10).
  const std::int32_t x = GET_X_LPARAM(lParam) - placed.left, y = GET_Y_LPARAM(lParam) - placed.top;
  // The minimise button is tested first, so it wins where it lies inside the caption area.
  if (Inside(ws.minimizeButton, x, y)) return HTMINBUTTON;
  if (Inside(ws.captionArea, x, y)) return HTCAPTION;
  return DefWindowProcA(window, WM_NCHITTEST, 0, lParam);
}

// Buttons 1 to 3 map to slots 0 to 2. Any other number, 0 or 4 for example, uses slot 0, the left
// button's.
std::int32_t& SlotOf(std::int32_t button) { return ws.mouseSlots[button < 1 || button > 3 ? 0 : button - 1]; }

}  // namespace

// The window name is also the class name. Registering a name already registered in this process
// fails, and FailOpening then ends the program.
bool OpenMainWindow(const std::string& name, std::int32_t width, std::int32_t height, std::int32_t styleCode) {
  ws.windowName = name;
  ws.requestedWidth = width;
  ws.requestedHeight = height;
  ws.style = styleCode;
  SetLineWidth(1, 1, 1);

  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = MainWindowProc;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
  windowClass.hIconSm = LoadIconA(nullptr, IDI_APPLICATION);
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  windowClass.lpszClassName = AsCString(ws.windowName);
  if (RegisterClassExA(&windowClass) == 0) FailOpening(kLayerCaption);

  // A zero size means the whole screen plus one border width.
  if (ws.requestedWidth == 0) ws.requestedWidth = GetSystemMetrics(SM_CXSCREEN) + GetSystemMetrics(SM_CXBORDER);
  if (ws.requestedHeight == 0) ws.requestedHeight = GetSystemMetrics(SM_CYSCREEN) + GetSystemMetrics(SM_CYBORDER);
  DWORD style = 0, extended = 0;
  StyleOf(styleCode, &style, &extended);
  // From here on, ws.style holds the resolved style bits rather than the code stored above.
  ws.style = static_cast<std::int32_t>(style);
  ws.extendedStyle = static_cast<std::int32_t>(extended);

  ws.windowHandle = CreateWindowExA(extended, AsCString(ws.windowName), AsCString(ws.windowName), style, 0, 0,
                                    ws.requestedWidth, ws.requestedHeight, nullptr, nullptr,
                                    GetModuleHandleA(nullptr), nullptr);
  if (ws.windowHandle == nullptr) FailOpening("Window Creation failed");
  SetActiveWindow(ws.windowHandle);
  SetForegroundWindow(ws.windowHandle);
  ShowWindow(ws.windowHandle, SW_SHOW);
  UpdateWindow(ws.windowHandle);

  // DCX_WINDOW gives a DC over the whole window, frame included, so drawing coordinates start at
  // the window's top-left corner.
  ws.drawingDC = GetDCEx(ws.windowHandle, nullptr, DCX_WINDOW | DCX_VALIDATE);
  ShowWindow(ws.windowHandle, SW_SHOW);
  UpdateWindow(ws.windowHandle);
  SetBackColor(MakeColor(0, 0, 0));
  SetLineWidth(1, 1, 1);
  // GetWindowRect fills drawingArea in screen coordinates. For a window at (0, 0) sized 800 by
  // 600, ScreenWidth and ScreenHeight then read 800 and 600.
  ReadWindowRect();
  SetTextBackground("TRANSPARENT");
  SetFontColor(MakeColor(255, 255, 255));
  SetROP2(ws.drawingDC, R2_COPYPEN);
  // The back buffer does not exist yet; SaveScreen builds it on the first deactivation or hide.
  ws.backBufferDC = nullptr;
  ws.backBufferBitmap = nullptr;
  ws.previousBitmap = nullptr;
  ResetMouseButtons();
  ws.cursor = LoadCursorA(nullptr, IDC_ARROW);
  SetCursor(ws.cursor);
  return true;
}

void CloseMainWindow() {
  GdiFlush();
  ValidateRect(ws.windowHandle, &ws.drawingArea);
  // The one wait below must end even when no input comes: it takes this
  // message if nothing else is queued. DestroyWindow drops it otherwise.
  PostMessageA(ws.windowHandle, WM_NULL, 0, 0);
  PumpOnce();
  UpdateWindow(ws.windowHandle);
  RedrawWindow(ws.windowHandle, &ws.drawingArea, nullptr, RDW_ERASE | RDW_INVALIDATE);
  ReleaseDC(ws.windowHandle, ws.drawingDC);
  // Must be set before DestroyWindow, or the WM_DESTROY handler would end the whole process.
  ws.closing = true;
  DestroyWindow(ws.windowHandle);
  ws.drawingDC = nullptr;
  ws.requestedWidth = ws.requestedHeight = 0;
  ws.style = ws.extendedStyle = 0;
  ws.textCursorX = ws.textCursorY = 0;
  ws.lastKey = 0;
  ws.currentPen = nullptr;
  ws.mouseSlots = {0, 0, 0};
  ws.windowHandle = nullptr;
}

void MoveMainWindow(std::int32_t x, std::int32_t y) {
  // The size passed is drawingArea's right and bottom edges. These equal the width and height only
  // while drawingArea starts at (0, 0), as it does after RefreshWindow.
  MoveWindow(ws.windowHandle, x, y, ScreenWidth(), ScreenHeight(), TRUE);
}

void SetWindowTitle(const std::string& text) { SetWindowTextA(ws.windowHandle, AsCString(text)); }

bool SetWindowIcon(const std::string& icoPath) {
  // Zero sizes with LR_DEFAULTSIZE load the icon at the system's default icon size. Only the large
  // icon is replaced.
  HANDLE icon = LoadImageA(nullptr, AsCString(icoPath), IMAGE_ICON, 0, 0, LR_LOADFROMFILE | LR_DEFAULTSIZE);
  if (icon == nullptr) return false;
  SendMessageA(ws.windowHandle, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  return true;
}

void SetMessageBoxColours(COLORREF background, COLORREF text, COLORREF buttons) {
  // The old brush is deleted before the new one is made, so only one box brush exists at a time.
  if (ws.boxBackground != nullptr) DeleteObject(ws.boxBackground);
  ws.boxBackground = CreateSolidBrush(background);
  ws.boxText = text;
  ws.boxButtons = buttons;
}

void SetTitleBar(const RECT& captionArea, const RECT& minimizeButton) {
  ws.captionArea = captionArea;
  ws.minimizeButton = minimizeButton;
}

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY:
      // Reached when the window is destroyed by the user or by WM_CLOSE rather than by
      // CloseMainWindow. The process then ends with status 0.
      if (!ws.closing) {
        DeleteObject(ws.currentPen);
        PostQuitMessage(0);
        std::exit(0);
      }
      break;
    case WM_ACTIVATE:
    case WM_SHOWWINDOW:
      // A zero wParam means deactivated or hidden, so the screen is copied to the back buffer.
      // Otherwise it is copied back, and TakeRestoredFlag reports that once.
      if (wParam == 0) {
        InvalidateRgn(window, nullptr, FALSE);
        SaveScreen();
      } else {
        RestoreScreen();
        ws.restored = true;
        ValidateRgn(window, nullptr);
      }
      break;
    case WM_CLOSE: DestroyWindow(ws.windowHandle); break;
    // Returns at once, skipping the DefWindowProcA call at the end.
    case WM_NCHITTEST: return PartAt(window, lParam);
    case WM_CTLCOLORMSGBOX:  // a message box of ours is about to be drawn
      if (ws.boxBackground == nullptr) break;
      SetTextColor(reinterpret_cast<HDC>(wParam), ws.boxText);
      SetBkColor(reinterpret_cast<HDC>(wParam), ws.boxButtons);
      return reinterpret_cast<LRESULT>(ws.boxBackground);
    // This arrives on pointer movement over the window and overwrites all three slots. Any press
    // or release not yet polled is lost.
    case WM_SETCURSOR: ws.mouseSlots = {MOUSE_SLOT_MOVED, MOUSE_SLOT_MOVED, MOUSE_SLOT_MOVED}; break;
    case WM_KEYDOWN: ws.lastKey = static_cast<std::int32_t>(wParam); break;
    // Slot value 1 means pressed and 2 means released. PollMouseButton reads each value once and
    // then clears it.
    case WM_LBUTTONDOWN: ws.mouseSlots[0] = 1; break;
    case WM_LBUTTONUP: ws.mouseSlots[0] = 2; break;
    case WM_RBUTTONDOWN: ws.mouseSlots[1] = 1; break;
    case WM_RBUTTONUP: ws.mouseSlots[1] = 2; break;
    case WM_MBUTTONDOWN: ws.mouseSlots[2] = 1; break;
    case WM_MBUTTONUP: ws.mouseSlots[2] = 2; break;
    default: break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

std::int32_t ScreenWidth() { return ws.drawingArea.right; }
std::int32_t ScreenHeight() { return ws.drawingArea.bottom; }

// After this call drawingArea is the client rectangle, whose left and top are 0.
void RefreshWindow() {
  RedrawWindow(ws.windowHandle, &ws.drawingArea, nullptr, RDW_ERASE | RDW_INVALIDATE);
  UpdateWindow(ws.windowHandle);
  GetClientRect(ws.windowHandle, &ws.drawingArea);
  GdiFlush();
}

void ReadWindowRect() { GetWindowRect(ws.windowHandle, &ws.drawingArea); }
HDC WindowDC() { return ws.drawingDC; }
HWND WindowHandle() { return ws.windowHandle; }

bool TakeRestoredFlag() {
  bool restored = ws.restored;
  ws.restored = false;
  return restored;
}

// The old bitmap is first selected out of the DC, since a bitmap still selected into a DC cannot
// be deleted.
void SaveScreen() {
  if (ws.backBufferBitmap != nullptr) {
    SelectObject(ws.backBufferDC, ws.previousBitmap);
    DeleteObject(ws.backBufferBitmap);
  }
  if (ws.backBufferDC != nullptr) DeleteDC(ws.backBufferDC);
  ws.backBufferDC = CreateCompatibleDC(ws.drawingDC);
  // The bitmap covers the device's full resolution, while only the drawing area's size is copied
  // into it.
  ws.backBufferBitmap = CreateCompatibleBitmap(ws.drawingDC, GetDeviceCaps(ws.drawingDC, HORZRES),
                                               GetDeviceCaps(ws.drawingDC, VERTRES));
  ws.previousBitmap = SelectObject(ws.backBufferDC, ws.backBufferBitmap);
  BitBlt(ws.backBufferDC, 0, 0, ScreenWidth(), ScreenHeight(), ws.drawingDC, 0, 0, SRCCOPY);
}

void RestoreScreen() {
  BitBlt(ws.drawingDC, 0, 0, ScreenWidth(), ScreenHeight(), ws.backBufferDC, 0, 0, SRCCOPY);
}

// The source always starts at the buffer's (0, 0), so the saved screen's top-left part is drawn at
// (x, y).
void DrawSavedScreen(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
  BitBlt(ws.drawingDC, x, y, width, height, ws.backBufferDC, 0, 0, SRCCOPY);
}

void ReleaseSavedScreen() {
  SelectObject(ws.backBufferDC, ws.previousBitmap);
  DeleteObject(ws.backBufferBitmap);
}

void PumpOneMessage() {
  // GetMessageA returns 0 only for WM_QUIT, which is then left undispatched.
  if (GetMessageA(&ws.message, nullptr, 0, 0) != 0) {
    TranslateMessage(&ws.message);
    DispatchMessageA(&ws.message);
  }
}

// A count of zero or less pumps nothing. Each message otherwise blocks until one arrives.
void PumpMessages(std::int32_t count) {
  for (std::int32_t i = 0; i < count; ++i) PumpOnce();
}

// Returns the slot's value and clears it. An empty slot gets one queued message of this window
// dispatched, and the slot is then read again. For example, a queued WM_LBUTTONDOWN sets slot 0 to
// 1, and 1 is returned.
std::int32_t PollMouseButton(std::int32_t button) {
  std::int32_t& slot = SlotOf(button);
  std::int32_t result = slot;
  if (slot == NO_EVENT) {
    if (PeekMessageA(&ws.message, ws.windowHandle, 0, 0, PM_REMOVE)) {
      TranslateMessage(&ws.message);
      DispatchMessageA(&ws.message);
    }
    result = slot != NO_EVENT ? slot : 0;
  }
  slot = NO_EVENT;
  return result;
}

void ResetMouseButtons() { ws.mouseSlots = {NO_EVENT, NO_EVENT, NO_EVENT}; }

// Blocks for one message and reports true only if that message was a WM_KEYDOWN.
bool WaitKeyEvent() {
  ws.lastKey = NO_EVENT;
  PumpOnce();
  return ws.lastKey != NO_EVENT;
}

bool IsKeyDown(std::int32_t virtualKey) {
  // The peeked message stays queued, so PumpOnce takes that same message without blocking.
  if (PeekMessageA(&ws.message, nullptr, 0, 0, PM_NOREMOVE)) PumpOnce();
  return GetAsyncKeyState(virtualKey) != 0;
}
