// Message boxes of a program that never opens a window: the caption and the
// text go to standard output, and the box answers with its first button.
#include <cstdio>

#include "../kernel/internal.h"

int WINAPI MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type) {
  std::printf("%s\n%s\n", caption ? caption : "Error", text ? text : "");
  std::fflush(stdout);
  return win32::FirstButton(type);
}
