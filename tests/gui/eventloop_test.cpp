// The event pass driven by injected pointer moves, clicks and keys on the
// headless window: values, focus, message boxes and pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "EventLoopTest.h"
#include "words.h"

namespace {

using guitest::EventLoopTest;
using guitest::FixtureColour;

// A button's top edge at (x1 + 1, y1) reads white when raised and black when sunken.
const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kWhite = RGB(255, 255, 255);

// A full repaint of background and objects, which tests run before injecting any input.
void DrawScreen() {
  PaintBackground(0);
  DrawAllObjects();
}

TEST_F(EventLoopTest, CommandButtonIsPressedForAMomentThenActivated) {
  // The last two coordinates are zero; the test reads the button's real box back through ObjectX1,
  // ObjectY1 and the centre helpers.
  CreateObject("exit", "buttonc", "Quit", "", "", "", 40, 40, 0, 0);
  DrawScreen();
  const int x1 = ObjectX1("exit"), y1 = ObjectY1("exit");
  MoveTo(CentreX("exit"), CentreY("exit"));
  EXPECT_EQ(Value("exit"), "1");
  // Hovering changes how the button looks but leaves its value at "1".
  EXPECT_EQ(Pixel(x1 + 1, y1), kWhite) << "the hover look is raised";

  // What the window shows while the press lasts, and how long it lasts.
  std::string valueDuring;
  COLORREF edgeDuring = CLR_INVALID;
  const DWORD before = TickCount();
  // The callback runs when the headless clock reaches 50 ticks past now, inside the pass below, so
  // it samples the value and edge halfway through the 100 ms press.
  headless::AtClock(before + 50, [&] {
    valueDuring = Value("exit");
    edgeDuring = Pixel(x1 + 1, y1);
  });
  headless::Click(1);
  RunEventPass();  // the pointer rests: the pass takes the press and clicks
  EXPECT_GE(TickCount() - before, 100u) << "the pressed look stays 100 ms";
  EXPECT_EQ(valueDuring, "3");
  EXPECT_EQ(edgeDuring, kBlack) << "sunken while pressed";
  EXPECT_EQ(Value("exit"), "4");
  EXPECT_EQ(Pixel(x1 + 1, y1), kWhite) << "raised again when activated";
  EXPECT_TRUE(ExitRequested());
  EXPECT_EQ(LastActivatedName(), "exit");
  EXPECT_EQ(FocusedName(), "exit");

  headless::Click(1);
  // A click on a button whose value is already "4" keeps that value.
  Settle();
  EXPECT_EQ(Value("exit"), "4") << "a second click leaves it activated";
}

// A window left alone wakes less often: after a second without the pointer
// moving, a pass waits up to 50 ms for input instead of sleeping 10 ms. A
// click then ends the wait and is answered by that very pass.
TEST_F(EventLoopTest, AWindowLongAtRestPassesLessOftenAndStillAnswersAClick) {
  CreateObject("exit", "buttonc", "Quit", "", "", "", 40, 40, 0, 0);
  DrawScreen();
  MoveTo(CentreX("exit"), CentreY("exit"));
  const DWORD still = TickCount();
  RunEventPass();
  // The first pass after the pointer stops takes exactly 10 ticks; the loop then runs passes until
  // 1000 ticks have passed since then.
  EXPECT_EQ(TickCount() - still, 10u) << "a window just left pauses as before";
  while (TickCount() - still < 1000) RunEventPass();

  DWORD before = TickCount();
  RunEventPass();
  EXPECT_EQ(TickCount() - before, 50u) << "a window long at rest waits for input for 50 ms";

  before = TickCount();
  headless::Click(1);
  RunEventPass();
  // The bound of 150 allows the 100 ms pressed look plus part of a wait, but not a whole 50 ms
  // wait followed by the press.
  EXPECT_LT(TickCount() - before, 50u + 100u) << "the click ends the wait; the pressed look takes 100 ms";
  EXPECT_EQ(Value("exit"), "4");
  EXPECT_TRUE(ExitRequested());
}

TEST_F(EventLoopTest, TogglingObjectsFlipBetweenTheirTwoValues) {
  struct Case {
    const char* type;
    const char* value;
    const char* afterOne;
  };
  // Check boxes, buttons and the two-picture button go from 1 to 3, layers and icons from 1 to 4,
  // and a second click brings each of them back to 1.
  const Case cases[] = {
      {"checkbox", "1", "3"}, {"checkboxl", "1", "3"}, {"button", "1", "3"}, {"buttonl", "1", "3"},
      {"buttonvps", "tw", "3"}, {"layer", "1", "4"}, {"icon", "Files(btns1)", "4"},
  };
  for (const Case& c : cases) {
    // Flag 0 clears the objects but keeps the loaded pictures for the next case.
    ResetGui(0);
    CreateObject("it", c.type, c.value, "", "", "", 60, 60, 100, 90);
    DrawScreen();
    ClickOn("it");
    EXPECT_EQ(Value("it"), c.afterOne) << c.type;
    // The pointer leaves between the two clicks, so each click starts from outside the object.
    MoveTo(5, 5);
    ClickOn("it");
    EXPECT_EQ(Value("it"), "1") << c.type << " after the second click";
    MoveTo(5, 5);
  }
}

TEST_F(EventLoopTest, CheckBoxShowsItsValueAndHoverLook) {
  CreateObject("box", "checkbox", "1", "", "", "", 60, 60, 0, 0);
  DrawScreen();
  // (62, 62) lies inside the 12 × 12 check-box picture drawn at (60, 60), so its colour shows
  // which of chks1, chks2 and chks3 is on screen.
  EXPECT_EQ(Pixel(62, 62), FixtureColour("chks1"));
  MoveTo(64, 64);
  EXPECT_EQ(Pixel(62, 62), FixtureColour("chks2")) << "hover look";
  headless::Click(1);
  Settle();
  EXPECT_EQ(Value("box"), "3");
  EXPECT_EQ(Pixel(62, 62), FixtureColour("chks3"));
  MoveTo(5, 5);
  EXPECT_EQ(Pixel(62, 62), FixtureColour("chks3")) << "a checked box has no hover look to take away";
}

TEST_F(EventLoopTest, ClickOnEmptySpaceReachesNoObject) {
  CreateObject("ok", "buttonc", "OK", "", "", "", 40, 40, 0, 0);
  DrawScreen();
  MoveTo(200, 200);
  headless::Click(1);
  RunEventPass();  // the press is taken while the pointer rests on empty space
  // The press happens over empty space and the release over the button; the button must stay at
  // "1" with nothing activated.
  headless::MovePointer(CentreX("ok"), CentreY("ok"));
  Settle();
  EXPECT_EQ(Value("ok"), "1");
  EXPECT_EQ(LastActivatedName(), "");
  // Dot reads red over an object and green over empty space.
  EXPECT_EQ(Dot(), RGB(255, 0, 0)) << "over an object";
  MoveTo(200, 200);
  EXPECT_EQ(Dot(), RGB(0, 255, 0)) << "over nothing";
}

TEST_F(EventLoopTest, FunctionKeysWaitForAPassWithoutMovement) {
  CreateObject("a", "buttonc", "A", "", "", "", 10, 10, 0, 0);
  CreateObject("b", "buttonc", "B", "", "", "", 10, 50, 0, 0);
  DrawScreen();
  MoveTo(200, 200);
  // MovePointer only queues the movement, so the next pass sees both the move and the Tab; it
  // handles the move, and the key waits for the pass run by Settle.
  headless::MovePointer(201, 200);
  headless::PressKey(VK_TAB);
  RunEventPass();
  EXPECT_EQ(FocusedName(), "a") << "the pass in which the pointer moved reads no key";
  Settle();
  EXPECT_EQ(FocusedName(), "b");
}

TEST_F(EventLoopTest, TabSkipsLabelsAndWindows) {
  CreateObject("frame", "window", "Title", "", "", "", 10, 10, 200, 120);
  CreateObject("caption", "label", "Name", "frame", "", "", 20, 40, 0, 0);
  CreateObject("note", "comment", "Note", "frame", "", "", 20, 60, 0, 0);
  DrawScreen();
  // Focus starts on the window, and Tab finds nothing else that may take it: labels and comments
  // are passed over.
  const std::int32_t before = guiState.focused;
  Press(VK_TAB);
  EXPECT_EQ(guiState.focused, before);
  EXPECT_EQ(FocusedName(), "frame");
}

TEST_F(EventLoopTest, TabMovesTheFocusFrameToTheNextButton) {
  CreateObject("caption", "label", "Name", "", "", "", 20, 20, 0, 0);
  CreateObject("one", "buttonc", "One", "", "", "", 20, 60, 0, 0);
  CreateObject("two", "buttonc", "Two", "", "", "", 120, 60, 0, 0);
  DrawScreen();
  Press(VK_TAB);
  EXPECT_EQ(FocusedName(), "one");
  Press(VK_TAB);
  EXPECT_EQ(FocusedName(), "two");
  // RGB(255, 255, 50) is the colour of the dotted focus frame, sampled on an odd column of its top
  // edge.
  EXPECT_EQ(Pixel(ObjectX1("two") + 1, ObjectY1("two")), RGB(255, 255, 50))
      << "the dotted frame lies on odd columns of the top edge";
  Press(VK_TAB);
  EXPECT_EQ(FocusedName(), "one") << "round again, past the label";
}

// The tool's screen: its frame drawn and taken out of the table, then its
// buttons. Tab goes round the buttons, never to the emptied slot.
TEST_F(EventLoopTest, TabGoesRoundTheToolsButtonsOnly) {
  CreateObject("backwindow", "window", "VorelPack Tool ", "", "", "", 1, 1, ScreenWidth(), ScreenHeight());
  DrawScreen();
  // The frame is deleted after it has been drawn, leaving an empty slot before the buttons created
  // next.
  DeleteObject("backwindow", "NAME");
  for (const char* name : {"associate", "about", "exit"}) CreateObject(name, "buttonc", name, "no", "", "", -1, 100, -1, 0);
  DrawScreen();
  std::vector<std::string> visited;
  // Six presses go round the three buttons twice, so both the wrap-around and the skipping of the
  // empty slot are checked.
  for (int i = 0; i < 6; ++i) {
    Press(VK_TAB);
    visited.push_back(FocusedName());
  }
  EXPECT_EQ(visited, (std::vector<std::string>{"associate", "about", "exit", "associate", "about", "exit"}));
}

TEST_F(EventLoopTest, SpaceAndEnterClickTheFocusedButtonWhereverThePointerIs) {
  CreateObject("ok", "buttonc", "OK", "", "", "", 40, 40, 0, 0);
  CreateObject("box", "checkbox", "1", "", "", "", 150, 40, 0, 0);
  DrawScreen();
  // Focus starts on the first button, so Space activates ok even though the pointer is far away at
  // (250, 200) and never moves.
  MoveTo(250, 200);
  Press(VK_SPACE);
  EXPECT_EQ(Value("ok"), "4");
  EXPECT_EQ(LastActivatedName(), "ok");
  Press(VK_TAB);
  Press(VK_RETURN);
  EXPECT_EQ(Value("box"), "3");
  EXPECT_EQ(PointerX(), 250);
  EXPECT_EQ(PointerY(), 200);
}

TEST_F(EventLoopTest, F1SwitchesTheKeyboardLayoutAndItsIndicator) {
  SetKeyboardLayout("english");
  DrawScreen();
  MoveTo(5, 5);
  // With the 320 × 250 window this is (281, 231): one pixel inside the 20 × 12 flag picture at the
  // bottom-right corner.
  const int x = ScreenWidth() - 40 + 1, y = ScreenHeight() - 20 + 1;
  EXPECT_EQ(Pixel(x, y), FixtureColour("uk"));
  Press(VK_F1);
  EXPECT_EQ(UpperWord(KeyboardLayout()), "GREEK");
  EXPECT_EQ(Pixel(x, y), FixtureColour("gr"));
  Press(VK_F1);
  EXPECT_EQ(UpperWord(KeyboardLayout()), "ENGLISH");
  EXPECT_EQ(Pixel(x, y), FixtureColour("uk"));
}

TEST_F(EventLoopTest, F2FlipsTheTextModeAndSaysSo) {
  MoveTo(5, 5);
  Press(VK_F2);
  // The text mode starts advanced; each F2 flips it and shows a box announcing the new mode.
  EXPECT_FALSE(guiState.advancedTextMode);
  Press(VK_F2);
  EXPECT_TRUE(guiState.advancedTextMode);
  ASSERT_EQ(headless::MessageBoxes().size(), 2u);
  EXPECT_EQ(Boxes()[0], "VorelGUI|Keyboard field text set to basic mode");
  EXPECT_EQ(Boxes()[1], "VorelGUI|Keyboard field text set to advanced mode");
  EXPECT_EQ(headless::MessageBoxes()[0].flags, static_cast<unsigned>(MB_OK));
}

TEST_F(EventLoopTest, F5RedrawsEveryObjectWithTheArrow) {
  CreateObject("ok", "buttonc", "OK", "", "", "", 40, 40, 0, 0);
  MoveTo(5, 5);
  // (41, 40) lies on the button's top edge: black before anything is drawn, white once F5 has
  // redrawn it.
  EXPECT_EQ(Pixel(41, 40), kBlack) << "nothing drawn yet";
  Press(VK_F5);
  EXPECT_EQ(Pixel(41, 40), kWhite);
  EXPECT_TRUE(headless::CurrentCursor().arrow);
}

TEST_F(EventLoopTest, F12AnsweredNoChangesNothing) {
  CreateObject("ok", "buttonc", "OK", "", "", "", 40, 40, 0, 0);
  MoveTo(5, 5);
  // The queued answer is given to the next box shown, here the question F12 asks.
  headless::AnswerMessageBox(IDNO);
  Press(VK_F12);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0],
            "Closing VorelGUI application|Are you sure you want to close this application ?\n"
            "Any unsaved progress will be lost..");
  EXPECT_EQ(headless::MessageBoxes()[0].flags, static_cast<unsigned>(MB_YESNO | MB_ICONWARNING));
  EXPECT_TRUE(headless::WindowExists());
  EXPECT_EQ(Value("ok"), "1");
  EXPECT_EQ(Pixel(41, 40), kWhite) << "the objects were redrawn before the question";
}

TEST_F(EventLoopTest, F12AnsweredYesEndsTheProgramWithStatusZero) {
  // In this style gtest starts the test afresh in a child process. If the question did not end the
  // program, std::_Exit(7) ends the child with status 7, which fails ExitedWithCode(0).
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  MoveTo(5, 5);
  EXPECT_EXIT(
      {
        headless::AnswerMessageBox(IDYES);
        headless::PressKey(VK_F12);
        Settle();
        std::_Exit(7);  // not reached when the question ends the program
      },
      testing::ExitedWithCode(0), "");
}

TEST_F(EventLoopTest, ShortcutsOffIgnoreFunctionKeys) {
  MoveTo(5, 5);
  // With shortcuts at 0, F2 neither flips the mode nor shows a box.
  guiState.shortcutsEnabled = 0;
  Press(VK_F2);
  EXPECT_TRUE(guiState.advancedTextMode);
  EXPECT_TRUE(headless::MessageBoxes().empty());
}

TEST_F(EventLoopTest, ClickedWindowsBecomeActiveWithTheDotColours) {
  CreateObject("left", "window", "Left", "", "", "", 10, 10, 150, 110);
  CreateObject("right", "window", "Right", "", "", "", 165, 10, 305, 110);
  DrawScreen();
  // An active frame uses the upleft picture and an inactive one up2left; (11, 11) lies just inside
  // each frame's top-left corner.
  const COLORREF active = FixtureColour("upleft"), inactive = FixtureColour("up2left");
  EXPECT_EQ(Pixel(11, 11), inactive);
  EXPECT_EQ(Pixel(166, 11), inactive);

  ClickAt(60, 70);
  // Dot shows one colour for the first window activated and another for a later one; clicking the
  // window that is already active shows only the move's red.
  EXPECT_EQ(Dot(), RGB(255, 57, 240)) << "the first active window";
  EXPECT_EQ(Pixel(11, 11), active);
  // EXTRA2 is 1 for the active window and 0 for the others.
  EXPECT_EQ(Object("left").numbers[field::EXTRA2], 1);
  EXPECT_EQ(FocusedName(), "left");

  ClickAt(230, 70);
  EXPECT_EQ(Dot(), RGB(252, 255, 39)) << "another window";
  EXPECT_EQ(Pixel(11, 11), inactive);
  EXPECT_EQ(Pixel(166, 11), active);
  EXPECT_EQ(Object("left").numbers[field::EXTRA2], 0);
  EXPECT_EQ(Object("right").numbers[field::EXTRA2], 1);
  EXPECT_EQ(guiState.previouslyActiveWindowName, "left");
  EXPECT_EQ(LastActivatedName(), "right");

  // Painting the dot black first means the colour read next comes from this click alone.
  DrawActivityDot(kBlack);
  ClickAt(231, 70);
  EXPECT_EQ(Dot(), RGB(255, 0, 0)) << "the active window again: no activation dot, only the move's";
}

TEST_F(EventLoopTest, WindowExitPictureRequestsExit) {
  CreateObject("frame", "window", "Title", "", "", "", 10, 10, 200, 120);
  DrawScreen();
  // wnd_exit is the frame's exit picture, created as its own object along with the frame.
  ClickOn("wnd_exit");
  EXPECT_EQ(Value("wnd_exit"), "4");
  EXPECT_TRUE(ExitRequested());
}

TEST_F(EventLoopTest, LeavingAButtonTakesItsHoverLookAway) {
  CreateObject("ok", "buttonc", "OK", "", "", "", 40, 40, 0, 0);
  DrawScreen();
  // A point inside the button, sampled before any hover, is the reference for its normal look.
  const int x = ObjectX1("ok") + 10, y = ObjectY1("ok") + 5;
  const COLORREF normal = Pixel(x, y);
  MoveTo(CentreX("ok"), CentreY("ok"));
  EXPECT_EQ(HoveredName(), "ok");
  MoveTo(250, 200);
  EXPECT_EQ(HoveredName(), "");
  EXPECT_EQ(Pixel(x, y), normal);
  EXPECT_EQ(guiState.previouslyHovered, 0);
}

TEST_F(EventLoopTest, ObjectCursorIsShownOverTheObject) {
  CreateObject("ok", "buttonc", "OK", "", "", "", 40, 40, 0, 0);
  DrawScreen();
  MoveTo(CentreX("ok"), CentreY("ok"));
  // The cursor file becomes SELECT over an object and goes back to ARROW over empty space.
  EXPECT_EQ(guiState.currentCursorFile, CursorFile("SELECT"));
  MoveTo(250, 200);
  EXPECT_EQ(guiState.currentCursorFile, CursorFile("ARROW"));
}

// A screen at rest is neither drawn nor shown again, even with the pointer
// on a window after leaving one of its buttons.
TEST_F(EventLoopTest, PassesAtRestDrawNothing) {
  CreateObject("frame", "window", "Title", "", "", "", 10, 10, 300, 200);
  CreateObject("ok", "buttonc", "OK", "frame", "", "", 40, 60, 0, 0);
  DrawScreen();
  MoveTo(CentreX("ok"), CentreY("ok"));
  MoveTo(200, 150);
  // PresentCount counts the frames shown; 300 passes with nothing changing must add none.
  const int shown = headless::PresentCount();
  EXPECT_GT(shown, 0);
  Passes(300);
  EXPECT_EQ(headless::PresentCount(), shown);
}

// The bounding box of the window's pixels of one colour (a picture of the
// fixture skin is one plain rectangle); empty when none shows.
RECT Shown(COLORREF colour) {
  // The box starts inverted, left at the width and right at 0, so any match pulls it into place;
  // with no match left stays greater than right, the empty result the callers test with left <
  // right.
  RECT box{ScreenWidth(), ScreenHeight(), 0, 0};
  for (int y = 0; y < ScreenHeight(); ++y) {
    for (int x = 0; x < ScreenWidth(); ++x) {
      if (GetPixelColor(x, y) != colour) continue;
      box = {std::min<LONG>(box.left, x), std::min<LONG>(box.top, y), std::max<LONG>(box.right, x + 1),
             std::max<LONG>(box.bottom, y + 1)};
    }
  }
  return box;
}

// Sends WM_NCHITTEST for the point, packing x and y into lParam, and returns the part code the
// window reports.
LRESULT PartAt(int x, int y) { return SendMessageA(WindowHandle(), WM_NCHITTEST, 0, MAKELPARAM(x, y)); }

// A frame round the whole window, as the tool draws it, is the window's
// own title bar to the desktop: its title names the window there, the
// window system moves the window by its caption (a press there reaches no
// object), the minimise picture minimises the window, and the exit picture
// stays the program's (its close layer).
// A frame inside the window is only an object.
TEST_F(EventLoopTest, AFrameRoundTheWholeWindowIsTheWindowsTitleBar) {
  CreateObject("inner", "window", "Inner", "", "", "", 10, 10, 200, 120);
  DrawScreen();
  const RECT innerMinimize = Shown(FixtureColour("btnminimize"));
  ASSERT_LT(innerMinimize.left, innerMinimize.right);
  // For a frame inside the window, both its minimise picture and its top band count as the client
  // area.
  EXPECT_EQ(PartAt(innerMinimize.left, innerMinimize.top), HTCLIENT);
  EXPECT_EQ(PartAt(30, 12), HTCLIENT);
  EXPECT_NE(headless::WindowTitle(), "Inner") << "a frame inside the window does not name it";

  ResetGui(0);
  CreateObject("backwindow", "window", "VorelPack Tool ", "", "", "", 1, 1, ScreenWidth(), ScreenHeight());
  CreateObject("ok", "buttonc", "OK", "", "", "", 40, 60, 0, 0);
  DrawScreen();
  // The trailing space of the object's title does not appear in the window title.
  DeleteObject("backwindow", "NAME");
  EXPECT_EQ(headless::WindowTitle(), "VorelPack Tool") << "the window list shows the drawn title";
  const RECT minimize = Shown(FixtureColour("btnminimize"));
  const RECT exit = Shown(FixtureColour("btnexit"));
  const RECT title = Shown(FixtureColour("up2middle"));  // an inactive frame
  ASSERT_LT(minimize.left, minimize.right);
  ASSERT_LT(exit.left, exit.right);
  ASSERT_LT(title.left, title.right);
  struct Case {
    int x, y;
    LRESULT part;
  };
  // The caption covers the title band from its top row to its bottom row, and the minimise part
  // covers exactly its picture. One pixel to its right, the exit picture, the area below the band
  // and the button all stay client, so the program handles them.
  const Case cases[] = {
      {title.left + 2, title.top, HTCAPTION},          {title.left + 2, title.bottom - 1, HTCAPTION},
      {minimize.left, minimize.top, HTMINBUTTON},      {minimize.right - 1, minimize.bottom - 1, HTMINBUTTON},
      {minimize.right + 1, minimize.top, HTCLIENT},    {exit.left + 1, exit.top + 1, HTCLIENT},
      {title.left + 2, title.bottom + 2, HTCLIENT},    {CentreX("ok"), CentreY("ok"), HTCLIENT},
  };
  for (const Case& c : cases) EXPECT_EQ(PartAt(c.x, c.y), c.part) << "at (" << c.x << ", " << c.y << ")";

  // A press and release on the caption: the window system's, not the program's.
  ClickAt(title.left + 2, title.top + 2);
  // No mouse event reaches the program from a press on the caption.
  EXPECT_EQ(windowState.mouseSlots[0], NO_EVENT);
  EXPECT_FALSE(IsIconic(WindowHandle()));

  ClickAt((minimize.left + minimize.right) / 2, (minimize.top + minimize.bottom) / 2);
  EXPECT_TRUE(IsIconic(WindowHandle()));
  EXPECT_TRUE(headless::WindowIconic());
  EXPECT_FALSE(ExitRequested());
  // The window is restored and passes run until the window is no longer minimised.
  headless::RestoreWindow();
  Settle();
  EXPECT_FALSE(IsIconic(WindowHandle()));

  ClickAt((exit.left + exit.right) / 2, (exit.top + exit.bottom) / 2);
  EXPECT_TRUE(ExitRequested()) << "the exit picture closes the tool as before";

  ResetGui(0);
  // After a reset, the point that was caption is client again until a frame is drawn round the
  // whole window.
  EXPECT_EQ(PartAt(title.left + 2, title.top + 2), HTCLIENT) << "a new screen has no title bar until it draws one";
}

TEST_F(EventLoopTest, IdlePassSleepsSettingFour) {
  MoveTo(5, 5);
  for (const std::int32_t pause : {10, 4, 0}) {
    // Each pass takes exactly as many ticks as setting 4 holds, 0 included.
    SetGuiSetting(4, pause);
    const DWORD before = TickCount();
    RunEventPass();
    EXPECT_EQ(TickCount() - before, static_cast<DWORD>(pause));
  }
}

TEST_F(EventLoopTest, ResetGuiEmptiesTheScreen) {
  CreateObject("ok", "buttonc", "OK", "", "", "", 40, 40, 0, 0);
  CreateObject("frame", "window", "Title", "", "", "", 10, 10, 200, 120);
  DrawScreen();
  ClickAt(150, 100);
  SetTextBoxAdvance(1);
  guiState.shortcutsEnabled = 0;
  SetLabelColour(RGB(1, 2, 3), "label");
  const std::int32_t base = guiState.hitMapBase;
  ResetGui(0);
  EXPECT_EQ(guiState.objectCount, 0);
  EXPECT_EQ(ObjectAt(50, 50), 0) << "cells of the old screen read as empty";
  // Rather than clearing the map, the reset raises the generation base by MAX_OBJECTS, so cells
  // painted under the old base read as empty.
  EXPECT_EQ(guiState.hitMapBase, base + MAX_OBJECTS);
  EXPECT_EQ(guiState.objects[1].texts[field::NAME], "");
  EXPECT_EQ(guiState.focused, 0);
  EXPECT_EQ(guiState.textBoxAdvance, 0);
  EXPECT_EQ(guiState.shortcutsEnabled, 1);
  EXPECT_EQ(guiState.activeWindowName, "");
  EXPECT_EQ(LastActivatedName(), "");
  EXPECT_EQ(GuiColour(colour::LABEL), kWhite);
  EXPECT_EQ(PointerX(), 0);
  EXPECT_EQ(FindObject("ok"), -1);
  EXPECT_GT(ImageCount(), 0) << "flag 0 keeps the pictures";
  ResetGui(1);
  EXPECT_EQ(ImageCount(), 0) << "flag 1 empties the store";
}

TEST_F(EventLoopTest, HitMapGenerationsStartAgainOnAClearedMap) {
  CreateObject("ok", "buttonc", "OK", "", "", "", 40, 40, 0, 0);
  // From a base of 65535 the reset goes back to 0, and ObjectAt still reads empty, so the map
  // itself was cleared.
  guiState.hitMapBase = 65535;
  PaintHitMap(1);
  ResetGui(0);
  EXPECT_EQ(guiState.hitMapBase, 0);
  EXPECT_EQ(ObjectAt(50, 50), 0) << "no cell of an earlier screen reads as an object";
}

TEST_F(EventLoopTest, ActivateByKeyIgnoresUnknownNames) {
  CreateObject("ok", "buttonc", "OK", "", "", "", 40, 40, 0, 0);
  MoveTo(250, 200);
  // Empty and unknown names leave keyActivation at 0, while "OK" finds the button named ok and
  // hovers it for the next pass.
  ActivateByKey("");
  ActivateByKey("missing");
  EXPECT_EQ(guiState.keyActivation, 0);
  ActivateByKey("OK");
  EXPECT_EQ(HoveredName(), "ok");
  RunEventPass();
  EXPECT_EQ(Value("ok"), "4");
  ForgetHover();
  EXPECT_EQ(HoveredName(), "");
}

TEST_F(EventLoopTest, PressedButtonNamesTheButtonThatWentDown) {
  MoveTo(5, 5);
  struct Case {
    int button;
    std::int32_t expected;
  };
  // Each button is pressed on its own after ResetMouseButtons; the first read returns its number
  // and the second returns 0 because reading takes it.
  for (const Case c : {Case{1, 1}, Case{2, 2}, Case{3, 3}}) {
    ResetMouseButtons();
    headless::PressButton(c.button);
    PumpMessages(1);
    EXPECT_EQ(PressedButton(), c.expected) << "button " << c.button;
    EXPECT_EQ(PressedButton(), 0) << "taken";
    headless::ReleaseButton(c.button);
    PumpMessages(1);
  }
}

TEST_F(EventLoopTest, ClickedTextBoxesAreEditedInEitherMode) {
  for (const bool advanced : {true, false}) {
    ResetGui(0);
    guiState.advancedTextMode = advanced;
    CreateObject("name", "textbox", "x", "", "", "", 20, 20, 200, 0);
    CreateObject("secret", "textbox-password", "", "", "", "", 20, 60, 200, 0);
    DrawScreen();
    // The virtual keys 'A' and 'B' arrive as lower-case letters, giving "xab".
    TypeInto("name", {'A', 'B'});
    EXPECT_EQ(Value("name"), "xab") << "advanced " << advanced;
    EXPECT_EQ(FocusedName(), "name");
    EXPECT_EQ(LastActivatedName(), "name");
    TypeInto("secret", {'P', 'W'});
    EXPECT_EQ(Value("secret"), "pw") << "advanced " << advanced;
    // (25, 65) lies inside the password box drawn at (20, 60), and it still shows the plain inner
    // colour.
    EXPECT_EQ(Pixel(24 + 1, 64 + 1), GuiColour(colour::TEXTBOX_IN)) << "no letters shown in the password box";
  }
}

TEST_F(EventLoopTest, TextBoxAdvanceMovesThePointerToTheNextTextBox) {
  struct Case {
    bool twoBoxes;
    bool advance;
    int expectedX, expectedY;
    const char* hovered;
  };
  // The editor nudges the pointer one pixel right as it starts.
  const Case cases[] = {
      {false, true, 21, 21, "first"},
      {true, true, 21, 101, "second"},
      {true, false, 31, 25, "first"},
  };
  // With one box and advance on, the pointer stays at the first box (21, 21). With two boxes it
  // moves to the second (21, 101). With advance 7 it ends at (31, 25), still over the first box.
  for (const Case& c : cases) {
    ResetGui(0);
    CreateObject("first", "textbox", "", "", "", "", 20, 20, 200, 0);
    CreateObject("ok", "buttonc", "OK", "", "", "", 220, 20, 0, 0);
    CreateObject("caption", "label", "Name", "", "", "", 20, 60, 0, 0);
    if (c.twoBoxes) CreateObject("second", "textbox", "", "", "", "", 20, 100, 200, 0);
    SetTextBoxAdvance(c.advance ? 1 : 7);
    DrawScreen();
    TypeInto("first", {'A'});
    EXPECT_EQ(Value("first"), "a");
    EXPECT_EQ(MouseX(), c.expectedX) << c.twoBoxes << c.advance;
    EXPECT_EQ(MouseY(), c.expectedY) << c.twoBoxes << c.advance;
    EXPECT_EQ(HoveredName(), c.hovered);
  }
}

TEST_F(EventLoopTest, SystemScreenSaverSwitches) {
  BOOL screenSaver = TRUE, powerOff = TRUE;
  // Each switch sets both system flags together, and they are read back through
  // SystemParametersInfoA.
  DisableSystemScreenSaver();
  SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &screenSaver, 0);
  SystemParametersInfoA(SPI_GETPOWEROFFACTIVE, 0, &powerOff, 0);
  EXPECT_FALSE(screenSaver);
  EXPECT_FALSE(powerOff);
  EnableSystemScreenSaver();
  SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &screenSaver, 0);
  SystemParametersInfoA(SPI_GETPOWEROFFACTIVE, 0, &powerOff, 0);
  EXPECT_TRUE(screenSaver);
  EXPECT_TRUE(powerOff);
}

}  // namespace
