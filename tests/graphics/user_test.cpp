// USER on the headless backend: the window, its messages, input, painting
// state, cursors, message boxes and presentation.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "TempDir.h"
#include "testapi.h"
#include "windows.h"

namespace {

// One record per call of Recorder: the message and both parameters exactly as they arrived, so
// tests can check the order of messages and decode parameters afterwards.
struct Seen {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// Filled by Recorder and emptied by SetUp and by tests just before the step whose messages they
// check, so it holds only the messages of that step.
std::vector<Seen> seen;
// What the window procedure answers to WM_NCHITTEST (screen coordinates);
// null: what DefWindowProc answers.
LRESULT (*partAt)(int x, int y) = nullptr;
// What the window procedure answers to WM_CTLCOLORMSGBOX: null, nothing.
HBRUSH boxBrush = nullptr;

// Records every message first, even those it answers itself, so seen also holds hit tests and
// WM_CTLCOLORMSGBOX.
LRESULT CALLBACK Recorder(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  seen.push_back({message, wParam, lParam});
  if (message == WM_NCHITTEST && partAt != nullptr) return partAt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
  if (message == WM_CTLCOLORMSGBOX && boxBrush != nullptr) {
    // The box takes its text colour from SetTextColor and its button face from SetBkColor on the
    // DC passed in wParam, and its background from the returned brush.
    // AMessageBoxTakesTheFontAndColoursOfItsWindow checks all three.
    SetTextColor(reinterpret_cast<HDC>(wParam), RGB(10, 20, 30));
    SetBkColor(reinterpret_cast<HDC>(wParam), RGB(40, 50, 60));
    return reinterpret_cast<LRESULT>(boxBrush);
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// The message numbers of seen, in arrival order, for comparing whole sequences with EXPECT_EQ.
std::vector<UINT> Messages() {
  std::vector<UINT> messages;
  for (const Seen& s : seen) messages.push_back(s.message);
  return messages;
}

// True if the message came at least once since seen was last cleared.
bool Saw(UINT message) {
  for (const Seen& s : seen) {
    if (s.message == message) return true;
  }
  return false;
}

class UserTest : public testing::Test {
 protected:
  // Reset comes first so each test starts with no window, no registered class and no queued input;
  // the globals are cleared for the same reason.
  void SetUp() override {
    headless::Reset();
    seen.clear();
    partAt = nullptr;
    boxBrush = nullptr;
    WNDCLASSEXA c{};
    c.cbSize = sizeof c;
    c.style = CS_OWNDC;
    c.lpfnWndProc = Recorder;
    c.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    c.lpszClassName = "TestWindow";
    ASSERT_NE(RegisterClassExA(&c), 0);
    // The class is registered as "TestWindow" but created as "testwindow", so the ASSERT below
    // passes only if class names match without regard to case.
    window = CreateWindowExA(0, "testwindow", "Test", WS_POPUP | WS_VISIBLE, 0, 0, 40, 30, nullptr,
                             nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    // DCX_WINDOW gives a DC over the whole 40 × 30 window. With CS_OWNDC the tests can keep this
    // DC and read back the pixels the painting code leaves.
    dc = GetDCEx(window, nullptr, DCX_WINDOW | DCX_VALIDATE);
    ASSERT_NE(dc, nullptr);
    // Clears whatever update region creation left, so tests that peek for WM_PAINT start with none
    // pending.
    ValidateRgn(window, nullptr);
  }
  // Leaves no window or queued input behind for the next test, including after a test that
  // destroyed the window.
  void TearDown() override { headless::Reset(); }

  // Takes every message there is, dispatching each.
  void PumpAll() {
    MSG msg;
    // PM_REMOVE with no filter drains the queue until it is empty. TranslateMessage lets key
    // presses add WM_CHAR before they are dispatched.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }

  HWND window = nullptr;
  HDC dc = nullptr;
};

TEST_F(UserTest, CreatingAVisibleWindowShowsAndActivatesIt) {
  // The fixture already created a window. Resetting and running SetUp again yields a fresh window,
  // and with SetUp's own clear, seen holds that creation's messages in order.
  headless::Reset();
  seen.clear();
  SetUp();
  std::vector<UINT> messages = Messages();
  // Only the first four messages are compared. If fewer arrived, resize pads with zeros and the
  // comparison fails.
  messages.resize(4);
  EXPECT_EQ(messages, (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SHOWWINDOW, WM_ACTIVATE}));
  EXPECT_EQ(seen[2].wParam, static_cast<WPARAM>(TRUE));
  EXPECT_EQ(seen[3].wParam, static_cast<WPARAM>(WA_ACTIVE));
  EXPECT_TRUE(headless::WindowShown());
  EXPECT_EQ(headless::WindowTitle(), "Test");
  EXPECT_EQ(GetActiveWindow(), window);
  EXPECT_EQ(CreateWindowExA(0, "TestWindow", "Second", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr,
                            nullptr),
            nullptr)
      << "one window per process";
}

TEST_F(UserTest, HidingAndShowingSendShowAndActivateMessages) {
  seen.clear();
  // ShowWindow returns the earlier visibility: TRUE when hiding this visible window, FALSE when
  // showing it again below.
  EXPECT_TRUE(ShowWindow(window, SW_HIDE));
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].message, static_cast<UINT>(WM_SHOWWINDOW));
  EXPECT_EQ(seen[0].wParam, 0u);
  EXPECT_EQ(seen[1].message, static_cast<UINT>(WM_ACTIVATE));
  EXPECT_EQ(seen[1].wParam, static_cast<WPARAM>(WA_INACTIVE));
  EXPECT_FALSE(headless::WindowShown());
  seen.clear();
  EXPECT_FALSE(ShowWindow(window, SW_SHOW));
  EXPECT_EQ(Messages(), (std::vector<UINT>{WM_SHOWWINDOW, WM_ACTIVATE}));
  EXPECT_EQ(seen[1].wParam, static_cast<WPARAM>(WA_ACTIVE));
  seen.clear();
  SetActiveWindow(window);  // already active: nothing
  EXPECT_TRUE(seen.empty());
}

TEST_F(UserTest, AnEraseOnUpdatePaintsTheClassBrush) {
  SetPixelV(dc, 3, 4, RGB(255, 0, 0));
  // bErase FALSE: the coming paint is not asked to erase, so the red pixel survives UpdateWindow.
  InvalidateRgn(window, nullptr, FALSE);
  UpdateWindow(window);
  EXPECT_EQ(GetPixel(dc, 3, 4), RGB(255, 0, 0)) << "no erase asked";
  RECT all{0, 0, 40, 30};
  // Without RDW_ERASENOW or RDW_UPDATENOW this only marks the whole window for erasing. The erase
  // with the class's grey brush happens at the next UpdateWindow.
  RedrawWindow(window, &all, nullptr, RDW_ERASE | RDW_INVALIDATE);
  EXPECT_EQ(GetPixel(dc, 3, 4), RGB(255, 0, 0)) << "the erase waits for the paint";
  UpdateWindow(window);
  EXPECT_EQ(GetPixel(dc, 3, 4), RGB(128, 128, 128));
  EXPECT_EQ(GetPixel(dc, 39, 29), RGB(128, 128, 128));
  EXPECT_TRUE(Saw(WM_ERASEBKGND));
}

TEST_F(UserTest, GetMessageDeliversWmPaintWhileTheWindowIsInvalid) {
  MSG msg;
  // SetUp validated the window, so nothing is pending yet.
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
  InvalidateRgn(window, nullptr, FALSE);
  ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_PAINT));
  EXPECT_EQ(msg.hwnd, window);
  DispatchMessageA(&msg);  // DefWindowProc validates
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
  InvalidateRgn(window, nullptr, FALSE);
  // Validating the whole window drops the pending WM_PAINT before it is taken.
  ValidateRect(window, nullptr);
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
}

// A window that draws its own title bar (the top 8 rows of the 40 × 30
// window, a minimise button at its right end) says so through WM_NCHITTEST.
LRESULT DrawnTitleBar(int x, int y) {
  // Takes screen coordinates. Worked cases: (12, 3) gives HTCAPTION, (33, 3) gives HTMINBUTTON,
  // and (12, 7) gives HTCLIENT since row 7 is still above row 8.
  if (x < 0 || y < 0 || x >= 40 || y >= 30) return HTNOWHERE;
  if (y >= 8) return HTCLIENT;
  return x >= 30 ? HTMINBUTTON : HTCAPTION;
}

// Searches from the newest record. An absent message yields all zeros, which no expectation here
// matches as a hit code or command.
Seen Last(UINT message) {
  for (auto it = seen.rbegin(); it != seen.rend(); ++it) {
    if (it->message == message) return *it;
  }
  return {0, 0, 0};
}

// Presses on the drawn title bar are the window's own business (WM_NC...
// messages with the part and screen coordinates, none of the client's); a
// press and a release on its minimise button minimise the window, which
// stays visible as an icon and keeps its pixels until it comes back.
TEST_F(UserTest, ADrawnTitleBarsMinimiseButtonMinimisesTheWindow) {
  partAt = DrawnTitleBar;
  // The window sits at the origin so screen and window coordinates coincide, which is what
  // DrawnTitleBar's bounds assume.
  MoveWindow(window, 0, 0, 40, 30, FALSE);
  SetPixelV(dc, 20, 20, RGB(1, 2, 3));
  headless::MovePointer(12, 3);
  // A press and release at (12, 3), on the caption. The test expects only WM_NC... mouse messages
  // for it.
  headless::Click(1);
  PumpAll();
  EXPECT_FALSE(Saw(WM_LBUTTONDOWN));
  EXPECT_EQ(Last(WM_NCLBUTTONDOWN).wParam, static_cast<WPARAM>(HTCAPTION));
  EXPECT_EQ(GET_X_LPARAM(Last(WM_NCLBUTTONUP).lParam), 12);
  EXPECT_EQ(GET_Y_LPARAM(Last(WM_NCLBUTTONUP).lParam), 3);
  EXPECT_FALSE(IsIconic(window)) << "a click on the caption does nothing of itself";

  // Down on HTMINBUTTON at x 33, up on HTCAPTION at x 20. Minimising needs both halves on the
  // button.
  headless::MovePointer(33, 3);  // down on the button, up off it: nothing
  headless::PressButton(1);
  headless::MovePointer(20, 3);
  headless::ReleaseButton(1);
  PumpAll();
  EXPECT_FALSE(IsIconic(window));

  seen.clear();
  headless::MovePointer(33, 3);
  headless::Click(1);
  PumpAll();
  EXPECT_EQ(Last(WM_NCLBUTTONUP).wParam, static_cast<WPARAM>(HTMINBUTTON));
  EXPECT_EQ(Last(WM_SYSCOMMAND).wParam, static_cast<WPARAM>(SC_MINIMIZE));
  EXPECT_EQ(Last(WM_SIZE).wParam, static_cast<WPARAM>(SIZE_MINIMIZED));
  EXPECT_TRUE(IsIconic(window));
  EXPECT_TRUE(headless::WindowIconic());
  EXPECT_TRUE(headless::WindowShown()) << "an icon, not hidden";
  // Both bits are expected at once: minimised yet still WS_VISIBLE.
  EXPECT_EQ(GetWindowLongA(window, GWL_STYLE) & (WS_MINIMIZE | WS_VISIBLE), static_cast<LONG>(WS_MINIMIZE | WS_VISIBLE));
  EXPECT_EQ(GetActiveWindow(), nullptr);

  seen.clear();
  headless::RestoreWindow();  // the user brings it back from the task bar
  PumpAll();
  EXPECT_FALSE(IsIconic(window));
  EXPECT_EQ(Last(WM_SIZE).wParam, static_cast<WPARAM>(SIZE_RESTORED));
  // The pixel drawn before minimising is still in the DC after the restore.
  EXPECT_EQ(GetPixel(dc, 20, 20), RGB(1, 2, 3));

  ShowWindow(window, SW_MINIMIZE);  // and the program may do the same
  EXPECT_TRUE(headless::WindowIconic());
  ShowWindow(window, SW_RESTORE);
  EXPECT_FALSE(headless::WindowIconic());
  EXPECT_FALSE(IsIconic(window));
}

// A message box looks like the window it belongs to (the one named, or the
// program's one window): the font of its device context, and the colours it
// answers to WM_CTLCOLORMSGBOX. A window that gives neither leaves the box
// its own look.
TEST_F(UserTest, AMessageBoxTakesTheFontAndColoursOfItsWindow) {
  // boxBrush is still null, so Recorder hands WM_CTLCOLORMSGBOX to DefWindowProc, and the box is
  // recorded as not coloured.
  MessageBoxA(nullptr, "Plain", "Box", MB_OK);
  ASSERT_EQ(headless::MessageBoxes().size(), 1u);
  EXPECT_EQ(headless::MessageBoxes()[0].fontFace, "");
  EXPECT_FALSE(headless::MessageBoxes()[0].coloured);
  EXPECT_TRUE(Saw(WM_CTLCOLORMSGBOX)) << "the window was asked";

  LOGFONTA lf{};
  lf.lfHeight = 15;
  lf.lfWeight = FW_BOLD;
  std::strcpy(lf.lfFaceName, "ARIAL");
  HFONT font = CreateFontIndirectA(&lf);
  // The box copies the font selected into the window's DC, so it must be selected before the box
  // is shown.
  HGDIOBJ previous = SelectObject(dc, font);
  boxBrush = CreateSolidBrush(RGB(200, 210, 220));
  // The first pass names the window as owner. The second passes null, and the box must still find
  // the program's one window and look the same.
  for (HWND owner : {window, static_cast<HWND>(nullptr)}) {
    MessageBoxA(owner, "Styled", "Box", MB_YESNO);
    const headless::MessageBoxRecord& box = headless::MessageBoxes().back();
    EXPECT_EQ(box.fontFace, "ARIAL");
    EXPECT_EQ(box.fontHeight, 15);
    EXPECT_TRUE(box.coloured);
    EXPECT_EQ(box.background, RGB(200, 210, 220));
    EXPECT_EQ(box.textColour, RGB(10, 20, 30));
    EXPECT_EQ(box.buttonFace, RGB(40, 50, 60));
  }
  // The old font goes back into the DC first, since a GDI object should not be deleted while
  // selected.
  SelectObject(dc, previous);
  DeleteObject(font);
  DeleteObject(boxBrush);
}

TEST_F(UserTest, PointerInputSendsSetCursorBeforeTheMouseMessage) {
  headless::MovePointer(12, 7);
  headless::PressButton(1);
  // Clearing after the press but before pumping keeps only the messages the pump delivers.
  seen.clear();
  PumpAll();
  // The window is asked what part of it the press is on (its client area)
  // as the press comes in.
  EXPECT_EQ(Messages(), (std::vector<UINT>{WM_NCHITTEST, WM_SETCURSOR, WM_MOUSEMOVE, WM_SETCURSOR, WM_LBUTTONDOWN}));
  EXPECT_EQ(GET_X_LPARAM(seen[0].lParam), 12);
  EXPECT_EQ(GET_Y_LPARAM(seen[0].lParam), 7);
  EXPECT_EQ(reinterpret_cast<HWND>(seen[1].wParam), window);
  // WM_SETCURSOR's lParam holds the hit-test code in its low word and the mouse message that
  // caused it in its high word.
  EXPECT_EQ(LOWORD(seen[1].lParam), HTCLIENT);
  EXPECT_EQ(HIWORD(seen[1].lParam), WM_MOUSEMOVE);
  EXPECT_EQ(GET_X_LPARAM(seen[2].lParam), 12);
  EXPECT_EQ(GET_Y_LPARAM(seen[2].lParam), 7);
  EXPECT_EQ(seen[4].wParam & MK_LBUTTON, static_cast<WPARAM>(MK_LBUTTON));
  // The high bit of GetKeyState means the button is down once its message has been taken.
  EXPECT_TRUE(GetKeyState(VK_LBUTTON) & 0x8000);
  POINT p{};
  GetCursorPos(&p);
  EXPECT_EQ(p.x, 12);
  EXPECT_EQ(p.y, 7);
  headless::ReleaseButton(1);
  PumpAll();
  EXPECT_FALSE(GetKeyState(VK_LBUTTON) & 0x8000);
  // Click presses and releases there. Since the point lies outside the window, the test expects no
  // message at all, not even a hit test.
  headless::MovePointer(100, 100);  // beyond the 40 × 30 window: no message
  headless::Click(1);
  seen.clear();
  PumpAll();
  EXPECT_TRUE(seen.empty());
  GetCursorPos(&p);
  EXPECT_EQ(p.x, 100);
  SetCursorPos(30, 20);  // moving the pointer reports a move
  seen.clear();
  PumpAll();
  // Two messages for the move. The second carries the new x of 30.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(GET_X_LPARAM(seen[1].lParam), 30);
}

// A wait for input lasts its whole time when none comes, also with a message
// queued before it (a caller that leaves one there would never wait again),
// and ends with the answer that input came when it arrives during it (the
// headless backend's wait itself lasts its whole time).
TEST_F(UserTest, MsgWaitForMultipleObjectsEndsWhenInputArrives) {
  // The test clock starts at 1000 ms, so a 50 ms wait ends at 1000 + 50 = 1050, checked below.
  headless::UseTestClock(true, 1000);
  // A message already waiting in the queue does not end the wait early.
  PostMessageA(window, WM_USER, 0, 0);
  EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT), WAIT_TIMEOUT);
  EXPECT_EQ(GetTickCount(), 1050u);

  // The key comes at 1070, 20 ms into the 500 ms wait that starts at 1050, and ends it with
  // WAIT_OBJECT_0.
  headless::AtClock(1070, [] { headless::PressKey('A'); });
  EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 500, QS_ALLINPUT), WAIT_OBJECT_0);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER));
  // The key message comes after the earlier WM_USER, in posting order.
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_KEYDOWN));

  HANDLE handle = nullptr;
  // A count of one with a null handle is expected to fail.
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &handle, FALSE, 50, QS_ALLINPUT), WAIT_FAILED);
}

TEST_F(UserTest, PeekMessageHonoursNoRemoveAndTheWindowFilter) {
  // Button 2 gives WM_RBUTTONDOWN. No pointer move precedes it, so it is the only message queued.
  headless::PressButton(2);
  MSG msg;
  HWND other = reinterpret_cast<HWND>(0x1234);
  // The filter matches no message, so even PM_REMOVE leaves the press queued.
  EXPECT_FALSE(PeekMessageA(&msg, other, 0, 0, PM_REMOVE));
  ASSERT_TRUE(PeekMessageA(&msg, window, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_RBUTTONDOWN));
  EXPECT_FALSE(Saw(WM_SETCURSOR)) << "only taking the message sends WM_SETCURSOR";
  // A range of key messages skips the queued mouse message and leaves it there.
  ASSERT_TRUE(PeekMessageA(&msg, window, WM_KEYDOWN, WM_KEYUP, PM_REMOVE) == FALSE);
  ASSERT_TRUE(PeekMessageA(&msg, window, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_RBUTTONDOWN));
  EXPECT_TRUE(Saw(WM_SETCURSOR));
  EXPECT_FALSE(PeekMessageA(&msg, window, 0, 0, PM_REMOVE));
}

TEST_F(UserTest, KeysArriveAsVirtualKeysAndTranslateToCharacters) {
  headless::PressKey('A');
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_KEYDOWN));
  // The key arrives as the virtual key 'A', uppercase, whatever the character it makes.
  EXPECT_EQ(msg.wParam, static_cast<WPARAM>('A'));
  EXPECT_TRUE(TranslateMessage(&msg));
  // The WM_CHAR posted by TranslateMessage is taken before the WM_KEYUP that PressKey queued.
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_CHAR));
  EXPECT_EQ(msg.wParam, static_cast<WPARAM>('a'));
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_KEYUP));
  EXPECT_EQ(GetKeyState(VK_CAPITAL), 0);

  headless::SetCapsLock(true);
  // Bit 0 of GetKeyState is the toggle. The high bit stays clear since no key is held.
  EXPECT_EQ(GetKeyState(VK_CAPITAL), 1) << "toggled on, not held";
  headless::PressKey('A');
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  TranslateMessage(&msg);
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.wParam, static_cast<WPARAM>('A'));
  PumpAll();
  EXPECT_EQ(GetKeyState(VK_CAPITAL), 1);
  headless::KeyDown(VK_CAPITAL);  // pressing Caps Lock turns it off, held
  PumpAll();
  // GetKeyState returns a signed SHORT. The cast shows the held bit, 0x8000, with the toggle bit
  // now clear.
  EXPECT_EQ(static_cast<unsigned short>(GetKeyState(VK_CAPITAL)), 0x8000u);
  headless::KeyUp(VK_CAPITAL);
  PumpAll();
  EXPECT_EQ(GetKeyState(VK_CAPITAL), 0);
}

TEST_F(UserTest, AltKeysAreSystemKeys) {
  headless::KeyDown(VK_MENU);
  headless::KeyDown('X');
  seen.clear();
  PumpAll();
  // Two system key-downs, one for Alt and one for X, with Alt held.
  EXPECT_EQ(Messages(), (std::vector<UINT>{WM_SYSKEYDOWN, WM_SYSKEYDOWN}));
}

TEST_F(UserTest, AsyncKeyStateSeesKeysBeforeTheirMessagesAreTaken) {
  headless::KeyDown('B');
  // KeyDown only queues the message. GetKeyState follows messages taken, so it still reports the
  // key up.
  EXPECT_EQ(GetKeyState('B') & 0x8000, 0);
  EXPECT_NE(GetAsyncKeyState('B') & 0x8000, 0);
  headless::KeyUp('B');
  EXPECT_EQ(GetAsyncKeyState('B'), 0);
  headless::PressKey('C');
  // Bit 0 of GetAsyncKeyState reports a press since the last call. Reading it clears it, so the
  // second call gives 0.
  EXPECT_EQ(GetAsyncKeyState('C'), 1) << "pressed since the last call";
  EXPECT_EQ(GetAsyncKeyState('C'), 0);
}

TEST_F(UserTest, FocusChangesSendWmActivate) {
  headless::Focus(false);
  headless::Focus(true);
  seen.clear();
  // Both focus changes were queued and come out in order: first the loss, then the gain.
  PumpAll();
  ASSERT_EQ(Messages(), (std::vector<UINT>{WM_ACTIVATE, WM_ACTIVATE}));
  EXPECT_EQ(seen[0].wParam, static_cast<WPARAM>(WA_INACTIVE));
  EXPECT_EQ(seen[1].wParam, static_cast<WPARAM>(WA_ACTIVE));
}

TEST_F(UserTest, ClosingTheWindowSendsWmCloseAndDefWindowProcDestroysIt) {
  headless::CloseWindow();
  seen.clear();
  MSG msg;
  // One peek, without DispatchMessage, is enough. WM_CLOSE reaches the procedure during the peek,
  // and DefWindowProc destroys the window.
  PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);
  EXPECT_EQ(Messages(), (std::vector<UINT>{WM_CLOSE, WM_DESTROY, WM_NCDESTROY}));
  EXPECT_FALSE(IsWindow(window));
  EXPECT_FALSE(headless::WindowExists());
}

TEST_F(UserTest, AltF4AsksToCloseAndDefWindowProcCloses) {
  headless::KeyDown(VK_MENU);
  headless::KeyDown(VK_F4);
  seen.clear();
  PumpAll();
  // One WM_SYSKEYDOWN for Alt and one for F4, then SC_CLOSE, then the same close and destroy
  // sequence as the previous test.
  EXPECT_EQ(Messages(), (std::vector<UINT>{WM_SYSKEYDOWN, WM_SYSKEYDOWN, WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY,
                                           WM_NCDESTROY}));
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen[2].wParam, static_cast<WPARAM>(SC_CLOSE));
  EXPECT_FALSE(IsWindow(window));
}

TEST_F(UserTest, F4WithoutAltClosesNothing) {
  // F4 is pressed and released before Alt is held, and Alt then comes with X. Neither combination
  // is Alt+F4.
  headless::PressKey(VK_F4);
  headless::KeyDown(VK_MENU);
  headless::PressKey('X');
  PumpAll();
  EXPECT_TRUE(IsWindow(window));
  EXPECT_FALSE(Saw(WM_SYSCOMMAND));
}

TEST_F(UserTest, PostQuitMessageEndsGetMessage) {
  PostQuitMessage(7);
  MSG msg;
  // GetMessage returns FALSE for WM_QUIT and carries the exit code 7 in wParam.
  EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 7u);
}

TEST_F(UserTest, MessageBoxesAreAnsweredFromTheQueueAndRecorded) {
  // With no answer queued, the box is expected to return its first button: IDYES for MB_YESNO here
  // and IDABORT for MB_ABORTRETRYIGNORE below.
  EXPECT_EQ(MessageBoxA(nullptr, "Sure?", "Ask", MB_YESNO | MB_ICONQUESTION), IDYES);
  // This answer is used up by the next box only, so the third box falls back to its first button.
  headless::AnswerMessageBox(IDNO);
  EXPECT_EQ(MessageBoxA(nullptr, "Really?", "Ask again", MB_YESNO), IDNO);
  EXPECT_EQ(MessageBoxA(nullptr, "Hm", "Retry", MB_ABORTRETRYIGNORE), IDABORT);
  const auto& boxes = headless::MessageBoxes();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].caption, "Ask");
  EXPECT_EQ(boxes[0].text, "Sure?");
  EXPECT_EQ(boxes[0].flags, MB_YESNO | MB_ICONQUESTION);
  EXPECT_EQ(boxes[1].answer, IDNO);
  EXPECT_EQ(boxes[2].flags, MB_ABORTRETRYIGNORE);
}

TEST_F(UserTest, ABlockingGetMessageWithNoInputLeftEndsTheTest) {
  // The body runs in a child process, which is expected to exit with code 3 and print a message
  // matching "no input left".
  EXPECT_EXIT(
      {
        MSG msg;
        GetMessageA(&msg, nullptr, 0, 0);
      },
      testing::ExitedWithCode(3), "no input left");
}

TEST_F(UserTest, PresentsOnlyChangedFramesAtMostEverySixteenMilliseconds) {
  MSG msg;
  // Sleep(20) lets more than 16 ms pass, so the next peek may present the first frame.
  Sleep(20);
  PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);  // the first frame
  int start = headless::PresentCount();
  PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);
  EXPECT_EQ(headless::PresentCount(), start) << "nothing changed";
  // A thousand changes between two presentations still make only one frame.
  for (int i = 0; i < 1000; ++i) SetPixelV(dc, i % 40, i % 30, RGB(i, 0, 0));
  Sleep(20);  // a program that sleeps gets its frame shown before it sleeps
  EXPECT_EQ(headless::PresentCount(), start + 1);
  SetPixelV(dc, 1, 1, RGB(1, 2, 3));
  // The 20 ms sleep since the last frame allows this change to be presented at once: start + 2.
  PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);
  EXPECT_EQ(headless::PresentCount(), start + 2);
  SetPixelV(dc, 1, 1, RGB(4, 5, 6));
  PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);
  // Both peeks come within 16 ms of the last frame, so the change waits. The next Sleep presents
  // it: start + 3.
  PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);
  EXPECT_EQ(headless::PresentCount(), start + 2) << "too soon after the last frame";
  Sleep(20);
  EXPECT_EQ(headless::PresentCount(), start + 3);
}

// Two bytes, low first. For example, 0x1234 gives 0x34 then 0x12.
std::string Le16(int v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }
using testsupport::Le32;

// An 8 × 8 cursor of 1 bit per pixel with hot spot (3, 2). Colour bits and
// AND mask of row 0 (top): colour 0b11000000 and mask 0b10100000; every
// other row is colour 0 and mask 0xFF (transparent).
std::string CursorFile() {
  // A 40-byte BITMAPINFOHEADER. Height 16 is twice the 8 rows, counting the colour bits and the
  // AND mask, as in .ico and .cur images. Then come 1 plane, 1 bit per pixel, no compression and 2
  // palette entries.
  std::string image = Le32(40) + Le32(8) + Le32(16) + Le16(1) + Le16(1) + Le32(0) + Le32(0) + Le32(0) +
                      Le32(0) + Le32(2) + Le32(0);
  image += Le32(0x000000) + Le32(0xFFFFFF);  // palette: black, white
  std::string colour, mask;
  for (int row = 7; row >= 0; --row) {  // bottom-up
    // Each row is one byte of 8 pixel bits, padded to four bytes. Row 0 is written last because
    // the image is stored bottom-up.
    colour += std::string{static_cast<char>(row == 0 ? 0xC0 : 0x00), 0, 0, 0};
    mask += std::string{static_cast<char>(row == 0 ? 0xA0 : 0xFF), 0, 0, 0};
  }
  image += colour + mask;
  // The file header: reserved 0, type 2 (cursor), one image.
  std::string file = Le16(0) + Le16(2) + Le16(1);
  // The directory entry: 8 × 8, no palette count, the hot spot (3, 2), the image's size, and its
  // offset 22, which is the 6-byte header plus one 16-byte entry.
  file += std::string{8, 8, 0, 0} + Le16(3) + Le16(2) + Le32(static_cast<int>(image.size())) + Le32(22);
  return file + image;
}

// An icon file of two pictures, 8 × 8 and 16 × 16, 32 bits: every pixel of
// the small one opaque red, of the large one half-transparent blue.
std::string IconFile() {
  // Type 1 (icon) with two images.
  std::string file = Le16(0) + Le16(1) + Le16(2);
  std::string images;
  const int sides[2] = {8, 16};
  const std::uint32_t colours[2] = {0xFFFF0000u, 0x800000FFu};
  // The first image starts after the 6-byte header and two 16-byte entries, at 38.
  std::size_t offset = 6 + 2 * 16;
  for (int i = 0; i < 2; ++i) {
    const int side = sides[i];
    // The same header layout as the cursor's, with 32 bits per pixel and no palette.
    std::string image = Le32(40) + Le32(side) + Le32(2 * side) + Le16(1) + Le16(32) + Le32(0) + Le32(0) + Le32(0) +
                        Le32(0) + Le32(0) + Le32(0);
    for (int p = 0; p < side * side; ++p) image += Le32(static_cast<int>(colours[i]));
    // One bit per pixel makes 1 or 2 bytes per row, padded to 4 either way. All zeros leave every
    // pixel visible.
    image += std::string(static_cast<std::size_t>(side) * 4, '\0');  // AND mask rows of 4 bytes
    file += std::string{static_cast<char>(side), static_cast<char>(side), 0, 0} + Le16(1) + Le16(32) +
            Le32(static_cast<int>(image.size())) + Le32(static_cast<int>(offset));
    // The 8 × 8 image takes 40 + 256 + 32 = 328 bytes, so the 16 × 16 one starts at 38 + 328 =
    // 366.
    offset += image.size();
    images += image;
  }
  return file + images;
}

// The window's icon for the desktop comes from an .ico file: its largest
// picture unless another size is asked for; a missing file or a cursor file
// gives none and leaves the icon as it was.
TEST_F(UserTest, AnIconFromAnIcoFileBecomesTheWindowsIconOnTheDesktop) {
  testsupport::TempDir temp;
  testsupport::WriteFile(temp.path() / "two.ico", IconFile());
  testsupport::WriteFile(temp.path() / "hand.cur", CursorFile());
  EXPECT_TRUE(headless::WindowIcon().arrow) << "none of its own at first";
  // The file is loaded by bare name, so this relies on the current directory being the temporary
  // one while temp lives. Size 0 × 0 with LR_DEFAULTSIZE picks the 16 × 16 picture.
  HANDLE large = LoadImageA(nullptr, "two.ico", IMAGE_ICON, 0, 0, LR_LOADFROMFILE | LR_DEFAULTSIZE);
  ASSERT_NE(large, nullptr);
  // There was no big icon before, so the previous one returned is null.
  EXPECT_EQ(SendMessageA(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(large)), 0);
  headless::CursorShape shown = headless::WindowIcon();
  EXPECT_FALSE(shown.arrow);
  EXPECT_EQ(shown.width, 16);
  EXPECT_EQ(shown.height, 16);
  ASSERT_EQ(shown.pixels.size(), 256u);
  EXPECT_EQ(shown.pixels[0], 0x800000FFu) << "colour and alpha as stored";

  HANDLE small = LoadImageA(nullptr, "two.ico", IMAGE_ICON, 8, 8, LR_LOADFROMFILE);
  ASSERT_NE(small, nullptr);
  SendMessageA(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
  EXPECT_EQ(headless::WindowIcon().width, 16) << "the desktop shows the big one";
  // Clearing the big icon returns the handle it replaced and leaves the small one to be shown.
  EXPECT_EQ(SendMessageA(window, WM_SETICON, ICON_BIG, 0), reinterpret_cast<LRESULT>(large));
  EXPECT_EQ(headless::WindowIcon().width, 8) << "without a big one, the small one";
  EXPECT_EQ(headless::WindowIcon().pixels[0], 0xFFFF0000u);

  EXPECT_EQ(LoadImageA(nullptr, "missing.ico", IMAGE_ICON, 0, 0, LR_LOADFROMFILE), nullptr);
  // A cursor file has type 2, and asking for an icon from it fails.
  EXPECT_EQ(LoadImageA(nullptr, "hand.cur", IMAGE_ICON, 0, 0, LR_LOADFROMFILE), nullptr);
  // 70 bytes hold the 38-byte directory and only 32 bytes of the first image's 40-byte header.
  testsupport::WriteFile(temp.path() / "short.ico", IconFile().substr(0, 70));
  EXPECT_EQ(LoadImageA(nullptr, "short.ico", IMAGE_ICON, 0, 0, LR_LOADFROMFILE), nullptr);
}

TEST_F(UserTest, CursorsFromCurFilesKeepSizeHotSpotColoursAndMask) {
  testsupport::TempDir temp;
  testsupport::WriteFile(temp.path() / "hand.cur", CursorFile());
  HCURSOR cursor = LoadCursorFromFileA("hand.cur");
  ASSERT_NE(cursor, nullptr);
  // SetCursor returns the cursor it replaces, null here.
  EXPECT_EQ(SetCursor(cursor), nullptr);
  headless::CursorShape shape = headless::CurrentCursor();
  EXPECT_FALSE(shape.arrow);
  EXPECT_EQ(shape.width, 8);
  EXPECT_EQ(shape.height, 8);
  EXPECT_EQ(shape.hotX, 3);
  EXPECT_EQ(shape.hotY, 2);
  ASSERT_EQ(shape.pixels.size(), 64u);
  // Row 0: the colour bits 11000000 make pixels 0 and 1 white, and the mask 10100000 sets the mask
  // for pixels 0 and 2. That gives black, white, transparent and black for pixels 0 to 3.
  EXPECT_EQ(shape.pixels[0], 0xFF000000u) << "white over a set mask bit inverts: shown black";
  EXPECT_EQ(shape.pixels[1], 0xFFFFFFFFu) << "white, mask clear";
  EXPECT_EQ(shape.pixels[2], 0x00000000u) << "black over a set mask bit: transparent";
  EXPECT_EQ(shape.pixels[3], 0xFF000000u) << "black, mask clear";
  // Pixel 8 starts row 1, which has colour 0 and a full mask, so it is transparent.
  EXPECT_EQ(shape.pixels[8], 0x00000000u);
  EXPECT_EQ(GetCursor(), cursor);
  EXPECT_EQ(LoadCursorFromFileA("missing.cur"), nullptr);
  // 60 bytes hold the 22-byte header and entry and 38 of the 40 header bytes.
  testsupport::WriteFile(temp.path() / "short.cur", CursorFile().substr(0, 60));
  EXPECT_EQ(LoadCursorFromFileA("short.cur"), nullptr);
  SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  EXPECT_TRUE(headless::CurrentCursor().arrow);
  // A null cursor hides the pointer, so the shape has neither the arrow nor any pixels.
  SetCursor(nullptr);
  EXPECT_FALSE(headless::CurrentCursor().arrow);
  EXPECT_TRUE(headless::CurrentCursor().pixels.empty()) << "no cursor at all";
}

TEST_F(UserTest, WindowGeometryTitleAndMetrics) {
  RECT r{};
  GetWindowRect(window, &r);
  EXPECT_EQ(r.right, 40);
  EXPECT_EQ(r.bottom, 30);
  SetPixelV(dc, 2, 2, RGB(9, 9, 9));
  MoveWindow(window, 10, 20, 50, 60, TRUE);
  GetWindowRect(window, &r);
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.top, 20);
  EXPECT_EQ(r.right, 60);
  // MoveWindow takes a width and a height: 10 + 50 = 60 and 20 + 60 = 80.
  EXPECT_EQ(r.bottom, 80);
  GetClientRect(window, &r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.right, 50);
  // A popup with no frame has a client area as large as the window, 50 × 60.
  EXPECT_EQ(r.bottom, 60);
  EXPECT_EQ(GetPixel(dc, 2, 2), RGB(9, 9, 9)) << "pixels that still fit stay";
  // The corner pixel, added by the enlargement, is expected to be black.
  EXPECT_EQ(GetPixel(dc, 49, 59), RGB(0, 0, 0));
  EXPECT_EQ(headless::WindowRect().left, 10);
  SetWindowTextA(window, "Renamed");
  EXPECT_EQ(headless::WindowTitle(), "Renamed");
  headless::SetDisplaySize(800, 600);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 600);
  EXPECT_EQ(GetSystemMetrics(SM_CXBORDER), 1);
  EXPECT_EQ(GetSystemMetrics(SM_CYBORDER), 1);
}

TEST_F(UserTest, TheWindowIsSavedAsPng) {
  testsupport::TempDir temp;
  SetPixelV(dc, 5, 6, RGB(10, 20, 30));
  // Saved by relative name into the temporary directory that temp provides.
  ASSERT_TRUE(headless::SaveWindowPng("window.png"));
  std::vector<std::uint32_t> pixels;
  int width = 0, height = 0;
  ASSERT_TRUE(headless::ReadPng("window.png", &pixels, &width, &height));
  EXPECT_EQ(width, 40);
  EXPECT_EQ(height, 30);
  // The pixels are stored row by row, 40 to a row, so (5, 6) is at 6 × 40 + 5 = 245. RGB(10, 20,
  // 30) reads back as 0x0A141E.
  EXPECT_EQ(pixels[6 * 40 + 5], 0x0A141Eu);  // 0x00RRGGBB
}

}  // namespace
