// Window classes, the one window, its device context, painting state and
// system metrics.
#include <algorithm>
#include <cstring>
#include <strings.h>
#include <time.h>

#include "../kernel/internal.h"
#include "user.h"

namespace win32::user {

// One State for the whole process, made on the first call and shared by every USER file: the one
// window, the class list, the message queue and both key tables live here.
State& Get() {
  static State state;
  return state;
}

// Gives the window only when the handle is the current one, so a null handle, or the handle of a
// window already destroyed, gives null. Callers check again after each Send, because a window
// procedure may destroy the window and leave a Window reference dangling.
Window* WindowOf(HWND handle) {
  Window* window = Get().window.get();
  return window != nullptr && handle != nullptr && window->handle == handle ? window : nullptr;
}

// The procedure and handle are read into locals first, so the call no longer reads the Window,
// which the procedure may destroy. The message is handled at once, synchronously, with no queue in
// between.
LRESULT Send(Window& window, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC procedure = window.windowClass.procedure;
  HWND handle = window.handle;
  return procedure != nullptr ? procedure(handle, message, wParam, lParam)
                              : DefWindowProcA(handle, message, wParam, lParam);
}

// WM_NCHITTEST takes screen coordinates, so the window's origin is added: a window at (100, 50)
// asked about (10, 5) sends (110, 55).
int HitTest(int x, int y) {
  Window* w = Get().window.get();
  if (w == nullptr) return HTNOWHERE;
  return static_cast<int>(Send(*w, WM_NCHITTEST, 0, MAKELPARAM(w->rect.left + x, w->rect.top + y)));
}

// Returns early when nothing changes, so a repeated report sends no second WM_SIZE. WM_SIZE
// carries the unchanged rect size whether minimised or restored.
void SetIconic(Window& w, bool iconic, bool tellBackend) {
  if (w.iconic == iconic) return;
  w.iconic = iconic;
  if (iconic) {
    w.style |= WS_MINIMIZE;
  } else {
    w.style &= ~WS_MINIMIZE;
    w.frame->changed = true;  // shown again: present it
  }
  // Kept so that the window's existence can be checked again before WM_SIZE is sent to it.
  HWND handle = w.handle;
  if (tellBackend) Backend().minimize(iconic);
  if (WindowOf(handle) == nullptr) return;
  Send(w, WM_SIZE, iconic ? SIZE_MINIMIZED : SIZE_RESTORED,
       MAKELPARAM(w.rect.right - w.rect.left, w.rect.bottom - w.rect.top));
}

// The backend is opened at most once: a failed open is remembered, and later calls return the
// cached answer without trying again.
bool BackendReady() {
  State& state = Get();
  if (!state.backendTried) {
    state.backendTried = true;
    state.backendReady = Backend().open();
  }
  return state.backendReady;
}

}  // namespace win32::user

namespace gdi = win32::gdi;
using namespace win32::user;

namespace win32::gdi {
// Zeroed first, so without a display the caller sees 0 by 0 (GetSystemMetrics then reports a zero
// screen).
void DisplaySize(int* width, int* height) {
  *width = 0;
  *height = 0;
  if (BackendReady()) Backend().displaySize(width, height);
}
}  // namespace win32::gdi

namespace {

constexpr int kMaxWindowSide = 8192;  // a window's pixels stay below 256 MiB

// A case-insensitive linear search; a null name finds nothing. CreateWindowExA copies the class it
// finds, so the window does not keep this pointer.
WindowClass* FindClass(LPCSTR name) {
  if (name == nullptr) return nullptr;
  for (WindowClass& c : Get().classes) {
    if (strcasecmp(c.name.c_str(), name) == 0) return &c;
  }
  return nullptr;
}

RECT ClientRect(const Window& w) { return {0, 0, w.rect.right - w.rect.left, w.rect.bottom - w.rect.top}; }

// The rect is clipped to the client area, and one that is empty after clipping changes nothing,
// not even the erase flag. The update region is kept as a bounding box: {0,0,10,10} then
// {5,5,20,20} in a 100 by 100 window gives {0,0,20,20}. The erase request stays until validation.
void Invalidate(Window& w, const RECT* rect, bool erase) {
  RECT all = ClientRect(w);
  RECT r = rect != nullptr ? *rect : all;
  r.left = std::max(r.left, all.left);
  r.top = std::max(r.top, all.top);
  r.right = std::min(r.right, all.right);
  r.bottom = std::min(r.bottom, all.bottom);
  if (r.left >= r.right || r.top >= r.bottom) return;
  if (w.updatePending) {
    r.left = std::min(r.left, w.update.left);
    r.top = std::min(r.top, w.update.top);
    r.right = std::max(r.right, w.update.right);
    r.bottom = std::max(r.bottom, w.update.bottom);
  }
  w.update = r;
  w.updatePending = true;
  if (erase) w.erasePending = true;
}

// Only a null rect, or one covering the whole bounding box, validates. A partial rect leaves
// everything pending: validating {0,0,10,10} against {0,0,20,20} keeps {0,0,20,20}.
void Validate(Window& w, const RECT* rect) {
  if (rect != nullptr && !(rect->left <= w.update.left && rect->top <= w.update.top &&
                           rect->right >= w.update.right && rect->bottom >= w.update.bottom)) {
    return;  // a part of the update region stays
  }
  w.updatePending = false;
  w.erasePending = false;
}

// WM_ACTIVATE is sent only on a real change of state.
void Activate(Window& w, bool active) {
  if (w.active == active) return;
  w.active = active;
  Send(w, WM_ACTIVATE, active ? WA_ACTIVE : WA_INACTIVE, 0);
}

// A changed frame is shown before the program sleeps: at once when it is
// due, else as soon as it is due within the sleep.
DWORD PresentBeforeSleep(DWORD milliseconds) {
  // Returns how many milliseconds it slept itself. With a frame due in 5 ms and a sleep of 20, it
  // sleeps 5 ms, presents and returns 5. With due 30, or nothing waiting (-1), it only calls
  // Present(false), which shows nothing that is not yet due, and returns 0.
  int due = PresentDueIn();
  if (due < 0 || static_cast<DWORD>(due) > milliseconds) {
    Present(false);
    return 0;
  }
  // Milliseconds split into seconds and nanoseconds: 1500 gives {1, 500000000}.
  struct timespec pause = {due / 1000, (due % 1000) * 1000000L};
  nanosleep(&pause, nullptr);
  Present(false);
  return static_cast<DWORD>(due);
}

}  // namespace

// The size field must match this structure. Names are unique regardless of case, so "Main" and
// "MAIN" collide.
ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* c) {
  if (c == nullptr || c->cbSize != sizeof(WNDCLASSEXA) || c->lpszClassName == nullptr ||
      c->lpszClassName[0] == '\0') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (FindClass(c->lpszClassName) != nullptr) {
    SetLastError(1410);  // ERROR_CLASS_ALREADY_EXISTS
    return 0;
  }
  WindowClass made;
  made.name = c->lpszClassName;
  made.style = c->style;
  made.procedure = c->lpfnWndProc;
  made.background = c->hbrBackground;
  made.cursor = c->hCursor;
  Get().classes.push_back(made);
  // The atom counts the classes now registered: the first class gets 0xC001, the second 0xC002.
  return static_cast<ATOM>(0xC000 + Get().classes.size());
}

// Removes the first class whose name matches regardless of case. A window made from it keeps its
// own copy of the class.
BOOL WINAPI UnregisterClassA(LPCSTR name, HINSTANCE) {
  auto& classes = Get().classes;
  for (auto it = classes.begin(); it != classes.end(); ++it) {
    if (name != nullptr && strcasecmp(it->name.c_str(), name) == 0) {
      classes.erase(it);
      return TRUE;
    }
  }
  return FALSE;
}

// The steps run in order: find the class, refuse a second window, clamp the size, make the backend
// window, then build the Window and store it. Parent, menu, instance and creation parameter are
// ignored.
HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                            int y, int width, int height, HWND, HMENU, HINSTANCE, LPVOID) {
  State& state = Get();
  WindowClass* windowClass = FindClass(className);
  if (windowClass == nullptr) {
    SetLastError(1407);  // ERROR_CANNOT_FIND_WND_CLASS
    return nullptr;
  }
  if (state.window != nullptr) {  // one window per process
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  width = std::clamp(width, 0, kMaxWindowSide);
  height = std::clamp(height, 0, kMaxWindowSide);
  const char* title = windowName != nullptr ? windowName : "";
  if (!BackendReady() || !Backend().createWindow(title, x, y, width, height)) {
    SetLastError(1400);  // ERROR_INVALID_WINDOW_HANDLE: no window system to make it in
    return nullptr;
  }
  auto window = std::make_unique<Window>();
  // Handles start at 0x20000 and step by 4 (0x20000, 0x20004, ...), so a destroyed window's handle
  // is not given out again.
  window->handle = reinterpret_cast<HWND>(state.nextWindowHandle);
  state.nextWindowHandle += 4;
  window->windowClass = *windowClass;
  window->title = title;
  window->style = style;
  window->exStyle = exStyle;
  window->rect = {x, y, x + width, y + height};
  window->frame = std::make_unique<gdi::Bitmap>(width, height);
  window->dc = gdi::CreateWindowDC(window->handle, window->frame.get());
  HWND handle = window->handle;
  // Stored before any message is sent, so the procedure can already find the window by its handle
  // during WM_NCCREATE and WM_CREATE.
  state.window = std::move(window);
  win32::beforeSleep = PresentBeforeSleep;
  Window& w = *state.window;
  // A procedure answering 0 to WM_NCCREATE or -1 to WM_CREATE refuses creation. DefWindowProcA
  // answers TRUE to WM_NCCREATE.
  if (Send(w, WM_NCCREATE, 0, 0) == 0 || Send(w, WM_CREATE, 0, 0) == -1) {
    DestroyWindow(handle);
    return nullptr;
  }
  // The style bit is cleared so that ShowWindow sets it again, together with visibility, a full
  // invalidation and activation.
  if (WindowOf(handle) != nullptr && (style & WS_VISIBLE) != 0) {
    w.style &= ~WS_VISIBLE;
    ShowWindow(handle, SW_SHOW);
  }
  return handle;
}

// WM_DESTROY and then WM_NCDESTROY are sent; if the procedure destroyed the window during either,
// the nested call has already done the rest.
BOOL WINAPI DestroyWindow(HWND handle) {
  Window* w = WindowOf(handle);
  if (w == nullptr) return FALSE;
  State& state = Get();
  Send(*w, WM_DESTROY, 0, 0);
  if (WindowOf(handle) == nullptr) return TRUE;  // destroyed meanwhile
  Send(*w, WM_NCDESTROY, 0, 0);
  if (WindowOf(handle) == nullptr) return TRUE;
  Backend().destroyWindow();
  // Messages for this handle are dropped; messages with any other handle, such as posted thread
  // messages with a null one, stay queued.
  std::deque<Queued> kept;
  for (const Queued& q : state.queue) {
    if (q.msg.hwnd != handle) kept.push_back(q);
  }
  state.queue.swap(kept);
  gdi::DestroyWindowDC(w->dc);
  state.window.reset();
  win32::beforeSleep = nullptr;
  return TRUE;
}

BOOL WINAPI IsWindow(HWND handle) { return WindowOf(handle) != nullptr; }

// A minimised window stays visible, as an icon: its pixels are kept and
// shown again when it comes back.
BOOL WINAPI ShowWindow(HWND handle, int command) {
  // Returns whether the window was visible before. A first show sends WM_SHOWWINDOW, invalidates
  // the whole client area with erase, and marks the frame changed so it gets presented.
  Window* w = WindowOf(handle);
  if (w == nullptr) return FALSE;
  bool wasVisible = w->visible;
  bool show = command != SW_HIDE;
  bool minimize = command == SW_MINIMIZE || command == SW_SHOWMINIMIZED || command == SW_SHOWMINNOACTIVE;
  if (show != wasVisible) {
    Send(*w, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    // WM_SHOWWINDOW may have destroyed the window.
    if (WindowOf(handle) == nullptr) return wasVisible;
    w->visible = show;
    if (show) {
      w->style |= WS_VISIBLE;
      Invalidate(*w, nullptr, true);
    } else {
      w->style &= ~WS_VISIBLE;
    }
    Backend().showWindow(show);
    if (show) w->frame->changed = true;
  }
  bool activates = command == SW_SHOW || command == SW_SHOWNORMAL || command == SW_RESTORE ||
                   command == SW_SHOWMAXIMIZED;
  // SW_SHOWMINIMIZED makes the window iconic; SW_RESTORE on an iconic window brings it back.
  // SW_HIDE never changes the iconic state.
  if (show && (minimize || (w->iconic && activates))) {
    SetIconic(*w, minimize, true);
    if (WindowOf(handle) == nullptr) return wasVisible ? TRUE : FALSE;
  }
  // Activating commands activate, and hiding or minimising deactivates. Any other command, such as
  // SW_SHOWNA, leaves activation as it was.
  if (show && activates) {
    Activate(*w, true);
  } else if (!show || minimize) {
    Activate(*w, false);
  }
  return wasVisible ? TRUE : FALSE;
}

BOOL WINAPI IsIconic(HWND handle) {
  Window* w = WindowOf(handle);
  return w != nullptr && w->iconic ? TRUE : FALSE;
}

// WM_PAINT is sent directly, bypassing the queue, and only while an update is pending.
BOOL WINAPI UpdateWindow(HWND handle) {
  Window* w = WindowOf(handle);
  if (w == nullptr) return FALSE;
  if (w->updatePending) Send(*w, WM_PAINT, 0, 0);
  return TRUE;
}

// Returns the handle only if the window was already active, else null.
HWND WINAPI SetActiveWindow(HWND handle) {
  Window* w = WindowOf(handle);
  if (w == nullptr) return nullptr;
  HWND previous = w->active ? handle : nullptr;
  Activate(*w, true);
  return previous;
}

HWND WINAPI GetActiveWindow() {
  Window* w = Get().window.get();
  return w != nullptr && w->active ? w->handle : nullptr;
}

BOOL WINAPI SetForegroundWindow(HWND handle) {
  Window* w = WindowOf(handle);
  if (w == nullptr) return FALSE;
  Activate(*w, true);
  return TRUE;
}

BOOL WINAPI GetClientRect(HWND handle, LPRECT rect) {
  Window* w = WindowOf(handle);
  if (w == nullptr || rect == nullptr) return FALSE;
  *rect = ClientRect(*w);
  return TRUE;
}

BOOL WINAPI GetWindowRect(HWND handle, LPRECT rect) {
  Window* w = WindowOf(handle);
  if (w == nullptr || rect == nullptr) return FALSE;
  *rect = w->rect;
  return TRUE;
}

// Both sides are clamped like CreateWindowExA's. WM_MOVE and then WM_SIZE (wParam 0) are sent, and
// the frame is marked changed whether or not a repaint was asked.
BOOL WINAPI MoveWindow(HWND handle, int x, int y, int width, int height, BOOL repaint) {
  Window* w = WindowOf(handle);
  if (w == nullptr) return FALSE;
  width = std::clamp(width, 0, kMaxWindowSide);
  height = std::clamp(height, 0, kMaxWindowSide);
  gdi::Bitmap& frame = *w->frame;
  if (width != frame.width || height != frame.height) {
    // The pixels that still fit stay where they were.
    gdi::Bitmap old(frame.width, frame.height);
    // The whole old buffer is copied before Resize, since the resize may replace the pixels.
    std::memcpy(old.pixels, frame.pixels, static_cast<std::size_t>(frame.width) * frame.height * 4);
    frame.Resize(width, height);
    // The overlap is copied row by row at 4 bytes a pixel: going from 100 by 50 to 80 by 60 copies
    // rows 0 to 49, 80 pixels each.
    for (int row = 0; row < std::min(height, old.height); ++row) {
      std::memcpy(frame.pixels + static_cast<std::size_t>(row) * width,
                  old.pixels + static_cast<std::size_t>(row) * old.width,
                  static_cast<std::size_t>(std::min(width, old.width)) * 4);
    }
  }
  w->rect = {x, y, x + width, y + height};
  Backend().moveWindow(x, y, width, height);
  Send(*w, WM_MOVE, 0, MAKELPARAM(x, y));
  if (WindowOf(handle) == nullptr) return TRUE;
  Send(*w, WM_SIZE, 0, MAKELPARAM(width, height));
  if (WindowOf(handle) == nullptr) return TRUE;
  if (repaint) Invalidate(*w, nullptr, true);
  frame.changed = true;
  return TRUE;
}

// A null text sets an empty title.
BOOL WINAPI SetWindowTextA(HWND handle, LPCSTR text) {
  Window* w = WindowOf(handle);
  if (w == nullptr) return FALSE;
  const std::string title = text != nullptr ? text : "";
  if (title == w->title) return TRUE;  // a title set again need not reach the desktop again
  w->title = title;
  Backend().setTitle(w->title.c_str());
  return TRUE;
}

// Returns the length of what landed in text, which may be shorter than the title when the buffer
// is small.
int WINAPI GetWindowTextA(HWND handle, LPSTR text, int size) {
  Window* w = WindowOf(handle);
  if (w == nullptr || text == nullptr || size <= 0) return 0;
  win32::CopyToField(w->title, text, static_cast<std::size_t>(size));
  return static_cast<int>(std::strlen(text));
}

// Only the style and extended style are kept; any other index reads 0.
LONG WINAPI GetWindowLongA(HWND handle, int index) {
  Window* w = WindowOf(handle);
  if (w == nullptr) return 0;
  if (index == GWL_STYLE) return static_cast<LONG>(w->style);
  if (index == GWL_EXSTYLE) return static_cast<LONG>(w->exStyle);
  return 0;
}

DWORD WINAPI GetClassLongA(HWND handle, int index) {
  Window* w = WindowOf(handle);
  return w != nullptr && index == GCL_STYLE ? w->windowClass.style : 0;
}

// Also called with handles that name no window (w null), so each case checks w before touching it.
LRESULT WINAPI DefWindowProcA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = WindowOf(handle);
  switch (message) {
    case WM_NCCREATE: return TRUE;
    case WM_SYSKEYDOWN:  // Alt+F4 asks to close the window
      // Bit 29 is the context bit that TakeKey sets while Alt is down. The close is posted, so it
      // happens when that message is dispatched.
      if (w != nullptr && wParam == VK_F4 && (lParam & (1L << 29)) != 0) {
        PostMessageA(handle, WM_SYSCOMMAND, SC_CLOSE, 0);
      }
      return 0;
    case WM_SYSCOMMAND:
      if (w == nullptr) return 0;
      // The low four bits are masked off before the command is compared.
      switch (wParam & 0xFFF0u) {
        case SC_CLOSE: Send(*w, WM_CLOSE, 0, 0); break;
        case SC_MINIMIZE: ShowWindow(handle, SW_MINIMIZE); break;
        case SC_RESTORE: ShowWindow(handle, SW_RESTORE); break;
        default: break;
      }
      return 0;
    case WM_SETICON: {
      if (w == nullptr || (wParam != ICON_SMALL && wParam != ICON_BIG)) return 0;
      // wParam indexes the icons, ICON_SMALL being 0 and ICON_BIG 1. The previous icon of that
      // size is returned.
      HICON previous = w->icons[wParam];
      w->icons[wParam] = reinterpret_cast<HICON>(lParam);
      // The desktop shows one picture: the big one, else the small one.
      const Cursor* shown = CursorOf(w->icons[ICON_BIG] != nullptr ? w->icons[ICON_BIG] : w->icons[ICON_SMALL]);
      if (shown != nullptr && !shown->system) {
        // Icons are read through CursorOf. The hot spot is irrelevant for an icon, so 0,0 is
        // passed; the system arrow is not shown as an icon.
        win32::backend::CursorImage image{shown->width, shown->height, 0, 0, shown->pixels.data()};
        Backend().setIcon(&image);
      } else {
        Backend().setIcon(nullptr);
      }
      return reinterpret_cast<LRESULT>(previous);
    }
    case WM_NCHITTEST: {
      if (w == nullptr) return HTNOWHERE;
      // The window has no frame, so every point inside its rect is client area. TakeMouse only
      // asks about points over the window, so by default every button goes to the client area.
      int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
      return x >= w->rect.left && x < w->rect.right && y >= w->rect.top && y < w->rect.bottom ? HTCLIENT : HTNOWHERE;
    }
    // A press and a release on the minimise button minimise the window; the
    // title bar is dragged by the window system itself (see the backends).
    case WM_NCLBUTTONDOWN:
      // A press on any other part clears the flag, so a release over the minimise button minimises
      // only when the press began there too.
      if (w != nullptr) w->minimizePressed = wParam == HTMINBUTTON;
      return 0;
    case WM_NCLBUTTONUP:
      if (w != nullptr && wParam == HTMINBUTTON && w->minimizePressed) {
        w->minimizePressed = false;
        Send(*w, WM_SYSCOMMAND, SC_MINIMIZE, lParam);
      } else if (w != nullptr) {
        w->minimizePressed = false;
      }
      return 0;
    case WM_CLOSE:
      if (w != nullptr) DestroyWindow(handle);
      return 0;
    case WM_PAINT:  // BeginPaint and EndPaint: erase when asked, then validate
      if (w != nullptr) {
        if (w->erasePending) {
          w->erasePending = false;
          Send(*w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(w->dc), 0);
        }
        // WM_ERASEBKGND may have destroyed the window, so it is looked up again before validating.
        if ((w = WindowOf(handle)) != nullptr) Validate(*w, nullptr);
      }
      return 0;
    case WM_ERASEBKGND:
      if (w != nullptr && w->windowClass.background != nullptr) {
        HDC dc = wParam != 0 ? reinterpret_cast<HDC>(wParam) : w->dc;
        // Fills only the pending update box, else the whole client area. Answering 1 reports the
        // background as erased.
        RECT area = w->updatePending ? w->update : ClientRect(*w);
        FillRect(dc, &area, w->windowClass.background);
        return 1;
      }
      return 0;
    case WM_SETCURSOR:
      // Sent when a mouse message is taken from the queue; the class cursor becomes the current
      // one.
      if (w != nullptr && w->windowClass.cursor != nullptr) {
        SetCursor(w->windowClass.cursor);
        return TRUE;
      }
      return FALSE;
    default: return 0;
  }
}

HMODULE WINAPI GetModuleHandleA(LPCSTR) {
  // Any name gives the same non-null handle: the address of this static byte.
  static char self;
  return &self;
}

HDC WINAPI GetDC(HWND handle) { return GetDCEx(handle, nullptr, 0); }

// The region and flags are ignored: the answer is always the window's one device context.
HDC WINAPI GetDCEx(HWND handle, HRGN, DWORD) {
  Window* w = WindowOf(handle);
  return w != nullptr ? w->dc : nullptr;
}

// Every window keeps its one device context, as CS_OWNDC windows do.
int WINAPI ReleaseDC(HWND handle, HDC dc) {
  Window* w = WindowOf(handle);
  // Answers 1 only for the window's own device context; nothing is freed.
  return w != nullptr && w->dc == dc ? 1 : 0;
}

BOOL WINAPI InvalidateRgn(HWND handle, HRGN, BOOL erase) {
  Window* w = WindowOf(handle);
  if (w == nullptr) return FALSE;
  // The region is ignored, and the whole client area is invalidated.
  Invalidate(*w, nullptr, erase != FALSE);
  return TRUE;
}

BOOL WINAPI InvalidateRect(HWND handle, LPCRECT rect, BOOL erase) {
  Window* w = WindowOf(handle);
  if (w == nullptr) return FALSE;
  Invalidate(*w, rect, erase != FALSE);
  return TRUE;
}

BOOL WINAPI ValidateRgn(HWND handle, HRGN) {
  Window* w = WindowOf(handle);
  if (w == nullptr) return FALSE;
  // The region is ignored, and the whole update region is validated.
  Validate(*w, nullptr);
  return TRUE;
}

BOOL WINAPI ValidateRect(HWND handle, LPCRECT rect) {
  Window* w = WindowOf(handle);
  if (w == nullptr) return FALSE;
  Validate(*w, rect);
  return TRUE;
}

BOOL WINAPI GetUpdateRect(HWND handle, LPRECT rect, BOOL) {
  Window* w = WindowOf(handle);
  if (w == nullptr) return FALSE;
  // With nothing pending the rect comes back empty, all zeros.
  if (rect != nullptr) *rect = w->updatePending ? w->update : RECT{0, 0, 0, 0};
  return w->updatePending ? TRUE : FALSE;
}

BOOL WINAPI RedrawWindow(HWND handle, LPCRECT rect, HRGN, UINT flags) {
  Window* w = WindowOf(handle);
  if (w == nullptr) return FALSE;
  // Flags act in this order: invalidate, validate, drop the erase, erase now, paint now.
  // RDW_INVALIDATE with RDW_UPDATENOW invalidates and then sends WM_PAINT at once.
  if (flags & RDW_INVALIDATE) Invalidate(*w, rect, (flags & RDW_ERASE) != 0);
  if (flags & RDW_VALIDATE) Validate(*w, rect);
  if (flags & RDW_NOERASE) w->erasePending = false;
  if ((flags & RDW_ERASENOW) && w->erasePending) {
    w->erasePending = false;
    Send(*w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(w->dc), 0);
  }
  if ((w = WindowOf(handle)) != nullptr && (flags & RDW_UPDATENOW)) UpdateWindow(handle);
  return TRUE;
}

// The desktop behind the window: its plain colour.
BOOL WINAPI PaintDesktop(HDC dc) {
  gdi::DC* target = gdi::AsDC(dc);
  if (target == nullptr || target->bitmap == nullptr) return FALSE;
  // Fills the whole bitmap of the device context, whatever its clipping.
  gdi::FillPixels(*target->bitmap, 0, 0, target->bitmap->width, target->bitmap->height,
                  gdi::PixelOf(RGB(0, 128, 128)));
  return TRUE;
}

int WINAPI GetSystemMetrics(int index) {
  int width = 0, height = 0;
  // The screen size comes from the backend, 0 without a display. The other metrics are fixed, and
  // any unknown index reads 0.
  switch (index) {
    case SM_CXSCREEN:
    case SM_CYSCREEN:
      win32::gdi::DisplaySize(&width, &height);
      return index == SM_CXSCREEN ? width : height;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CYCAPTION: return 23;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_MOUSEPRESENT: return 1;
    case SM_CMOUSEBUTTONS: return 3;
    default: return 0;  // SM_SLOWMACHINE, SM_CLEANBOOT (normal boot), ...
  }
}
