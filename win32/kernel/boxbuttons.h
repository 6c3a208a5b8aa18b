// The buttons of a message box by its MB_ flags, shared by every way of
// showing one: their answers and labels, the button Return presses and the
// answer Escape gives, as Windows has them.
#pragma once

#include "windows.h"

namespace win32 {

struct BoxButton {
  int id;  // IDOK, IDCANCEL, ...
  const char* label;
};

struct BoxButtons {
  BoxButton buttons[3];
  int count;
  int defaultIndex;  // the first, unless MB_DEFBUTTON2/3 names a button the box has
  int escapeAnswer;  // Cancel; No in a Yes/No box; OK in an OK box; 0: Escape does nothing
};

inline BoxButtons ButtonsOf(UINT type) {
  BoxButtons b{};
  switch (type & 0x0Fu) {
    case MB_OKCANCEL: b = {{{IDOK, "OK"}, {IDCANCEL, "Cancel"}}, 2, 0, IDCANCEL}; break;
    case MB_ABORTRETRYIGNORE: b = {{{IDABORT, "Abort"}, {IDRETRY, "Retry"}, {IDIGNORE, "Ignore"}}, 3, 0, 0}; break;
    case MB_YESNOCANCEL: b = {{{IDYES, "Yes"}, {IDNO, "No"}, {IDCANCEL, "Cancel"}}, 3, 0, IDCANCEL}; break;
    case MB_YESNO: b = {{{IDYES, "Yes"}, {IDNO, "No"}}, 2, 0, IDNO}; break;
    case MB_RETRYCANCEL: b = {{{IDRETRY, "Retry"}, {IDCANCEL, "Cancel"}}, 2, 0, IDCANCEL}; break;
    default: b = {{{IDOK, "OK"}}, 1, 0, IDOK}; break;
  }
  int wanted = static_cast<int>((type & 0xF00u) >> 8);
  if (wanted < b.count) b.defaultIndex = wanted;
  return b;
}

}  // namespace win32
