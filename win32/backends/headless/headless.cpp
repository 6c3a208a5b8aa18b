// The headless backend: the window lives only in memory; input comes from a
// test through testapi.h; message boxes are answered from a queue.
#include <png.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <deque>
#include <memory>

#include "../../kernel/internal.h"
#include "../../user/user.h"
#include "script.h"
#include "testapi.h"

namespace {

using win32::backend::CursorImage;
using win32::backend::Event;
using win32::backend::EventKind;

// The whole in-memory display: a 1024×768 screen by default, the window's place and flags, queued
// input, queued box answers and the recorded boxes; Reset replaces it as a whole.
struct Headless {
  int displayWidth = 1024;
  int displayHeight = 768;
  bool window = false;
  bool shown = false;
  bool iconic = false;
  std::string title;
  RECT rect{};
  std::deque<Event> input;
  int pointerX = 0;  // screen coordinates
  int pointerY = 0;
  bool capsLock = false;
  // Queued answers are used first; when the queue is empty, a nonzero unqueuedAnswer is used, and
  // 0 means the first button of the box's type.
  std::deque<int> answers;
  int unqueuedAnswer = 0;
  std::vector<headless::MessageBoxRecord> boxes;
  int presents = 0;
  headless::CursorShape cursor;
  headless::CursorShape icon;  // arrow: none
  // Called when the program waits without a time limit and no input is left; null selects
  // DefaultStarved.
  void (*starved)() = nullptr;
  bool clipboardHasText = false;
  std::string clipboardText;  // UTF-8, as a desktop holds it
};

Headless& H() {
  static Headless state;
  return state;
}

// _Exit ends the process at once with status 3, without running destructors or atexit handlers.
void DefaultStarved() {
  std::fprintf(stderr,
               "headless backend: GetMessageA waits for input, but the test has no input left to "
               "deliver; it would wait for ever\n");
  std::fflush(stderr);
  std::_Exit(3);
}

// Each event gets the pointer in window coordinates at the moment it is queued: the pointer at
// (150, 120) over a window at (100, 100) gives (50, 20). It also carries the caps lock state of
// that moment.
void Inject(EventKind kind, int button = 0, int key = 0) {
  Event e;
  e.kind = kind;
  e.x = H().pointerX - H().rect.left;
  e.y = H().pointerY - H().rect.top;
  e.button = button;
  e.key = key;
  e.capsLock = H().capsLock;
  H().input.push_back(e);
}

bool OpenDisplay() {
  // Opening the display also starts the script reader; that can end the process, but it never
  // makes opening fail.
  headless::script::Start();
  return true;
}

void GetDisplaySize(int* width, int* height) {
  *width = H().displayWidth;
  *height = H().displayHeight;
}

bool MakeWindow(const char* title, int x, int y, int width, int height) {
  Headless& h = H();
  h.window = true;
  // A new window starts hidden, with its rectangle made from the place and size given.
  h.shown = false;
  h.title = title;
  h.rect = {x, y, x + width, y + height};
  return true;
}

void DropWindow() {
  H().window = false;
  H().shown = false;
  H().iconic = false;
}

void PlaceWindow(int x, int y, int width, int height) { H().rect = {x, y, x + width, y + height}; }
void SetTitleText(const char* title) { H().title = title; }
void ShowOrHide(bool shown) { H().shown = shown; }
void Minimize(bool minimized) { H().iconic = minimized; }
// Only the presents are counted; tests read the pixels from USER's frame through WindowPixels.
void PresentFrame(const std::uint32_t*, int, int) { ++H().presents; }

bool NextInput(Event* event, int timeoutMs) {
  Headless& h = H();
  // A script supplies the input and does the waiting.
  if (h.input.empty() && headless::script::Active() && !headless::script::Advance(timeoutMs)) return false;
  if (h.input.empty()) {
    // A negative timeout means no limit; with nothing queued, the starved handler gets the call
    // instead of waiting for ever.
    if (timeoutMs < 0) {
      (h.starved != nullptr ? h.starved : DefaultStarved)();
      return false;
    }
    // With the test clock on, a positive timeout advances that clock instead of sleeping;
    // otherwise it really sleeps, e.g. 1500 ms becomes 1 s and 500000000 ns.
    if (timeoutMs > 0 && win32::TestClockOn()) {
      win32::AdvanceTestClock(static_cast<DWORD>(timeoutMs));
    } else if (timeoutMs > 0) {
      struct timespec pause = {timeoutMs / 1000, (timeoutMs % 1000) * 1000000L};
      nanosleep(&pause, nullptr);
    }
    return false;
  }
  *event = h.input.front();
  h.input.pop_front();
  return true;
}

void ReadPointer(int* x, int* y) {
  *x = H().pointerX;
  *y = H().pointerY;
}

// As a window system does, moving the pointer reports a move to the window.
void MovePointerTo(int x, int y) { headless::MovePointer(x, y); }

// A null image leaves the shape at its defaults; the pixels are copied, so the caller's buffer
// need not outlive the call.
headless::CursorShape ShapeOf(const CursorImage* image) {
  headless::CursorShape shape;
  if (image != nullptr) {
    shape.arrow = false;
    shape.width = image->width;
    shape.height = image->height;
    shape.hotX = image->hotX;
    shape.hotY = image->hotY;
    if (image->pixels != nullptr) {
      shape.pixels.assign(image->pixels, image->pixels + static_cast<std::size_t>(image->width) * image->height);
    }
  }
  return shape;
}

void ShowCursorImage(const CursorImage* image) { H().cursor = ShapeOf(image); }

void ShowIcon(const CursorImage* image) { H().icon = ShapeOf(image); }

int AskBox(const char* text, const char* caption, unsigned type, const win32::backend::BoxLook& look) {
  Headless& h = H();
  // Precedence: a queued answer, then the unqueued answer, then the first button; AnswerBox can
  // still replace the result with a scripted Answer step.
  int answer = h.unqueuedAnswer != 0 ? h.unqueuedAnswer : win32::FirstButton(type);
  if (!h.answers.empty()) {
    answer = h.answers.front();
    h.answers.pop_front();
  }
  answer = headless::script::AnswerBox(caption, text, type, answer);
  // Every box is recorded with its look, so tests can check the font and colours it was asked for.
  h.boxes.push_back({caption, text, type, answer, look.fontFace, look.fontHeight, look.coloured, look.background,
                     look.text, look.buttonFace});
  std::fprintf(stderr, "headless message box [%s] %s (flags 0x%X) -> %d\n", caption, text, type, answer);
  return answer;
}

bool SetClipboard(const char* utf8) {
  // Setting the clipboard always succeeds here.
  headless::SetDesktopClipboard(utf8);
  return true;
}

bool ReadClipboard(std::string* utf8) { return headless::DesktopClipboard(utf8); }

}  // namespace

namespace win32::backend {
const Backend headless = {
    "headless",   OpenDisplay,  GetDisplaySize, MakeWindow,  DropWindow,      PlaceWindow,
    SetTitleText, ShowOrHide,   Minimize,       PresentFrame, NextInput,      ReadPointer,     MovePointerTo,
    ShowCursorImage, ShowIcon, AskBox,
    SetClipboard, ReadClipboard,
};
}  // namespace win32::backend

namespace headless {

void Reset() {
  win32::user::State& user = win32::user::Get();
  // The window's device context is destroyed before the window is dropped; after that the USER
  // state, the clipboard and the test clock are reset, and then the backend state itself.
  if (user.window != nullptr) win32::gdi::DestroyWindowDC(user.window->dc);
  user.window.reset();
  user.classes.clear();
  user.queue.clear();
  user.quitPosted = false;
  std::fill(std::begin(user.keys), std::end(user.keys), 0);
  std::fill(std::begin(user.asyncKeys), std::end(user.asyncKeys), 0);
  user.pointer = {0, 0};
  user.cursor = nullptr;
  win32::user::ResetClipboard();
  win32::UseTestClock(false, 0);
  H() = Headless();
}

void UseTestClock(bool on, std::uint32_t start) { win32::UseTestClock(on, start); }
void AdvanceClock(std::uint32_t milliseconds) { win32::AdvanceTestClock(milliseconds); }
void AtClock(std::uint32_t tick, std::function<void()> action) { win32::AtTestTime(tick, std::move(action)); }

void SetDisplaySize(int width, int height) {
  H().displayWidth = width;
  H().displayHeight = height;
}

void MovePointer(int x, int y) {
  H().pointerX = x;
  H().pointerY = y;
  Inject(EventKind::PointerMove);
}

void PressButton(int button) { Inject(EventKind::ButtonDown, button); }
void ReleaseButton(int button) { Inject(EventKind::ButtonUp, button); }
void Click(int button) {
  PressButton(button);
  ReleaseButton(button);
}
void KeyDown(int virtualKey) {
  // Caps lock flips before the event is queued, so the KeyDown already carries the new state.
  if (virtualKey == VK_CAPITAL) H().capsLock = !H().capsLock;  // as the key's light does
  Inject(EventKind::KeyDown, 0, virtualKey);
}
void KeyUp(int virtualKey) { Inject(EventKind::KeyUp, 0, virtualKey); }
void PressKey(int virtualKey) {
  KeyDown(virtualKey);
  KeyUp(virtualKey);
}

void SetCapsLock(bool on) {
  H().capsLock = on;
  // Sets the toggle in both the backend and USER without queuing any event.
  win32::user::SetToggled(VK_CAPITAL, on);
}

void Focus(bool gained) { Inject(gained ? EventKind::FocusGained : EventKind::FocusLost); }
void CloseWindow() { Inject(EventKind::Close); }
std::size_t PendingInput() { return H().input.size(); }

void AnswerMessageBox(int answer) { H().answers.push_back(answer); }
void AnswerUnqueuedBoxesWith(int answer) { H().unqueuedAnswer = answer; }
const std::vector<MessageBoxRecord>& MessageBoxes() { return H().boxes; }
void SetStarvedHandler(void (*handler)()) { H().starved = handler; }

bool WindowExists() { return H().window; }
bool WindowShown() { return H().window && H().shown; }
bool WindowIconic() { return H().window && H().iconic; }
// Unlike the Inject events, this one carries no pointer position (x and y stay 0).
void RestoreWindow() { H().input.push_back(Event{EventKind::Restored}); }
std::string WindowTitle() { return H().title; }
RECT WindowRect() { return H().rect; }
int PresentCount() { return H().presents; }
CursorShape CurrentCursor() { return H().cursor; }
CursorShape WindowIcon() { return H().icon; }

void SetDesktopClipboard(const std::string& utf8) {
  // An empty text counts as an empty clipboard, so DesktopClipboard reports no text.
  H().clipboardHasText = !utf8.empty();
  H().clipboardText = utf8;
}

bool DesktopClipboard(std::string* utf8) {
  if (!H().clipboardHasText) return false;
  *utf8 = H().clipboardText;
  return true;
}

// The pixels are copied from USER's frame; with no window the size is 0 × 0 and the vector is
// empty.
std::vector<std::uint32_t> WindowPixels(int* width, int* height) {
  const win32::user::Window* w = win32::user::Get().window.get();
  if (w == nullptr) {
    *width = *height = 0;
    return {};
  }
  const win32::gdi::Bitmap& frame = *w->frame;
  *width = frame.width;
  *height = frame.height;
  return std::vector<std::uint32_t>(frame.pixels, frame.pixels + static_cast<std::size_t>(frame.width) * frame.height);
}

bool SaveWindowPng(const std::string& path) {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels = WindowPixels(&width, &height);
  return width > 0 && height > 0 && WritePng(path, pixels, width, height);
}

bool WritePng(const std::string& path, const std::vector<std::uint32_t>& pixels, int width, int height) {
  // Non-positive sizes, or fewer pixels than width × height, are refused before the file is
  // opened.
  if (width <= 0 || height <= 0 || pixels.size() < static_cast<std::size_t>(width) * height) return false;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  bool ok = false;
  std::vector<png_byte> row(static_cast<std::size_t>(width) * 3);
  // libpng reports errors by jumping back here with setjmp returning nonzero; ok then stays false,
  // but the structures are still destroyed and the file is still closed.
  if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        std::uint32_t p = pixels[static_cast<std::size_t>(y) * width + x];
        // Each 0x00RRGGBB pixel becomes three bytes and the top byte is dropped: 0x00112233 gives
        // 0x11, 0x22, 0x33.
        row[x * 3] = static_cast<png_byte>(p >> 16);
        row[x * 3 + 1] = static_cast<png_byte>(p >> 8);
        row[x * 3 + 2] = static_cast<png_byte>(p);
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    ok = true;
  }
  png_destroy_write_struct(&png, &info);
  // The result is false if either the writing or the closing failed.
  return std::fclose(file) == 0 && ok;
}

bool ReadPng(const std::string& path, std::vector<std::uint32_t>* pixels, int* width, int* height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  // Asks for BGRA so that, on a little-endian machine, each 32-bit word reads as 0xAARRGGBB.
  image.format = PNG_FORMAT_BGRA;
  std::vector<std::uint32_t> read(static_cast<std::size_t>(image.width) * image.height);
  // A row stride of 0 means the rows are packed with no gaps.
  if (!png_image_finish_read(&image, nullptr, read.data(), 0, nullptr)) return false;
  for (std::uint32_t& p : read) p &= 0xFFFFFFu;  // BGRA in memory: 0xAARRGGBB little-endian
  *width = static_cast<int>(image.width);
  *height = static_cast<int>(image.height);
  *pixels = std::move(read);
  return true;
}

}  // namespace headless
