// Message boxes of a program that never opens a window: the caption and the
// text go to standard output, and the box answers with its first button.
#include <cstdio>

#include "windows.h"

int WINAPI MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type) {
  std::printf("%s\n%s\n", caption ? caption : "Error", text ? text : "");
  std::fflush(stdout);
  switch (type & 0x0Fu) {
    case MB_ABORTRETRYIGNORE: return IDABORT;
    case MB_YESNOCANCEL:
    case MB_YESNO: return IDYES;
    case MB_RETRYCANCEL: return IDRETRY;
    default: return IDOK;
  }
}
