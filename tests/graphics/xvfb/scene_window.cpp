// Opens the tool's window with the backend of the environment, draws the
// test scene, prints READY, then prints the messages it takes until Escape:
// "WM_LBUTTONDOWN x y", "WM_KEYDOWN code", ..., and "MOUSE_MOVED" when the
// window procedure marked the mouse slots (WM_SETCURSOR). Some keys are
// commands: P prints "CURSOR x y" (GetCursorPos), W puts the pointer at
// (10, 20) and prints "WARPED", T sets a Greek title (code page 1253 bytes)
// and prints "TITLED". With the argument "close" it closes the window at
// once instead, with no input, and prints "CLOSED"; with "box", a type (a
// number), a caption and a text it shows that message box over the window
// and prints "ANSWER id".
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "graphics.h"
#include "scene.h"

namespace {

void Say(const char* text) {
  std::printf("%s\n", text);
  std::fflush(stdout);
}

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

void Command(WPARAM key) {
  if (key == 'P') {
    POINT at{};
    GetCursorPos(&at);
    std::printf("CURSOR %d %d\n", static_cast<int>(at.x), static_cast<int>(at.y));
    std::fflush(stdout);
  } else if (key == 'W') {
    SetCursorPos(10, 20);
    Say("WARPED");
  } else if (key == 'T') {
    SetWindowTitle("\xCA\xE1\xEB\xE7\xEC\xDD\xF1\xE1");  // Καλημέρα
    Say("TITLED");
  }
}

}  // namespace

int main(int argc, char** argv) {
  OpenMainWindow("VorelPackTool", 320, 250, 0);
  DrawTestScene();
  Sleep(100);  // the frame is shown before the program sleeps
  Say("READY");
  if (argc > 1 && std::strcmp(argv[1], "close") == 0) {
    CloseMainWindow();
    Say("CLOSED");
    return 0;
  }
  if (argc > 4 && std::strcmp(argv[1], "box") == 0) {
    int answer = MessageBoxA(WindowHandle(), argv[4], argv[3], static_cast<UINT>(std::atoi(argv[2])));
    std::printf("ANSWER %d\n", answer);
    return 0;
  }
  for (;;) {
    GetMessageA(&windowState.message, nullptr, 0, 0);
    const MSG msg = windowState.message;
    Log(msg);
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    if (windowState.mouseSlots[0] == MOUSE_SLOT_MOVED) {
      Say("MOUSE_MOVED");
      ResetMouseButtons();
    }
    if (msg.message == WM_KEYDOWN) Command(msg.wParam);
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) break;
  }
  return 0;
}
