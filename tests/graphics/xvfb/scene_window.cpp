// Opens the tool's window with the backend of the environment, draws the
// test scene, prints READY, then prints the messages it takes until Escape:
// "WM_LBUTTONDOWN x y", "WM_KEYDOWN code", ..., and "MOUSE_MOVED" when the
// window procedure marked the mouse slots (WM_SETCURSOR).
#include <cstdio>

#include "graphics.h"
#include "scene.h"

namespace {

void Log(const MSG& msg) {
  switch (msg.message) {
    case WM_LBUTTONDOWN: std::printf("WM_LBUTTONDOWN %d %d\n", GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)); break;
    case WM_LBUTTONUP: std::printf("WM_LBUTTONUP %d %d\n", GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)); break;
    case WM_RBUTTONDOWN: std::printf("WM_RBUTTONDOWN\n"); break;
    case WM_KEYDOWN: std::printf("WM_KEYDOWN %d\n", static_cast<int>(msg.wParam)); break;
    case WM_KEYUP: std::printf("WM_KEYUP %d\n", static_cast<int>(msg.wParam)); break;
    case WM_CHAR: std::printf("WM_CHAR %d\n", static_cast<int>(msg.wParam)); break;
    default: return;
  }
  std::fflush(stdout);
}

}  // namespace

int main() {
  OpenMainWindow("VorelPackTool", 320, 250, 0);
  DrawTestScene();
  Sleep(100);  // the frame is shown before the program sleeps
  std::printf("READY\n");
  std::fflush(stdout);
  for (;;) {
    GetMessageA(&windowState.message, nullptr, 0, 0);
    const MSG msg = windowState.message;
    Log(msg);
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    if (windowState.mouseSlots[0] == MOUSE_MOVED) {
      std::printf("MOUSE_MOVED\n");
      std::fflush(stdout);
      ResetMouseButtons();
    }
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) break;
  }
  return 0;
}
