// The graphics layer on the headless backend: the window's lifetime, the
// pumps and input slots, the back buffer, and the drawing operations.
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <vector>

#include "gdi/gdi.h"
#include "graphics.h"
#include "scene.h"
#include "testapi.h"

namespace {

// Fixture: each test starts from a cleared headless backend and window state with a 320x250 window
// of style code 0 already open, and TearDown clears both again so no window or GDI state reaches
// the next test.
class LayerTest : public testing::Test {
 protected:
  void SetUp() override {
    headless::Reset();
    ResetWindowState();
    // ASSERT stops the test at once if the window could not be opened, since every test below
    // draws into it or reads its state.
    ASSERT_TRUE(OpenMainWindow("VorelPackTool", 320, 250, 0));
  }
  void TearDown() override {
    headless::Reset();
    ResetWindowState();
  }
  // Returns the headless window's pixels; the width and height it reports are not used, so
  // comparisons go by the whole vector.
  static std::vector<std::uint32_t> Pixels() {
    int w = 0, h = 0;
    return headless::WindowPixels(&w, &h);
  }
  static bool AllPixels(COLORREF colour) {
    // Backend pixels are packed as 0x00RRGGBB while a COLORREF keeps red in the low byte, so the
    // colour is repacked before comparing: red (255,0,0) becomes 0xFF0000. An empty pixel vector
    // makes this return true.
    std::uint32_t pixel = (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
    for (std::uint32_t p : Pixels()) {
      if (p != pixel) return false;
    }
    return true;
  }
  // Reads every pixel back through GetPixelColor over the window's own size, so values are already
  // COLORREFs and need no repacking.
  static int CountPixels(COLORREF colour) {
    int count = 0;
    for (int y = 0; y < ScreenHeight(); ++y) {
      for (int x = 0; x < ScreenWidth(); ++x) count += GetPixelColor(x, y) == colour;
    }
    return count;
  }
  const COLORREF red = MakeColor(255, 0, 0);
  const COLORREF black = MakeColor(0, 0, 0);
};

TEST_F(LayerTest, OpenMainWindowPreparesTheWindowForDrawing) {
  EXPECT_EQ(ScreenWidth(), 320);
  EXPECT_EQ(ScreenHeight(), 250);
  EXPECT_EQ(windowState.drawingArea.left, 0);
  EXPECT_EQ(windowState.drawingArea.top, 0);
  // Style code 0 gives a popup window, with WS_VISIBLE present alongside it; the backend window's
  // own style must match the remembered one.
  EXPECT_EQ(static_cast<DWORD>(windowState.style), WS_POPUP | WS_VISIBLE);
  EXPECT_EQ(windowState.extendedStyle, 0);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(WindowHandle(), GWL_STYLE)), WS_POPUP | WS_VISIBLE);
  EXPECT_TRUE(headless::WindowShown());
  EXPECT_EQ(headless::WindowTitle(), "VorelPackTool");
  EXPECT_EQ(ReadBackColor(), black);
  EXPECT_EQ(FontColor(), MakeColor(255, 255, 255));
  EXPECT_EQ(TextBackgroundMode(), TRANSPARENT);
  EXPECT_EQ(windowState.lineSettings[2], 1);
  // No input has arrived yet, so the slots hold NO_EVENT rather than 0.
  EXPECT_EQ(windowState.mouseSlots[0], NO_EVENT);
  EXPECT_EQ(windowState.mouseSlots[2], NO_EVENT);
  EXPECT_EQ(GetCursor(), windowState.cursor);
  EXPECT_TRUE(headless::CurrentCursor().arrow);
  EXPECT_EQ(TextCursorX(), 0);
  // The fresh window is filled with the back colour, black.
  EXPECT_TRUE(AllPixels(black));
  EXPECT_NE(WindowDC(), nullptr);
}

// Width and height 0 ask for the whole display, and the window comes out one pixel larger each
// way: an 800x600 display gives 801x601, placed at the top-left corner.
TEST_F(LayerTest, SizeZeroIsTheScreenPlusOneBorder) {
  // The fixture already opened a window, so both states are reset before the display size is set
  // and another window is opened.
  headless::Reset();
  ResetWindowState();
  headless::SetDisplaySize(800, 600);
  OpenMainWindow("Whole", 0, 0, 0);
  EXPECT_EQ(ScreenWidth(), 801);
  EXPECT_EQ(ScreenHeight(), 601);
  EXPECT_EQ(headless::WindowRect().left, 0);
  EXPECT_EQ(headless::WindowRect().top, 0);
}

// Each code from 0 to 8 maps to a style and an extended style; in these cases codes 2 and 8 pass
// through as their own numeric value, and WS_VISIBLE is added in each case.
TEST_F(LayerTest, StyleCodesBecomeStyleBits) {
  struct Case {
    std::int32_t code;
    DWORD style;
    DWORD extended;
  };
  const Case cases[] = {
      {0, WS_POPUP, 0},
      {1, WS_BORDER, 0},
      {2, 2, 0},
      {3, WS_THICKFRAME, 0},
      {4, WS_POPUP, WS_EX_TRANSPARENT},
      {5, WS_POPUP, WS_EX_TOOLWINDOW},
      {6, 0x01800000u, 0},
      {7, 0x81000000u, WS_EX_TRANSPARENT},
      {8, 8, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // Each case starts from a reset backend so the previous case's window is gone before the next
    // one is made.
    headless::Reset();
    ResetWindowState();
    OpenMainWindow("Styled", 50, 40, c.code);
    EXPECT_EQ(static_cast<DWORD>(windowState.style), c.style | WS_VISIBLE);
    EXPECT_EQ(static_cast<DWORD>(windowState.extendedStyle), c.extended);
    // Checks the style the backend window actually has, not only the remembered copy.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(WindowHandle(), GWL_STYLE)), c.style | WS_VISIBLE);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(WindowHandle(), GWL_EXSTYLE)), c.extended);
  }
}

// Moving the pointer marks every slot with MOUSE_SLOT_MOVED; each slot is read once and then
// reports 0, so button 3 still shows the move after buttons 1 and 2 were read.
TEST_F(LayerTest, PointerOverTheWindowReportsMouseMovedOncePerButton) {
  headless::MovePointer(100, 100);
  EXPECT_EQ(PollMouseButton(1), MOUSE_SLOT_MOVED);
  EXPECT_EQ(PollMouseButton(2), MOUSE_SLOT_MOVED);
  EXPECT_EQ(PollMouseButton(3), MOUSE_SLOT_MOVED);
  EXPECT_EQ(PollMouseButton(1), 0);
  EXPECT_EQ(PollMouseButton(2), 0);
}

TEST_F(LayerTest, AButtonReportsDownThenUpThenNothing) {
  headless::MovePointer(10, 10);
  // Reading all three slots consumes the move that MovePointer left, so the next readings come
  // from the buttons alone.
  PollMouseButton(1);
  PollMouseButton(2);
  PollMouseButton(3);
  headless::PressButton(1);
  EXPECT_EQ(PollMouseButton(1), 1);
  headless::ReleaseButton(1);
  EXPECT_EQ(PollMouseButton(1), 2);
  EXPECT_EQ(PollMouseButton(1), 0);
  // Each button message came with WM_SETCURSOR, which marked every slot.
  EXPECT_EQ(PollMouseButton(3), MOUSE_SLOT_MOVED);
  // After the click the down state is read first; ResetMouseButtons then sets the slot to NO_EVENT
  // whatever it held.
  headless::Click(3);
  EXPECT_EQ(PollMouseButton(3), 1);
  ResetMouseButtons();
  EXPECT_EQ(windowState.mouseSlots[2], NO_EVENT);
}

// Pumps one message at a time to see which slots a release writes: the released button's slot gets
// 2, and the other two get the move marker from the WM_SETCURSOR that comes with it.
TEST_F(LayerTest, EveryButtonHasItsOwnDownAndUpSlot) {
  ResetMouseButtons();
  for (std::int32_t button : {1, 2, 3}) {
    SCOPED_TRACE(button);
    headless::PressButton(button);
    PumpOneMessage();  // the button message
    ResetMouseButtons();  // forget the WM_SETCURSOR that came with it
    headless::ReleaseButton(button);
    PumpOneMessage();
    for (std::int32_t other : {1, 2, 3}) {
      EXPECT_EQ(windowState.mouseSlots[other - 1], other == button ? 2 : MOUSE_SLOT_MOVED);
    }
    ResetMouseButtons();
    // The same press and release again through PollMouseButton, which pumps on its own, giving 1
    // then 2.
    headless::PressButton(button);
    EXPECT_EQ(PollMouseButton(button), 1);
    headless::ReleaseButton(button);
    EXPECT_EQ(PollMouseButton(button), 2);
    ResetMouseButtons();
  }
}

// Button numbers 0 and 4 fall back to the left button's slot, so they read its down and then its
// up.
TEST_F(LayerTest, ButtonNumbersOutsideOneToThreeReadTheLeftButton) {
  headless::PressButton(1);
  EXPECT_EQ(PollMouseButton(0), 1);
  headless::ReleaseButton(1);
  EXPECT_EQ(PollMouseButton(4), 2);
}

// Deactivation leaves a back buffer holding the picture, and reactivation puts it back over
// whatever was drawn meanwhile; the restored flag reads true once per restore and reading it
// clears it.
TEST_F(LayerTest, DeactivatingAndActivatingRestoresExactlyTheEarlierPixels) {
  TakeRestoredFlag();  // showing the window set it
  DrawTestScene();
  std::vector<std::uint32_t> before = Pixels();
  headless::Focus(false);
  // Polling is what pumps the pending activation message; without it the focus change never
  // reaches the window procedure.
  PollMouseButton(1);  // the pump sends WM_ACTIVATE
  EXPECT_NE(windowState.backBufferDC, nullptr);
  FillScreen(red);  // what covered the window meanwhile
  // Nothing is restored while the window stays inactive.
  EXPECT_FALSE(TakeRestoredFlag());
  headless::Focus(true);
  PollMouseButton(1);
  EXPECT_EQ(Pixels(), before);
  EXPECT_TRUE(TakeRestoredFlag());
  EXPECT_FALSE(TakeRestoredFlag());
}

// The same save and restore around showing, first with WM_SHOWWINDOW sent straight to the window
// procedure, then through ShowWindow.
TEST_F(LayerTest, HidingAndShowingRestoresExactlyTheEarlierPixels) {
  DrawTestScene();
  std::vector<std::uint32_t> before = Pixels();
  // The window procedure's own handling of WM_SHOWWINDOW, apart from the
  // activation that ShowWindow sends as well.
  SendMessageA(WindowHandle(), WM_SHOWWINDOW, FALSE, 0);
  FillScreen(red);
  // Clears any flag set earlier so the check below sees only the restore from showing.
  TakeRestoredFlag();
  SendMessageA(WindowHandle(), WM_SHOWWINDOW, TRUE, 0);
  EXPECT_EQ(Pixels(), before);
  EXPECT_TRUE(TakeRestoredFlag());
  ShowWindow(WindowHandle(), SW_HIDE);
  EXPECT_FALSE(headless::WindowShown());
  FillScreen(red);
  ShowWindow(WindowHandle(), SW_SHOW);
  EXPECT_EQ(Pixels(), before);
}

// Deactivation marks the window for repainting; the paint must not erase the background, or the
// red screen would turn black.
TEST_F(LayerTest, DeactivationInvalidatesTheWindowWithoutErasingIt) {
  FillScreen(red);
  SendMessageA(WindowHandle(), WM_ACTIVATE, WA_INACTIVE, 0);
  RECT update{};
  // With FALSE the update region is only queried, not erased.
  EXPECT_TRUE(GetUpdateRect(WindowHandle(), &update, FALSE));
  UpdateWindow(WindowHandle());  // paints: an erase would blacken the window
  EXPECT_TRUE(AllPixels(red));
  EXPECT_FALSE(GetUpdateRect(WindowHandle(), &update, FALSE));
}

// The saved screen is 1024x768, the headless display's size rather than the 320x250 window's, and
// is selected into the back buffer's device context.
TEST_F(LayerTest, TheSavedScreenHasTheDisplaysSize) {
  SaveScreen();
  BITMAP saved{};
  ASSERT_EQ(GetObjectA(windowState.backBufferBitmap, sizeof saved, &saved), static_cast<int>(sizeof saved));
  EXPECT_EQ(saved.bmWidth, 1024);
  EXPECT_EQ(saved.bmHeight, 768);
  EXPECT_EQ(GetCurrentObject(windowState.backBufferDC, OBJ_BITMAP), windowState.backBufferBitmap);
}

TEST_F(LayerTest, SavedScreenIsDrawnFromItsTopLeftCorner) {
  // With nothing saved yet, drawing and restoring the saved screen must leave the black window
  // unchanged.
  DrawSavedScreen(0, 0, 10, 10);  // nothing saved yet: nothing drawn
  RestoreScreen();
  EXPECT_TRUE(AllPixels(black));
  PutPixel(0, 0, red);
  PutPixel(9, 9, red);
  SaveScreen();
  ClearScreen();
  // Copies a 10x10 block from the saved screen's origin to (100,50), so the pixel saved at (0,0)
  // lands at (100,50) and the one at (9,9) at (109,59); no other pixel turns red.
  DrawSavedScreen(100, 50, 10, 10);
  EXPECT_EQ(GetPixelColor(100, 50), red);
  EXPECT_EQ(GetPixelColor(109, 59), red);
  EXPECT_EQ(CountPixels(red), 2);
  // RestoreScreen puts the saved picture back at its own position, so (0,0) is red again.
  RestoreScreen();
  EXPECT_EQ(GetPixelColor(0, 0), red);
  // GetObjectType returns 0 for a handle that is no longer a GDI object.
  ReleaseSavedScreen();
  EXPECT_EQ(GetObjectType(windowState.backBufferBitmap), 0u) << "deleted";
}

// A drawingArea shrunk to 10x10 is replaced by the 320x250 client size when the window is
// refreshed, and after re-reading the rectangle the refresh leaves every pixel black.
TEST_F(LayerTest, RefreshWindowLeavesItBlackWithTheClientSize) {
  DrawTestScene();
  windowState.drawingArea = {0, 0, 10, 10};
  RefreshWindow();
  EXPECT_EQ(ScreenWidth(), 320);
  EXPECT_EQ(ScreenHeight(), 250);
  ReadWindowRect();
  RefreshWindow();
  EXPECT_TRUE(AllPixels(black));
}

// A shape is skipped only when it passes all four edges at once; reaching inside on any one side
// is enough to draw it, and GDI clips the rest.
TEST_F(LayerTest, ShapesBeyondAllFourEdgesAreSkipped) {
  EXPECT_TRUE(IsBeyondScreen(-1, -1, ScreenWidth() + 1, ScreenHeight() + 1));
  EXPECT_FALSE(IsBeyondScreen(0, -1, ScreenWidth() + 1, ScreenHeight() + 1));
  EXPECT_FALSE(IsBeyondScreen(-1, -1, ScreenWidth(), ScreenHeight() + 1));
  EXPECT_FALSE(IsBeyondScreen(-5, -5, -5, -5)) << "a point is never skipped";
  // These three shapes cover the screen from outside every edge, so all of them are skipped and
  // nothing is drawn.
  DrawLine(-1, -1, ScreenWidth() + 1, ScreenHeight() + 1, red);
  DrawRectangle(-1, -1, ScreenWidth() + 1, ScreenHeight() + 1, red);
  FillRectangle(-1, -1, ScreenWidth() + 1, ScreenHeight() + 1, red, red);
  EXPECT_TRUE(AllPixels(black));
  // A line from x=-5 to x=50 is clipped at the left edge and its end point is left out, giving 50
  // pixels, columns 0 to 49.
  DrawLine(-5, 10, 50, 10, red);
  EXPECT_EQ(CountPixels(red), 50) << "columns 0 to 49 of row 10";
  EXPECT_EQ(GetPixelColor(0, 10), red);
  EXPECT_EQ(GetPixelColor(49, 10), red);
  // An off-screen pixel is ignored, and reading one back gives CLR_INVALID.
  PutPixel(-1, -1, red);
  EXPECT_EQ(CountPixels(red), 50);
  EXPECT_EQ(GetPixelColor(-1, -1), CLR_INVALID);
}

// The pen a line was drawn with is deleted afterwards, and after lines, fills and circles the
// device context holds the same pen and brush as before.
TEST_F(LayerTest, DrawingCallsLeaveNoGdiObjectBehind) {
  HGDIOBJ pen = GetCurrentObject(WindowDC(), OBJ_PEN);
  HGDIOBJ brush = GetCurrentObject(WindowDC(), OBJ_BRUSH);
  DrawLine(1, 1, 5, 5, red);
  EXPECT_EQ(GetObjectType(windowState.currentPen), 0u) << "the pen was deleted";
  FillRectangle(10, 10, 20, 20, red, red);
  DrawCircle(50, 50, 10, red);
  EXPECT_EQ(GetCurrentObject(WindowDC(), OBJ_PEN), pen);
  EXPECT_EQ(GetCurrentObject(WindowDC(), OBJ_BRUSH), brush);
}

// Counts live GDI objects once the first font and the first back buffer exist; selecting fonts,
// saving, drawing and clearing again must keep that count, and releasing the saved screen lowers
// it by one.
TEST_F(LayerTest, NoCallLeavesAGdiObjectBehind) {
  SelectFont("arial", "greek", 15, 0, 0, 0);  // the first replaces the stock font
  SaveScreen();                               // the first makes the back buffer
  std::size_t live = win32::gdi::LiveObjectCount();
  SelectFont("arial", "ansi", 18, 700, 1, 0);
  SelectFont("arial", "greek", 15, 0, 0, 0);
  EXPECT_EQ(win32::gdi::LiveObjectCount(), live) << "SelectFont";
  SaveScreen();
  SaveScreen();
  EXPECT_EQ(win32::gdi::LiveObjectCount(), live) << "SaveScreen";
  DrawTestScene();
  ClearScreen();
  EXPECT_EQ(win32::gdi::LiveObjectCount(), live) << "drawing";
  ReleaseSavedScreen();
  EXPECT_EQ(win32::gdi::LiveObjectCount(), live - 1) << "the saved-screen bitmap is deleted";
}

// Draws in the colour from SetDrawColor; from x=10 to x=30 on row 20 that is 20 pixels, since the
// end point is excluded.
TEST_F(LayerTest, DrawLineCurrentDrawsInTheDrawingColour) {
  COLORREF blue = MakeColor(0, 0, 255);
  SetDrawColor(blue);
  DrawLineCurrent(10, 20, 30, 20);
  EXPECT_EQ(GetPixelColor(10, 20), blue);
  EXPECT_EQ(GetPixelColor(29, 20), blue);
  EXPECT_EQ(CountPixels(blue), 20);
}

// Both fill forms include their corners: (10,10)-(20,15) covers columns 10 to 20 and rows 10 to
// 15, the border in the frame colour, the inside in the fill colour, and black one pixel further
// out.
TEST_F(LayerTest, FilledBoxesCoverTheirCornersInclusive) {
  COLORREF frame = MakeColor(0, 0, 255), fill = MakeColor(0, 255, 0);
  FillRectangle(10, 10, 20, 15, frame, fill);
  FillBoxByLines(40, 10, 50, 15, frame, fill);
  // Scans one pixel past each side to catch any overspill.
  for (int y = 9; y <= 16; ++y) {
    for (int x = 9; x <= 21; ++x) {
      SCOPED_TRACE(testing::Message() << x << "," << y);
      EXPECT_EQ(GetPixelColor(x, y), GetPixelColor(x + 30, y)) << "both forms paint the same pixels";
      bool inside = x >= 10 && x <= 20 && y >= 10 && y <= 15;
      bool edge = inside && (x == 10 || x == 20 || y == 10 || y == 15);
      EXPECT_EQ(GetPixelColor(x, y), edge ? frame : inside ? fill : black);
    }
  }
  // With x2 less than x1 only the frame is drawn: column 65 stays black while column 60 has the
  // frame colour.
  FillBoxByLines(70, 10, 60, 20, frame, fill);  // x2 < x1: only the frame
  EXPECT_EQ(GetPixelColor(65, 15), black);
  EXPECT_EQ(GetPixelColor(60, 15), frame);
}

// Radius 20 puts the outline 20 pixels from the centre in all four directions, and the centre
// stays unfilled.
TEST_F(LayerTest, CirclesAreCentredOnTheirPoint) {
  DrawCircle(100, 100, 20, red);
  EXPECT_EQ(GetPixelColor(120, 100), red);
  EXPECT_EQ(GetPixelColor(80, 100), red);
  EXPECT_EQ(GetPixelColor(100, 80), red);
  EXPECT_EQ(GetPixelColor(100, 120), red);
  EXPECT_EQ(GetPixelColor(100, 100), black);
  SetDrawColor(MakeColor(0, 0, 255));
  DrawCircleCurrent(200, 100, 5);
  EXPECT_EQ(GetPixelColor(205, 100), MakeColor(0, 0, 255));
}

// ClearScreen fills with the remembered back colour and resets the print position to (0,0);
// FillScreen fills with its own colour, keeps the print position, and makes that colour the draw
// colour and the one ClearScreen uses next.
TEST_F(LayerTest, ClearScreenAndFillScreenPaintTheWholeArea) {
  DrawTestScene();
  SetBackColor(black);
  SetTextCursor(30, 40);
  ClearScreen();
  EXPECT_TRUE(AllPixels(black));
  EXPECT_EQ(TextCursorX(), 0);
  EXPECT_EQ(TextCursorY(), 0);
  COLORREF teal = MakeColor(0, 128, 128);
  SetTextCursor(30, 40);
  FillScreen(teal);
  EXPECT_TRUE(AllPixels(teal));
  EXPECT_EQ(TextCursorY(), 40) << "FillScreen keeps the print position";
  EXPECT_EQ(DrawColor(), teal);
  EXPECT_EQ(GetBkColor(WindowDC()), black) << "only remembered, not set on the device context";
  DrawLine(0, 0, 100, 100, red);
  ClearScreen();
  EXPECT_TRUE(AllPixels(teal)) << "ClearScreen paints with the colour FillScreen left";
  EXPECT_EQ(windowState.lineSettings[2], 1);
}

// A 101x51 window checks that filling does not stop a row or column short on odd sizes; (100,50)
// is its last pixel, and ClearScreen repaints it red.
TEST_F(LayerTest, OddSizedWindowsAreFilledToTheLastRow) {
  headless::Reset();
  ResetWindowState();
  OpenMainWindow("Odd", 101, 51, 0);
  FillScreen(red);
  EXPECT_TRUE(AllPixels(red));
  PutPixel(100, 50, black);
  ClearScreen();
  EXPECT_TRUE(AllPixels(red));
}

// MakeColor puts red in the low byte, so (1,2,3) gives 0x030201 and the Color accessors take it
// apart again; ColorToHex writes red first, as #RRGGBB.
TEST_F(LayerTest, ColoursAndTheirHexText) {
  EXPECT_EQ(ColorToHex(0, 0, 0), "#000000");
  EXPECT_EQ(ColorToHex(255, 128, 0), "#FF8000");
  EXPECT_EQ(MakeColor(255, 255, 255), 0xFFFFFFu);
  EXPECT_EQ(MakeColor(1, 2, 3), 0x030201u);
  EXPECT_EQ(ColorRed(0x030201u), 1);
  EXPECT_EQ(ColorGreen(0x030201u), 2);
  EXPECT_EQ(ColorBlue(0x030201u), 3);
  // SetFontColor returns the previous colour, white after opening.
  EXPECT_EQ(SetFontColor(red), MakeColor(255, 255, 255));
  EXPECT_EQ(FontColor(), red);
  SetBackColor(MakeColor(1, 2, 3));
  EXPECT_EQ(ReadBackColor(), MakeColor(1, 2, 3));
  // The mode words match regardless of case, as "Transparent" shows.
  SetTextBackground("opaque");
  EXPECT_EQ(TextBackgroundMode(), OPAQUE);
  SetTextBackground("Transparent");
  EXPECT_EQ(TextBackgroundMode(), TRANSPARENT);
}

// Face names are stored upper-cased in these cases except "Times New Roman", which is kept as
// given; charset words match regardless of case, an unknown or empty word gives DEFAULT_CHARSET,
// and a long face is cut to 31 characters plus lfFaceName's terminator.
TEST_F(LayerTest, SelectFontFillsTheLogicalFontFromFaceAndCharsetWords) {
  struct Case {
    const char* face;
    const char* charset;
    const char* storedFace;
    BYTE storedCharset;
  };
  const Case cases[] = {
      {"aRiAl", "greek", "ARIAL", GREEK_CHARSET},  {"Times New Roman", "ANSI", "Times New Roman", ANSI_CHARSET},
      {"arial", "Arabic", "ARIAL", ARABIC_CHARSET}, {"arial", "russian", "ARIAL", RUSSIAN_CHARSET},
      {"arial", "symbol", "ARIAL", SYMBOL_CHARSET}, {"arial", "LATIN", "ARIAL", DEFAULT_CHARSET},
      {"A face name longer than thirty-one characters", "", "A face name longer than thirty-", DEFAULT_CHARSET},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.face);
    // The same angle fills both lfEscapement and lfOrientation.
    SelectFont(c.face, c.charset, 15, 700, 1, 450);
    EXPECT_STREQ(windowState.logicalFont.lfFaceName, c.storedFace);
    EXPECT_EQ(windowState.logicalFont.lfCharSet, c.storedCharset);
    EXPECT_EQ(windowState.logicalFont.lfHeight, 15);
    EXPECT_EQ(windowState.logicalFont.lfWeight, 700);
    EXPECT_EQ(windowState.logicalFont.lfItalic, 1);
    EXPECT_EQ(windowState.logicalFont.lfEscapement, 450);
    EXPECT_EQ(windowState.logicalFont.lfOrientation, 450);
  }
  SelectFont("arial", "greek", 15, 0, 2, 0);
  EXPECT_EQ(windowState.logicalFont.lfItalic, 0) << "only 1 means italic";
  LOGFONTA selected{};
  // The font selected into the window's device context must have been made from exactly the stored
  // LOGFONT.
  GetObjectA(GetCurrentObject(WindowDC(), OBJ_FONT), sizeof selected, &selected);
  EXPECT_EQ(std::memcmp(&selected, &windowState.logicalFont, sizeof selected), 0);
  // With the headless font metrics the height equals the requested 15, and the ten digits measure
  // 70, seven each.
  EXPECT_EQ(TextHeight("x"), 15);
  EXPECT_EQ(TextWidth("0123456789"), 70);
}

// Each printed line moves the cursor down by the text height plus one: from 10 to 26 to 42 with a
// 15-pixel font, while x stays at 5.
TEST_F(LayerTest, ThePrintPositionMovesDownALineAtATime) {
  SelectFont("arial", "greek", 15, 0, 0, 0);
  SetTextCursor(5, 10);
  PrintLine("first");
  EXPECT_EQ(TextCursorX(), 5);
  EXPECT_EQ(TextCursorY(), 26);
  PrintCentered("second");
  EXPECT_EQ(TextCursorY(), 42);
  EXPECT_GT(CountPixels(MakeColor(255, 255, 255)), 0);
  EXPECT_STREQ(AsCString(""), "");
}

// A centred text wider than the screen starts left of x=0 and is clipped on both sides; the line
// still moves the cursor from 0 to 16.
TEST_F(LayerTest, PrintCenteredClipsATextWiderThanTheScreen) {
  SelectFont("arial", "greek", 15, 0, 0, 0);
  std::string wide(60, 'W');
  ASSERT_GT(TextWidth(wide), ScreenWidth());
  SetFontColor(red);
  PrintCentered(wide);
  int reds = 0, left = 0;
  for (int y = 0; y < 15; ++y) {
    for (int x = 0; x < ScreenWidth(); ++x) {
      COLORREF p = GetPixelColor(x, y);
      reds += p != black;
      if (x < 4 && p != black) ++left;
    }
  }
  EXPECT_GT(left, 0) << "the text starts left of the window";
  EXPECT_GT(reds, 300);
  EXPECT_EQ(TextCursorY(), 16);
}

// WaitKeyEvent pumps one message and reports true for a key-down, recording it in lastKey; the
// matching key-up reports false and sets lastKey back to NO_EVENT. IsKeyDown is checked before and
// after the release has been pumped.
TEST_F(LayerTest, KeyPumps) {
  headless::PressKey('A');
  EXPECT_TRUE(WaitKeyEvent());
  EXPECT_EQ(windowState.lastKey, 'A');
  EXPECT_FALSE(WaitKeyEvent()) << "the key-up message";
  EXPECT_EQ(windowState.lastKey, NO_EVENT);
  headless::KeyDown(VK_SHIFT);
  EXPECT_TRUE(IsKeyDown(VK_SHIFT));
  headless::KeyUp(VK_SHIFT);
  PumpMessages(0);
  PumpMessages(2);
  EXPECT_FALSE(IsKeyDown(VK_SHIFT));
  headless::PressKey(VK_F5);
  PumpOneMessage();
  EXPECT_EQ(windowState.lastKey, VK_F5);
}

// Keys pressed while Alt is held, and F10, are not recorded: WaitKeyEvent reports false for them
// and lastKey stays NO_EVENT.
TEST_F(LayerTest, SystemKeysAreNotRecordedAsTheLastKey) {
  headless::KeyDown(VK_MENU);
  headless::KeyDown('X');
  EXPECT_FALSE(WaitKeyEvent());
  EXPECT_FALSE(WaitKeyEvent());
  EXPECT_EQ(windowState.lastKey, NO_EVENT);
  headless::KeyUp('X');
  headless::KeyUp(VK_MENU);
  headless::PressKey(VK_F10);
  PumpMessages(4);
  EXPECT_EQ(windowState.lastKey, NO_EVENT);
}

TEST_F(LayerTest, TheWindowClassOwnsItsDeviceContextAndRedrawsOnResize) {
  EXPECT_EQ(GetClassLongA(WindowHandle(), GCL_STYLE), 0x23u);
}

// Moving keeps the size, so left 30 plus width 320 gives right 350. ShowDesktop fills the window
// with (0,128,128); ChooseFontDialog returns an empty string here yet prints the current face,
// moving the cursor down one line.
TEST_F(LayerTest, MovingTitlingAndTheDesktop) {
  MoveMainWindow(30, 40);
  EXPECT_EQ(headless::WindowRect().left, 30);
  EXPECT_EQ(headless::WindowRect().top, 40);
  EXPECT_EQ(headless::WindowRect().right, 350);
  SetWindowTitle("Other");
  EXPECT_EQ(headless::WindowTitle(), "Other");
  ShowDesktop();
  EXPECT_TRUE(AllPixels(MakeColor(0, 128, 128)));
  EXPECT_EQ(ChooseFontDialog(), "");
  EXPECT_EQ(TextCursorY(), TextHeight("ARIAL") + 1) << "the face name was printed";
}

// A queued key gives CloseMainWindow's single GetMessage something to take; afterwards the window
// and its handles are gone, closing is set and the stored state is cleared.
TEST_F(LayerTest, CloseMainWindowClearsTheStateAndTheProgramGoesOn) {
  headless::PressKey(VK_RETURN);  // something for its one GetMessage to take
  CloseMainWindow();
  EXPECT_FALSE(headless::WindowExists());
  EXPECT_EQ(WindowHandle(), nullptr);
  EXPECT_EQ(WindowDC(), nullptr);
  EXPECT_TRUE(windowState.closing);
  EXPECT_EQ(windowState.mouseSlots[0], 0);
  EXPECT_EQ(windowState.requestedWidth, 0);
  PutPixel(1, 1, red);  // a closed window draws nothing
}

// With an empty queue the starved handler throws if CloseMainWindow waits for input, so reaching
// the checks shows it returns; everything set up beforehand must come back to zero or null.
TEST_F(LayerTest, CloseMainWindowWithNoInputReturnsAndClearsTheState) {
  headless::SetStarvedHandler([] { throw std::runtime_error("CloseMainWindow waits for input that never comes"); });
  SelectFont("arial", "greek", 15, 0, 0, 0);
  SetTextCursor(5, 6);
  DrawLine(0, 0, 10, 10, red);
  windowState.lastKey = 'A';
  CloseMainWindow();
  EXPECT_FALSE(headless::WindowExists());
  EXPECT_EQ(WindowHandle(), nullptr);
  EXPECT_EQ(WindowDC(), nullptr);
  EXPECT_EQ(windowState.requestedWidth, 0);
  EXPECT_EQ(windowState.requestedHeight, 0);
  EXPECT_EQ(windowState.style, 0);
  EXPECT_EQ(windowState.extendedStyle, 0);
  EXPECT_EQ(TextCursorX(), 0);
  EXPECT_EQ(TextCursorY(), 0);
  EXPECT_EQ(windowState.lastKey, 0);
  EXPECT_EQ(windowState.currentPen, nullptr);
  EXPECT_EQ(windowState.mouseSlots, (std::array<std::int32_t, 3>{0, 0, 0}));
}

// Alt+F4 taken in by polling must end the process with status 0 before exit(9) is reached, which
// would fail the test.
TEST_F(LayerTest, AltF4EndsTheProgramWithStatusZero) {
  EXPECT_EXIT(
      {
        headless::KeyDown(VK_MENU);
        headless::KeyDown(VK_F4);
        for (int i = 0; i < 4; ++i) PollMouseButton(1);
        std::exit(9);
      },
      testing::ExitedWithCode(0), "");
}

// The window being closed from outside ends the process the same way on the next poll.
TEST_F(LayerTest, TheUserClosingTheWindowEndsTheProgramWithStatusZero) {
  EXPECT_EXIT(
      {
        headless::CloseWindow();
        PollMouseButton(1);
        std::exit(9);
      },
      testing::ExitedWithCode(0), "");
}

// ResetWindowState alone leaves the headless backend as it was, and opening a window then fails to
// register and exits with status 1 after its message; the heading differs between the title
// "Second" and the fixture's title.
TEST_F(LayerTest, AWindowThatCannotBeMadeEndsTheProgramAsAFailureAfterItsMessage) {
  ResetWindowState();
  EXPECT_EXIT(OpenMainWindow("Second", 320, 250, 0), testing::ExitedWithCode(1),
              "Window Creation failed\\] Could not register new window \\(flags 0x30\\)");
  EXPECT_EXIT(OpenMainWindow("VorelPackTool", 320, 250, 0), testing::ExitedWithCode(1),
              "Vorel`s Graphic System Error\\] Could not register new window \\(flags 0x30\\)");
}

}  // namespace
