// Message boxes of a program with a window system: shown by the backend.
// Without a display the caption and text go to standard error and the box
// answers with its first button.
#include <cstdio>

#include "user.h"

namespace win32::user {

int FirstButton(UINT type) {
  switch (type & 0x0Fu) {
    case MB_ABORTRETRYIGNORE: return IDABORT;
    case MB_YESNOCANCEL:
    case MB_YESNO: return IDYES;
    case MB_RETRYCANCEL: return IDRETRY;
    default: return IDOK;
  }
}

}  // namespace win32::user

int WINAPI MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type) {
  const char* shownText = text != nullptr ? text : "";
  const char* shownCaption = caption != nullptr ? caption : "Error";
  if (!win32::user::BackendReady()) {
    std::fprintf(stderr, "%s\n%s\n", shownCaption, shownText);
    std::fflush(stderr);
    return win32::user::FirstButton(type);
  }
  win32::user::Present(true);  // the window as it is, under the box
  return win32::user::Backend().messageBox(shownText, shownCaption, type);
}
