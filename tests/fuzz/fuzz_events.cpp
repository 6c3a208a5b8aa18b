// Random pointer moves, clicks, keys and waits fed to the event pass over a
// screen that holds every kind of object. The clock is the test clock, so
// waits cost nothing and the screensaver comes soon. Whenever a pass waits
// for input that is not there (a text box being edited, a list, a question)
// ENTER is fed; a pass that still does not return fails the run, as does an
// object value outside its protocol or a sanitizer report. Message boxes are
// answered No, so F12 never ends the process.
#include <cstdint>
#include <string>

#include "FuzzScratch.h"
#include "graphics.h"
#include "gui.h"
#include "keys.h"
#include "store.h"
#include "testapi.h"
#include "textinput.h"
#include "vps.h"

namespace {

constexpr int kFeedsAllowed = 400;
constexpr std::uint32_t kFeedCheckMs = 50;

bool inPass = false;
int feeds = 0;  // during the pass that runs now

void FeedEnter() {
  if (!inPass) return;
  if (++feeds > kFeedsAllowed) fuzzing::Fail("a pass does not return although ENTER was fed");
  // With Alt held, ENTER would come as a system key, which nothing reads.
  for (int key : {VK_MENU, VK_CONTROL, VK_SHIFT}) headless::KeyUp(key);
  headless::PressKey(VK_RETURN);
}

// Runs every 50 ms of the test clock: ENTER whenever the input ran out.
void WatchInput() {
  if (headless::PendingInput() == 0) FeedEnter();
  headless::AtClock(GetTickCount() + kFeedCheckMs, WatchInput);
}

void Pass() {
  inPass = true;
  feeds = 0;
  RunEventPass();
  inPass = false;
}

std::string Plain(int length, int width, int red, int green, int blue) {
  return "*id=vps*[LENGTH(" + std::to_string(length) + ")][BK(" + std::to_string(red) + "," + std::to_string(green) +
         "," + std::to_string(blue) + ")][WIDTH(" + std::to_string(width) + ")]}";
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
  fuzzing::WriteBytes(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// A skin of plain rectangles with every picture the objects use, and the
// screensaver's logo.
void WriteResources(const std::filesystem::path& resources) {
  const std::filesystem::path skin = resources / "skin1";
  std::filesystem::create_directories(skin / "Window");
  WriteText(skin / "colours.dat", "");
  WriteText(skin / "metrics.dat", "");
  int shade = 10;
  for (const char* name : {"downleft", "downmiddle", "downright", "middleleft", "middleright", "upleft", "upmiddle2",
                           "upmiddle", "upright", "uptransection", "btnminimize", "btnmaximize", "btnexit",
                           "up2middle", "middle2left", "up2transection", "down2left", "up2left"}) {
    WriteText(skin / "Window" / (std::string(name) + ".vps"), Plain(6, 6, shade, 200 - shade, 90));
    shade += 9;
  }
  for (const char* name : {"guiuppercase", "guilowercase", "guicontrol", "wnddn", "wndup", "wndlt", "wndrt", "guishift",
                           "guialt", "guiplus", "btns1", "btns2", "btns3", "chks1", "chks2", "chks3", "gr", "uk"}) {
    WriteText(skin / (std::string(name) + ".vps"), Plain(12, 12, 90, shade, 200 - shade));
    shade += 9;
  }
  for (const char* name : {"btnl1", "btnl2", "btnl3", "chkl1", "chkl2", "chkl3", "tw0", "tw1"}) {
    WriteText(skin / (std::string(name) + ".vps"), Plain(20, 16, 200 - shade, 90, shade));
    shade += 9;
  }
  WriteText(resources / "lumora.vps", Plain(30, 20, 20, 200, 40));
}

void StartOnce() {
  static const bool started = [] {
    setenv("VORELPACK_BACKEND", "headless", 1);
    headless::Reset();
    ResetWindowState();
    if (!OpenMainWindow("fuzz", 320, 250, 0)) fuzzing::Fail("cannot open the headless window");
    fuzzing::EmptyFolder(fuzzing::ScratchRoot());
    std::filesystem::current_path(fuzzing::ScratchRoot());
    WriteResources(fuzzing::ScratchRoot() / "Resources");
    InitGui("");
    SetLoadOrigin(1, 1300);
    for (const char* name : {"btnl1", "btnl2", "btnl3", "chkl1", "chkl2", "chkl3", "tw0", "tw1"}) {
      SetCurrentDirectoryA((guiState.resourcesFolder + "skin1").c_str());
      LoadVps(name);
      SetLoadOrigin(LoadOriginX() + 30, 1300);
    }
    SetCurrentDirectoryA(guiState.startFolder.c_str());
    headless::UseTestClock(true);
    headless::AnswerUnqueuedBoxesWith(IDNO);
    headless::SetStarvedHandler(FeedEnter);
    WatchInput();
    return true;
  }();
  (void)started;
}

// Input left over from the last run, and keys still held, are dropped.
void ForgetInput() {
  for (int key : {VK_SHIFT, VK_CONTROL, VK_MENU}) headless::KeyUp(key);
  for (int button : {1, 2, 3}) headless::ReleaseButton(button);
  headless::SetCapsLock(false);
  MSG message;
  for (int i = 0; i < 100000 && PeekMessageA(&message, nullptr, WM_KEYDOWN, WM_MBUTTONUP, PM_REMOVE); ++i) {
  }
}

void BuildScreen() {
  ResetGui(0);
  ResetTextFieldState();
  ResetTextMemory();
  guiState.advancedTextMode = true;
  guiState.screensaverDelay = 3000;
  guiState.idleStart = 0;
  SetKeyboardLayout("english");
  CreateObject("main", "window", "Every widget", "", "", "", 2, 2, 300, 240);
  CreateObject("side", "window", "Side", "", "", "", 200, 150, 318, 248);
  CreateObject("area", "layer", "1", "main", "", "", 250, 30, 290, 60);
  CreateObject("name", "textbox", "Hello", "main", "", "TYPE", 10, 30, 150, 0);
  CreateObject("note", "comment", "A comment", "main", "", "", 10, 60, 0, 0);
  CreateObject("caption", "label", "A label", "main", "", "", 10, 80, 0, 0);
  CreateObject("bar", "progressbar", "40", "main", "", "", 160, 80, 240, 0);
  CreateObject("big", "checkboxl", "1", "main", "", "", 10, 100, 0, 0);
  CreateObject("small", "checkbox", "3", "main", "", "", 40, 100, 0, 0);
  CreateObject("pic", "button", "1", "main", "", "", 60, 100, 0, 0);
  CreateObject("ok", "buttonc", "OK", "main", "", "SELECT", 90, 100, 0, 0);
  CreateObject("large", "buttonl", "1", "main", "", "", 150, 100, 0, 0);
  CreateObject("files", "icon", "Files(btns1)", "main", "", "", 180, 100, 0, 0);
  CreateObject("secret", "textbox-password", "pw", "main", "", "", 10, 140, 150, 0);
  CreateObject("two", "buttonvps", "tw", "side", "", "", 210, 180, 0, 0);
  CreateObject("store", "data", "x", "", "", "", 0, 0, 5, 5);
  SetTextBoxAdvance(1);
  PaintBackground(0);
  DrawAllObjects();
}

// The three modifiers stand at 21..23; alone they are pressed and let go.
constexpr int kKeys[] = {'A',       'B',      'S',       'Q',         '1',        VK_SPACE,  VK_RETURN,   VK_TAB,
                         VK_ESCAPE, VK_BACK,  VK_DELETE, VK_LEFT,     VK_RIGHT,   VK_HOME,   VK_END,      VK_UP,
                         VK_DOWN,   VK_F1,    VK_F2,     VK_F5,       VK_F12,     VK_SHIFT,  VK_CONTROL,  VK_MENU,
                         VK_OEM_1,  'X',      'C',       'V',         VK_CAPITAL, VK_INSERT, VK_OEM_COMMA, VK_PRIOR};

void Act(std::uint8_t op, std::uint8_t a, std::uint8_t b) {
  switch (op % 8) {
    case 0: headless::MovePointer(a * 330 / 256 - 5, b * 260 / 256 - 5); break;
    case 1: headless::Click(1 + a % 3); break;
    case 2: headless::PressKey(kKeys[a % (sizeof kKeys / sizeof kKeys[0])]); break;
    // Modifiers are pressed around a key and let go: the editors return at
    // once, without waiting, while one is held.
    case 3:
      headless::KeyDown(kKeys[21 + a % 3]);
      headless::PressKey(kKeys[b % (sizeof kKeys / sizeof kKeys[0])]);
      headless::KeyUp(kKeys[21 + a % 3]);
      break;
    case 4: headless::KeyUp(kKeys[21 + a % 3]); break;
    case 5:
      for (int i = 0; i <= a % 8; ++i) Pass();
      break;
    case 6:
      if (b & 1) headless::PressButton(1 + a % 3);
      else headless::ReleaseButton(1 + a % 3);
      break;
    default: headless::AdvanceClock(a * 40u); break;
  }
}

bool InSet(const std::string& value, std::initializer_list<const char*> allowed) {
  for (const char* a : allowed) {
    if (value == a) return true;
  }
  return false;
}

std::int32_t screenObjects = 0;

// Clicks and keys move values only along their protocol.
void CheckValues() {
  const char* flipping[] = {"big", "small", "pic", "large", "two"};
  for (const char* name : flipping) {
    if (!InSet(ObjectValue(name), {"1", "3"})) fuzzing::Fail(std::string(name) + " left its values");
  }
  if (!InSet(ObjectValue("ok"), {"1", "3", "4"})) fuzzing::Fail("the command button left its values");
  if (!InSet(ObjectValue("area"), {"1", "4"}) || !InSet(ObjectValue("files"), {"1", "4"})) {
    fuzzing::Fail("a layer or icon left its values");
  }
  if (guiState.objectCount != screenObjects) fuzzing::Fail("the pass changed the object count");
  if (guiState.focused < 0 || guiState.focused > guiState.objectCount) fuzzing::Fail("focus outside the table");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The fuzzer finds its folders by relative paths: its working directory
  // comes back at the end of the run.
  const std::filesystem::path previous = std::filesystem::current_path();
  StartOnce();
  std::filesystem::current_path(fuzzing::ScratchRoot());
  ForgetInput();
  BuildScreen();
  screenObjects = guiState.objectCount;
  for (size_t i = 0; i + 2 < size; i += 3) Act(data[i], data[i + 1], data[i + 2]);
  for (int pass = 0; pass < 20 || headless::PendingInput() > 0; ++pass) {
    if (pass > 2000) fuzzing::Fail("the input is never taken");
    Pass();
  }
  CheckValues();
  std::filesystem::current_path(previous);
  return 0;
}
