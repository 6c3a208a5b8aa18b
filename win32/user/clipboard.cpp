// The clipboard. Text goes to and comes from the desktop's clipboard through
// the backend, converted between the ANSI code page and UTF-8; a bitmap stays
// within the process. The clipboard owns the memory and the bitmap it took
// until it is next emptied, as on Windows.
#include <cstring>

#include "../kernel/codepage.h"
#include "user.h"

namespace {

// One state for the process. open pairs OpenClipboard with CloseClipboard, and the owned text and
// bitmap are freed by KeepText, EmptyClipboard or ResetClipboard.
struct ClipboardState {
  bool open = false;
  HGLOBAL text = nullptr;     // the last text set or read, owned
  HBITMAP bitmap = nullptr;   // owned
};

ClipboardState& C() {
  static ClipboardState state;
  return state;
}

// Sets the error only on failure. Callers return their own failure value.
bool RequireOpen() {
  if (!C().open) SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
  return C().open;
}

// The previous text is freed unless it is the same handle, so setting the held handle again keeps
// it alive. A nullptr argument just frees.
void KeepText(HGLOBAL memory) {
  if (C().text != nullptr && C().text != memory) GlobalFree(C().text);
  C().text = memory;
}

// strnlen is bounded by GlobalSize, so memory without a terminating zero is read only up to its
// size.
std::string BytesOf(HGLOBAL memory) {
  const char* bytes = static_cast<const char*>(GlobalLock(memory));
  if (bytes == nullptr) return "";
  std::string text(bytes, strnlen(bytes, GlobalSize(memory)));
  GlobalUnlock(memory);
  return text;
}

// Allocates the text plus its zero byte. If allocation or locking fails, the handle (null or
// unfilled) is returned as is.
HGLOBAL MemoryWith(const std::string& text) {
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  char* bytes = memory != nullptr ? static_cast<char*>(GlobalLock(memory)) : nullptr;
  if (bytes == nullptr) return memory;
  std::memcpy(bytes, text.c_str(), text.size() + 1);
  GlobalUnlock(memory);
  return memory;
}

// The clipboard takes ownership of memory only when the backend accepts the text. On failure the
// caller keeps it.
HANDLE SetText(HANDLE memory) {
  const std::string utf8 = win32::ToUtf8(BytesOf(memory), GetACP());
  if (!win32::user::Backend().setClipboardText(utf8.c_str())) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  KeepText(memory);
  return memory;
}

// Each read makes a new ANSI copy and frees the previous one, so a handle from an earlier read is
// invalid after the next.
HANDLE ReadText() {
  std::string utf8;
  if (!win32::user::Backend().clipboardText(&utf8)) return nullptr;
  KeepText(MemoryWith(win32::Utf8ToCodePage(utf8, GetACP())));
  return C().text;
}

}  // namespace

namespace win32::user {

void ResetClipboard() {
  KeepText(nullptr);
  if (C().bitmap != nullptr) DeleteObject(C().bitmap);
  C() = ClipboardState();
}

}  // namespace win32::user

// A second open before a close fails, as does opening before the backend is ready. The window
// argument is ignored.
BOOL WINAPI OpenClipboard(HWND) {
  if (C().open || !win32::user::BackendReady()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  C().open = true;
  return TRUE;
}

BOOL WINAPI CloseClipboard() {
  if (!RequireOpen()) return FALSE;
  C().open = false;
  return TRUE;
}

BOOL WINAPI EmptyClipboard() {
  if (!RequireOpen()) return FALSE;
  KeepText(nullptr);
  if (C().bitmap != nullptr) DeleteObject(C().bitmap);
  C().bitmap = nullptr;
  // The desktop's text is cleared too, so a later read cannot return text from before the empty.
  win32::user::Backend().setClipboardText("");
  return TRUE;
}

HANDLE WINAPI SetClipboardData(UINT format, HANDLE data) {
  if (!RequireOpen()) return nullptr;
  if (format == CF_TEXT && data != nullptr) return SetText(data);
  if (format == CF_BITMAP && data != nullptr) {
    if (C().bitmap != nullptr && C().bitmap != data) DeleteObject(C().bitmap);
    C().bitmap = data;
    return data;
  }
  // Any other format, or null data, fails.
  SetLastError(ERROR_INVALID_PARAMETER);
  return nullptr;
}

HANDLE WINAPI GetClipboardData(UINT format) {
  if (!RequireOpen()) return nullptr;
  if (format == CF_TEXT) return ReadText();
  if (format == CF_BITMAP) return C().bitmap;
  return nullptr;
}

// CF_BITMAP is answered from process state alone. CF_TEXT asks the backend for its text without
// keeping it, and does not need the clipboard open.
BOOL WINAPI IsClipboardFormatAvailable(UINT format) {
  if (format == CF_BITMAP) return C().bitmap != nullptr ? TRUE : FALSE;
  std::string utf8;
  return format == CF_TEXT && win32::user::BackendReady() && win32::user::Backend().clipboardText(&utf8) ? TRUE
                                                                                                         : FALSE;
}
