// Message boxes of a program with a window system: shown by the backend.
// Without a display the caption and text go to standard error and the box
// answers with its first button.
#include <cstdio>
#include <cstring>

#include "../kernel/internal.h"
#include "user.h"

namespace {

using win32::backend::BoxLook;
using win32::user::Window;

// A box belongs to the window it names, or else to the program's one
// window, and looks like it: it speaks in the font of the window's device
// context, and in the colours that the window answers to WM_CTLCOLORMSGBOX
// (a brush for the background, and in the device context given the text
// colour and the buttons' colour as its background colour). A window that
// does not answer leaves the box its own colours.
BoxLook LookOf(HWND owner) {
  BoxLook look;
  Window* w = win32::user::WindowOf(owner);
  if (w == nullptr) w = win32::user::Get().window.get();
  if (w == nullptr) return look;
  const win32::gdi::DC* dc = win32::gdi::AsDC(w->dc);
  if (dc != nullptr && dc->font != nullptr && !dc->font->stock && dc->font->logFont.lfFaceName[0] != '\0') {
    const LOGFONTA& font = dc->font->logFont;
    look.fontFace.assign(font.lfFaceName, strnlen(font.lfFaceName, LF_FACESIZE));
    look.fontHeight = static_cast<int>(font.lfHeight);
    look.fontWeight = static_cast<int>(font.lfWeight);
  }
  HDC probe = CreateCompatibleDC(nullptr);
  HWND handle = w->handle;
  auto brush = reinterpret_cast<HBRUSH>(win32::user::Send(*w, WM_CTLCOLORMSGBOX, reinterpret_cast<WPARAM>(probe), 0));
  const auto* background = win32::gdi::As<win32::gdi::Brush>(brush, win32::gdi::Kind::Brush);
  if (win32::user::WindowOf(handle) != nullptr && background != nullptr && !background->hollow) {
    look.coloured = true;
    look.background = background->colour;
    look.text = GetTextColor(probe);
    look.buttonFace = GetBkColor(probe);
  }
  DeleteDC(probe);
  return look;
}

}  // namespace

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  const char* shownText = text != nullptr ? text : "";
  const char* shownCaption = caption != nullptr ? caption : "Error";
  if (!win32::user::BackendReady()) {
    std::fprintf(stderr, "%s\n%s\n", shownCaption, shownText);
    std::fflush(stderr);
    return win32::FirstButton(type);
  }
  win32::user::Present(true);  // the window as it is, under the box
  return win32::user::Backend().messageBox(shownText, shownCaption, type, LookOf(owner));
}
