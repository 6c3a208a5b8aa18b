// Message boxes of a program with a window system: shown by the backend.
// Without a display the caption and text go to standard error and the box
// answers with its first button.
#include <cstdio>

#include "../kernel/internal.h"
#include "user.h"

int WINAPI MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type) {
  const char* shownText = text != nullptr ? text : "";
  const char* shownCaption = caption != nullptr ? caption : "Error";
  if (!win32::user::BackendReady()) {
    std::fprintf(stderr, "%s\n%s\n", shownCaption, shownText);
    std::fflush(stderr);
    return win32::FirstButton(type);
  }
  win32::user::Present(true);  // the window as it is, under the box
  return win32::user::Backend().messageBox(shownText, shownCaption, type);
}
