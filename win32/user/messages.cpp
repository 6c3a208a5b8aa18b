// The thread's message queue: input from the backend becomes WM_* messages,
// the pumping calls present the window's pixels, and the keyboard and
// pointer state follows the messages taken.
#include <algorithm>

#include "user.h"

namespace win32::user {

namespace {

bool IsMouseMessage(UINT message) { return message >= WM_MOUSEMOVE && message <= WM_MBUTTONUP; }
bool IsKeyMessage(UINT message) { return message >= WM_KEYDOWN && message <= WM_SYSKEYUP; }

WPARAM MouseKeys() {
  const BYTE* keys = Get().asyncKeys;
  WPARAM flags = 0;
  if (keys[VK_LBUTTON] & 0x80) flags |= MK_LBUTTON;
  if (keys[VK_RBUTTON] & 0x80) flags |= MK_RBUTTON;
  if (keys[VK_MBUTTON] & 0x80) flags |= MK_MBUTTON;
  if (keys[VK_SHIFT] & 0x80) flags |= MK_SHIFT;
  if (keys[VK_CONTROL] & 0x80) flags |= MK_CONTROL;
  return flags;
}

void Post(Window& w, UINT message, WPARAM wParam, LPARAM lParam, bool capsLock = false) {
  Queued q;
  q.msg.hwnd = w.handle;
  q.msg.message = message;
  q.msg.wParam = wParam;
  q.msg.lParam = lParam;
  q.msg.time = GetTickCount();
  q.msg.pt = Get().pointer;
  q.capsLock = capsLock;
  Get().queue.push_back(q);
}

// Pointer input goes to the window only while the pointer is over it (no
// capture), as Windows delivers it; the button state changes wherever it is.
void TakeMouse(Window& w, const backend::Event& e) {
  State& state = Get();
  state.pointer = {w.rect.left + e.x, w.rect.top + e.y};
  static const int buttonKeys[4] = {0, VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
  static const UINT downMessages[4] = {0, WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
  UINT message = WM_MOUSEMOVE;
  if (e.kind != backend::EventKind::PointerMove) {
    if (e.button < 1 || e.button > 3) return;
    BYTE& key = state.asyncKeys[buttonKeys[e.button]];
    bool down = e.kind == backend::EventKind::ButtonDown;
    key = static_cast<BYTE>(down ? (key | 0x81) : (key & ~0x80));
    message = downMessages[e.button] + (down ? 0 : 1);
  }
  bool over = e.x >= 0 && e.y >= 0 && e.x < w.rect.right - w.rect.left && e.y < w.rect.bottom - w.rect.top;
  if (!over) return;
  // A button on a part of the window that is not its client area (a title
  // bar or a button of it that the program draws itself) is the window's
  // own business: WM_NC... messages, with the part and screen coordinates.
  if (message != WM_MOUSEMOVE) {
    HWND handle = w.handle;
    int part = HitTest(e.x, e.y);
    if (WindowOf(handle) == nullptr) return;
    if (part != HTCLIENT) {
      Post(w, message - WM_MOUSEMOVE + WM_NCMOUSEMOVE, static_cast<WPARAM>(part), MAKELPARAM(state.pointer.x, state.pointer.y));
      return;
    }
  }
  Post(w, message, MouseKeys(), MAKELPARAM(e.x, e.y));
}

void TakeKey(Window& w, const backend::Event& e) {
  State& state = Get();
  int key = e.key & 0xFF;
  if (key == 0) return;
  bool down = e.kind == backend::EventKind::KeyDown;
  bool wasDown = (state.asyncKeys[key] & 0x80) != 0;
  if (down) {
    state.asyncKeys[key] |= 0x81;
  } else {
    state.asyncKeys[key] &= static_cast<BYTE>(~0x80);
  }
  bool alt = (state.asyncKeys[VK_MENU] & 0x80) != 0;
  bool system = alt || key == VK_F10 || key == VK_MENU;  // as Windows sends Alt and F10
  // lParam: repeat count 1, context (Alt) bit 29, previous state bit 30, transition bit 31.
  DWORD bits = 1;
  if (alt) bits |= 1u << 29;
  if (!down || wasDown) bits |= 1u << 30;
  if (!down) bits |= 1u << 31;
  UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
  Post(w, message, static_cast<WPARAM>(key), static_cast<LPARAM>(bits), e.capsLock);
}

void Take(const backend::Event& e) {
  State& state = Get();
  Window* w = state.window.get();
  using backend::EventKind;
  switch (e.kind) {
    case EventKind::PointerMove:
    case EventKind::ButtonDown:
    case EventKind::ButtonUp:
      if (w != nullptr) {
        TakeMouse(*w, e);
      } else {
        state.pointer = {e.x, e.y};
      }
      break;
    case EventKind::KeyDown:
    case EventKind::KeyUp:
      if (w != nullptr) TakeKey(*w, e);
      break;
    case EventKind::FocusGained:
    case EventKind::FocusLost:
      if (w != nullptr && w->active != (e.kind == EventKind::FocusGained)) {
        w->active = e.kind == EventKind::FocusGained;
        Send(*w, WM_ACTIVATE, w->active ? WA_ACTIVE : WA_INACTIVE, 0);
      }
      break;
    case EventKind::Close:
      if (w != nullptr) Send(*w, WM_CLOSE, 0, 0);
      break;
    case EventKind::Exposed:
      if (w != nullptr) w->frame->changed = true;
      break;
    case EventKind::Minimized:
    case EventKind::Restored:
      if (w != nullptr) {
        w->frame->changed = true;
        SetIconic(*w, e.kind == EventKind::Minimized, false);
      }
      break;
  }
}

bool Matches(const MSG& msg, HWND window, UINT low, UINT high) {
  if (window != nullptr && msg.hwnd != window && msg.message != WM_QUIT) return false;
  if (low == 0 && high == 0) return true;
  return msg.message >= low && msg.message <= high;
}

// What USER records when a message is taken: the keyboard state of its key,
// and for a mouse message the WM_SETCURSOR that Windows sends first.
void Taken(const Queued& q) {
  State& state = Get();
  const MSG& msg = q.msg;
  if (IsKeyMessage(msg.message)) {
    int key = static_cast<int>(msg.wParam & 0xFF);
    if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
      if (!(state.keys[key] & 0x80)) state.keys[key] ^= 0x01;
      state.keys[key] |= 0x80;
    } else {
      state.keys[key] &= static_cast<BYTE>(~0x80);
    }
    SetToggled(VK_CAPITAL, q.capsLock);
  }
  if (IsMouseMessage(msg.message)) {
    static const int buttonKeys[] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
    static const UINT downs[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
    for (int i = 0; i < 3; ++i) {
      if (msg.message == downs[i]) state.keys[buttonKeys[i]] |= 0x80;
      if (msg.message == downs[i] + 1) state.keys[buttonKeys[i]] &= static_cast<BYTE>(~0x80);
    }
    if (Window* w = WindowOf(msg.hwnd)) {
      Send(*w, WM_SETCURSOR, reinterpret_cast<WPARAM>(w->handle), MAKELPARAM(HTCLIENT, msg.message));
    }
  }
}

// Takes the first matching message of the queue; then a pending WM_QUIT;
// then a WM_PAINT while the window needs painting.
bool Find(MSG* out, HWND window, UINT low, UINT high, bool remove) {
  State& state = Get();
  for (auto it = state.queue.begin(); it != state.queue.end(); ++it) {
    if (!Matches(it->msg, window, low, high)) continue;
    Queued q = *it;
    if (remove) {
      state.queue.erase(it);
      Taken(q);
    }
    *out = q.msg;
    return true;
  }
  MSG msg{};
  msg.time = GetTickCount();
  msg.pt = state.pointer;
  if (state.quitPosted) {
    msg.message = WM_QUIT;
    msg.wParam = static_cast<WPARAM>(state.quitCode);
    if (remove) state.quitPosted = false;
    *out = msg;
    return true;
  }
  Window* w = state.window.get();
  if (w != nullptr && w->updatePending) {
    msg.hwnd = w->handle;
    msg.message = WM_PAINT;
    if (Matches(msg, window, low, high)) {
      *out = msg;
      return true;
    }
  }
  return false;
}

}  // namespace

bool TakeInput(int timeoutMs) {
  if (!BackendReady()) return false;
  backend::Event e;
  if (!Backend().nextEvent(&e, timeoutMs)) return false;
  Take(e);
  while (Backend().nextEvent(&e, 0)) Take(e);
  return true;
}

int PresentDueIn() {
  Window* w = Get().window.get();
  if (w == nullptr || !w->visible || !w->frame->changed) return -1;
  // Unsigned: a clock that wrapped, or was set back, counts as long ago.
  const DWORD since = GetTickCount() - Get().lastPresent;
  return since >= static_cast<DWORD>(kPresentIntervalMs) ? 0 : kPresentIntervalMs - static_cast<int>(since);
}

void Present(bool force) {
  Window* w = Get().window.get();
  int due = PresentDueIn();
  if (w == nullptr || due < 0 || (due > 0 && !force)) return;
  w->frame->changed = false;
  Backend().present(w->frame->pixels, w->frame->width, w->frame->height);
  Get().lastPresent = GetTickCount();
}

void SetToggled(int virtualKey, bool on) {
  State& state = Get();
  BYTE& sync = state.keys[virtualKey & 0xFF];
  sync = static_cast<BYTE>(on ? (sync | 0x01) : (sync & ~0x01));
}

}  // namespace win32::user

using namespace win32::user;

BOOL WINAPI PeekMessageA(LPMSG message, HWND window, UINT low, UINT high, UINT remove) {
  if (message == nullptr) return FALSE;
  TakeInput(0);
  Present(false);
  return Find(message, window, low, high, (remove & PM_REMOVE) != 0) ? TRUE : FALSE;
}

BOOL WINAPI GetMessageA(LPMSG message, HWND window, UINT low, UINT high) {
  if (message == nullptr) return -1;
  TakeInput(0);
  for (;;) {
    if (Find(message, window, low, high, true)) return message->message == WM_QUIT ? FALSE : TRUE;
    Present(false);
    // Wait for input, but not past the moment a changed frame is due.
    int due = PresentDueIn();
    if (!TakeInput(due) && due < 0) {
      // The backend knows that no input will ever come (the headless one
      // when its test has none left): fail rather than wait for ever.
      return -1;
    }
  }
}

// As on Windows, only input that arrives during the call ends the wait, not
// messages that were queued already: a caller that leaves a message in the
// queue would otherwise never wait again.
DWORD WINAPI MsgWaitForMultipleObjects(DWORD count, const HANDLE*, BOOL, DWORD milliseconds, DWORD) {
  if (count != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  State& state = Get();
  const std::size_t queued = state.queue.size();
  const bool quitPosted = state.quitPosted;
  const auto arrived = [&] { return state.queue.size() > queued || (state.quitPosted && !quitPosted); };
  const DWORD start = GetTickCount();
  TakeInput(0);
  for (;;) {
    if (arrived()) return WAIT_OBJECT_0;
    Present(false);
    const DWORD spent = GetTickCount() - start;
    if (milliseconds != INFINITE && spent >= milliseconds) return WAIT_TIMEOUT;
    // Not past the moment a changed frame is due.
    int wait = milliseconds == INFINITE ? -1 : static_cast<int>(milliseconds - spent);
    const int due = PresentDueIn();
    if (due >= 0 && (wait < 0 || due < wait)) wait = due;
    if (TakeInput(wait)) continue;
    if (wait < 0) return WAIT_FAILED;  // the backend knows no input will ever come
    TakeInput(0);  // what came as the wait ended
  }
}

BOOL WINAPI TranslateMessage(const MSG* message) {
  if (message == nullptr || message->message != WM_KEYDOWN) return FALSE;
  Window* w = WindowOf(message->hwnd);
  if (w == nullptr) return FALSE;
  int key = static_cast<int>(message->wParam);
  const BYTE* keys = Get().keys;
  bool shift = (keys[VK_SHIFT] & 0x80) != 0;
  bool caps = (keys[VK_CAPITAL] & 0x01) != 0;
  char c = 0;
  if (key >= 'A' && key <= 'Z') {
    c = static_cast<char>(shift != caps ? key : key - 'A' + 'a');
  } else if (key >= '0' && key <= '9') {
    c = static_cast<char>(shift ? ")!@#$%^&*("[key - '0'] : key);
  } else if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9) {
    c = static_cast<char>('0' + key - VK_NUMPAD0);
  } else if (key == VK_SPACE || key == VK_RETURN || key == VK_BACK || key == VK_TAB || key == VK_ESCAPE) {
    c = static_cast<char>(key);
  } else {
    static const struct { int key; char plain, shifted; } oem[] = {
        {VK_OEM_1, ';', ':'}, {VK_OEM_PLUS, '=', '+'}, {VK_OEM_COMMA, ',', '<'},
        {VK_OEM_MINUS, '-', '_'}, {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},
        {VK_OEM_3, '`', '~'}, {VK_OEM_4, '[', '{'}, {VK_OEM_5, '\\', '|'},
        {VK_OEM_6, ']', '}'}, {VK_OEM_7, '\'', '"'}, {VK_MULTIPLY, '*', '*'},
        {VK_ADD, '+', '+'}, {VK_SUBTRACT, '-', '-'}, {VK_DECIMAL, '.', '.'}, {VK_DIVIDE, '/', '/'}};
    for (const auto& o : oem) {
      if (o.key == key) c = shift ? o.shifted : o.plain;
    }
  }
  if (c == 0) return FALSE;
  // A posted WM_CHAR comes before input that is still waiting.
  Queued q;
  q.msg = *message;
  q.msg.message = WM_CHAR;
  q.msg.wParam = static_cast<WPARAM>(static_cast<unsigned char>(c));
  Get().queue.push_front(q);
  return TRUE;
}

LRESULT WINAPI DispatchMessageA(const MSG* message) {
  if (message == nullptr) return 0;
  Window* w = WindowOf(message->hwnd);
  if (w == nullptr) return 0;
  return Send(*w, message->message, message->wParam, message->lParam);
}

BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Queued q;
  q.msg.hwnd = window;
  q.msg.message = message;
  q.msg.wParam = wParam;
  q.msg.lParam = lParam;
  q.msg.time = GetTickCount();
  q.msg.pt = Get().pointer;
  Get().queue.push_back(q);
  return TRUE;
}

LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = WindowOf(window);
  return w != nullptr ? Send(*w, message, wParam, lParam) : 0;
}

void WINAPI PostQuitMessage(int exitCode) {
  Get().quitPosted = true;
  Get().quitCode = exitCode;
}

SHORT WINAPI GetKeyState(int virtualKey) {
  BYTE state = Get().keys[virtualKey & 0xFF];
  return static_cast<SHORT>(((state & 0x80) ? 0x8000 : 0) | (state & 0x01));
}

SHORT WINAPI GetAsyncKeyState(int virtualKey) {
  TakeInput(0);
  BYTE& state = Get().asyncKeys[virtualKey & 0xFF];
  SHORT result = static_cast<SHORT>(((state & 0x80) ? 0x8000 : 0) | (state & 0x01));
  state &= static_cast<BYTE>(~0x01);
  return result;
}

BOOL WINAPI GetCursorPos(LPPOINT point) {
  if (point == nullptr) return FALSE;
  if (BackendReady()) {
    int x = 0, y = 0;
    Backend().pointerPosition(&x, &y);
    Get().pointer = {x, y};
  }
  *point = Get().pointer;
  return TRUE;
}

BOOL WINAPI SetCursorPos(int x, int y) {
  Get().pointer = {x, y};
  if (BackendReady()) Backend().warpPointer(x, y);
  return TRUE;
}
