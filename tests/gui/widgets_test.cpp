// Widget drawing on the headless window with the fixture skin, pixel by
// pixel against the drawing rules.
#include "GuiTest.h"
#include "keys.h"

namespace {

using guitest::FixtureColour;
using guitest::GuiTest;

// Colours the drawing rules use apart from the skin: the bevel shades of command buttons and the
// red of the progress bar.
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kLight = RGB(223, 223, 223);
const COLORREF kShadow = RGB(128, 128, 128);
const COLORREF kFace = RGB(192, 192, 192);
const COLORREF kRed = RGB(255, 0, 0);

class WidgetTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    StartWithFixtureSkin();
    // Adds the extra pictures, such as the two-picture button's and the keyboard indicator's,
    // beside the fixture skin.
    guitest::LoadExtraPictures(folder.path() / "Resources" / "skin1");
    Clear();
  }
  // Resets shown boxes and window state, reopens the 320 × 250 window, paints it all black and
  // puts the text cursor at 0, 0, so TextCursorY above 0 means a message was printed.
  void Clear() {
    headless::Reset();  // the boxes shown so far
    ResetWindowState();
    ASSERT_TRUE(OpenMainWindow("VorelPackTool", 320, 250, 0));
    PaintBackground(0);
    SetTextCursor(0, 0);
  }
  struct Point {
    int x, y;
    COLORREF colour;
  };
  static void ExpectPixels(const std::vector<Point>& points, const std::string& what) {
    for (const Point& p : points) {
      EXPECT_EQ(Pixel(p.x, p.y), p.colour) << what << " at (" << p.x << ", " << p.y << ")";
    }
  }
  // Width and height are discarded; indexes elsewhere use y * 320 + x, matching the window size
  // Clear opens.
  static std::vector<std::uint32_t> Window() {
    int w = 0, h = 0;
    return headless::WindowPixels(&w, &h);
  }
  // Both corners are inclusive.
  static int CountInRect(int x1, int y1, int x2, int y2, COLORREF colour) {
    int count = 0;
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) count += Pixel(x, y) == colour;
    }
    return count;
  }
};

TEST_F(WidgetTest, WindowFrameLaysWholeTiles) {
  // Fixture sizes: corners 7 wide, top fill 3, transection 5, button fill 4,
  // buttons 11; nB = 33 div 4 + 3 = 11; the title area 200 - 7 - 5 - 7 - 44
  // = 137 holds 45 top tiles; drawn 198 × 99.
  const COLORREF background = GuiColour(colour::WINDOW_BACKGROUND);
  DrawWindowFrame("Hi", true, 10, 10, 200, 100);
  ExpectPixels({{11, 11, FixtureColour("upleft")},
                {17, 30, FixtureColour("upleft")},
                {18, 30, FixtureColour("upmiddle")},
                {19, 11, FixtureColour("upmiddle")},
                {152, 11, FixtureColour("upmiddle")},
                {153, 11, FixtureColour("uptransection")},
                {158, 11, FixtureColour("upmiddle2")},
                {202, 11, FixtureColour("upright")},
                {209, 29, FixtureColour("upright")},
                {209, 30, FixtureColour("middleright")},
                {210, 11, kBlack},
                {160, 15, FixtureColour("btnminimize")},
                {171, 26, FixtureColour("btnminimize")},
                {173, 15, FixtureColour("btnmaximize")},
                {186, 15, FixtureColour("btnexit")},
                {197, 26, FixtureColour("btnexit")},
                {198, 26, FixtureColour("upmiddle2")},
                {206, 31, FixtureColour("middleright")},
                {209, 104, FixtureColour("middleright")},
                {11, 31, FixtureColour("middleleft")},
                {14, 104, FixtureColour("middleleft")},
                {11, 105, FixtureColour("downleft")},
                {17, 110, FixtureColour("downleft")},
                {18, 110, FixtureColour("downmiddle")},
                {19, 107, FixtureColour("downmiddle")},
                {201, 110, FixtureColour("downmiddle")},
                {202, 105, FixtureColour("downright")},
                {209, 110, FixtureColour("downright")},
                {209, 111, kBlack},
                {15, 31, background},
                {100, 60, background},
                {200, 104, background},
                {205, 106, FixtureColour("downright")}},
               "active");
  // The title "Hi" is drawn in the Window_Title colour in the title area's left part.
  EXPECT_GT(CountInRect(18, 11, 60, 30, GuiColour(colour::WINDOW_TITLE)), 0);
  // An inactive frame uses the second set of left, top and bottom tiles, while the right corner
  // and buttons stay the same.
  DrawWindowFrame("Hi", false, 10, 10, 200, 100);
  ExpectPixels({{11, 11, FixtureColour("up2left")},
                {19, 11, FixtureColour("up2middle")},
                {153, 11, FixtureColour("up2transection")},
                {11, 31, FixtureColour("middle2left")},
                {11, 105, FixtureColour("down2left")},
                {202, 11, FixtureColour("upright")},
                {186, 15, FixtureColour("btnexit")}},
               "inactive");
}

TEST_F(WidgetTest, WindowFrameOfHostileSizeStaysBounded) {
  const std::int32_t sizes[][4] = {{0, 0, 0, 0},
                                   {10, 10, -5000, -5000},
                                   {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},
                                   {-2000000000, 5, 2100000000, 100},
                                   {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX}};
  // Zero, negative and extreme sizes, including INT32_MIN and INT32_MAX, must be drawn without
  // crashing; only the fact that each call returns is checked here.
  for (const auto& s : sizes) DrawWindowFrame("title", true, s[0], s[1], s[2], s[3]);
  // A huge frame from far left: the visible tiles are those of the rules.
  Clear();
  // From x -2000000000 with width 2100000000 the frame ends near x 100000000, so the top row
  // across the window must still show the tile the rules place there.
  DrawWindowFrame("", true, -2000000000, 5, 2100000000, 100);
  EXPECT_EQ(Pixel(150, 6), FixtureColour("upmiddle"));
}

TEST_F(WidgetTest, TitleIsCutByTheLettersItIsTooWide) {
  const std::string title = "Packing archives";
  const std::int32_t width = TextWidth(title), a = TextWidth("A");
  const struct {
    std::int64_t titleWidth;
    std::string shown;
  } cases[] = {
      {width, title},
      {width + 50, title},
      {width - 1, title.substr(0, title.size() - 2) + ".."},
      {width - 3 * a, title.substr(0, title.size() - 5) + ".."},
      {width - static_cast<std::int64_t>(title.size() - 3) * a, ".."},
      {width - static_cast<std::int64_t>(title.size() - 4) * a, title.substr(0, 2) + ".."},
      {-5000000000LL, ".."},
  };
  // Widths are 64-bit: fitting or wider leaves the title whole; one pixel short drops two letters
  // and adds ".."; three letters short drops five; a width of -5000000000 leaves only "..".
  for (const auto& c : cases) EXPECT_EQ(ShownTitle(title, c.titleWidth), c.shown) << c.titleWidth;
  // An empty title with a negative width also gives "..".
  EXPECT_EQ(ShownTitle("", -1), "..");
}

TEST_F(WidgetTest, CommandButtonRaisedAndSunken) {
  // Raised bevel: white outer and light inner top and left, shadow inner and black outer bottom
  // and right, face inside; the black at x 61 lies outside the button.
  DrawCommandButton("1", "", 10, 10, 60, 33);
  ExpectPixels({{30, 10, kWhite}, {30, 11, kLight}, {30, 32, kShadow}, {30, 33, kBlack}, {10, 20, kWhite},
                {11, 20, kLight}, {59, 20, kShadow}, {60, 20, kBlack}, {30, 20, kFace}, {60, 33, kFace},
                {61, 20, kBlack}},
               "raised");
  // Sunken swaps the top and left edges to black outside and shadow inside.
  DrawCommandButton("3", "", 10, 10, 60, 33);
  ExpectPixels({{30, 10, kBlack}, {30, 11, kShadow}, {30, 32, kShadow}, {30, 33, kBlack}, {10, 20, kBlack},
                {11, 20, kShadow}, {59, 20, kShadow}, {60, 20, kBlack}, {30, 20, kFace}},
               "sunken");
  // A known value leaves the font colour white and prints no message.
  EXPECT_EQ(FontColor(), kWhite);
  EXPECT_EQ(TextCursorY(), 0);
}

TEST_F(WidgetTest, CommandButtonCaptions) {
  // Value 1 draws the caption in Button_Text (black), value 3 in black one
  // pixel to the right: the same letters moved.
  DrawCommandButton("1", "OK", 10, 10, 110, 33);
  const std::vector<std::uint32_t> raised = Window();
  Clear();
  // The sunken button is drawn one pixel left, so its caption, moved one pixel right, should land
  // on the raised one.
  DrawCommandButton("3", "OK", 9, 10, 109, 33);
  const std::vector<std::uint32_t> sunken = Window();
  // The caption is centred in the 100-pixel-wide button, e.g. width 20 gives an offset of 40.
  const int off = (100 - TextWidth("OK")) / 2;
  for (int y = 13; y < 30; ++y) {
    for (int x = 10 + off; x < 10 + off + TextWidth("OK"); ++x) {
      ASSERT_EQ(raised[static_cast<std::size_t>(y * 320 + x)], sunken[static_cast<std::size_t>(y * 320 + x)])
          << x << "," << y;
    }
  }
  // Values 2 and 4 draw the caption in their own skin colours.
  const std::pair<const char*, int> colours[] = {{"2", colour::BUTTON_ACTIVE_TEXT},
                                                 {"4", colour::BUTTON_ACTIVATED_TEXT}};
  for (const auto& c : colours) {
    Clear();
    DrawCommandButton(c.first, "OK", 10, 10, 110, 33);
    EXPECT_GT(CountInRect(10, 10, 110, 33, GuiColour(c.second)), 10) << c.first;
  }
  // A caption wider than the button starts at its left edge.
  Clear();
  // Reference: the same caption drawn by TextAt at (20, 12) in black.
  SetFontColor(kBlack);
  TextAt(20, 12, "A caption far wider");
  const std::vector<std::uint32_t> text = Window();
  Clear();
  DrawCommandButton("1", "A caption far wider", 20, 10, 40, 33);
  const std::vector<std::uint32_t> button = Window();
  // Beyond the button's right edge at 40, only the caption can be on row 20, and it must match the
  // reference pixel for pixel.
  for (int x = 45; x < 20 + TextWidth("A caption far wider"); ++x) {
    ASSERT_EQ(text[static_cast<std::size_t>(20 * 320 + x)], button[static_cast<std::size_t>(20 * 320 + x)]) << x;
  }
  // A wrong value keeps the current colour and says so.
  Clear();
  SetFontColor(RGB(1, 2, 3));
  // Value 5 keeps the current font colour and prints a message, which moves the text cursor down.
  DrawCommandButton("5", "OK", 10, 10, 110, 33);
  EXPECT_GT(CountInRect(10, 10, 110, 33, RGB(1, 2, 3)), 10);
  EXPECT_GT(TextCursorY(), 0);
}

// Size words ignore case; "medium", value 4, size "x" and an empty value each fall back to small
// or value 1 and print a message.
TEST_F(WidgetTest, PictureButtonsAndCheckBoxes) {
  const struct {
    bool check;
    const char* size;
    const char* value;
    const char* picture;
    bool message;
  } cases[] = {
      {false, "small", "1", "btns1", false}, {false, "SMALL", "2", "btns2", false}, {false, "small", "3", "btns3", false},
      {false, "Large", "3", "btnl3", false}, {false, "medium", "2", "btns2", true},  {false, "small", "4", "btns1", true},
      {true, "small", "2", "chks2", false},  {true, "LARGE", "1", "chkl1", false},   {true, "x", "3", "chks3", true},
      {true, "large", "", "chkl1", true},
  };
  for (const auto& c : cases) {
    Clear();
    FillRectangle(0, 0, 100, 100, kWhite, kWhite);
    if (c.check) {
      DrawCheckBox(c.size, c.value, 20, 20);
    } else {
      DrawPictureButton(c.size, c.value, 20, 20);
    }
    const std::string what = std::string(c.size) + " " + c.value;
    EXPECT_EQ(Pixel(21, 21), FixtureColour(c.picture)) << what;
    // The picture covers from x + 1, y + 1 to x + SIZEX + 1, y + SIZEY + 1 inclusive.
    EXPECT_EQ(Pixel(21 + ImageInfo(c.picture, "SIZEX"), 21 + ImageInfo(c.picture, "SIZEY")), FixtureColour(c.picture))
        << what;
    // Picture buttons erase their box first, from the row above the picture.
    EXPECT_EQ(Pixel(22, 20), c.check ? kWhite : kBlack) << what;
    EXPECT_EQ(TextCursorY() > 0, c.message) << what;
  }
}

TEST_F(WidgetTest, TwoPictureButtonShowsOneOfTwoPictures) {
  // Value 1 shows picture tw0, values 2 to 4 show tw1, and any other value draws nothing on the
  // black window.
  const std::pair<const char*, COLORREF> cases[] = {{"1", FixtureColour("tw0")}, {"2", FixtureColour("tw1")},
                                                    {"3", FixtureColour("tw1")}, {"4", FixtureColour("tw1")},
                                                    {"5", kBlack},               {"", kBlack}};
  for (const auto& c : cases) {
    Clear();
    DrawTwoPictureButton(c.first, "tw", 30, 30);
    EXPECT_EQ(Pixel(31, 31), c.second) << c.first;
    EXPECT_EQ(Pixel(44, 40), c.second) << c.first;
  }
}

TEST_F(WidgetTest, TextBoxShowsTheLongestPrefixThatFits) {
  const int w = TextWidth("i");
  // The letters are the same width, so text width grows by w per letter.
  ASSERT_EQ(TextWidth("iiiiiiiiii"), 10 * w);
  const int x2 = 10 + 10 * w + 1 + 5;  // room for ten letters and less than one more
  DrawTextBox("iiiiiiiiiiiiiiii", 10, 10, x2, 0);
  const std::vector<std::uint32_t> cut = Window();
  Clear();
  // Sixteen letters draw exactly like ten, so the box shows the longest prefix that fits.
  DrawTextBox("iiiiiiiiii", 10, 10, x2, 0);
  EXPECT_EQ(Window(), cut);
  EXPECT_EQ(Pixel(12, 12 + 6), GuiColour(colour::TEXTBOX_IN));
  EXPECT_GT(CountInRect(10, 10, x2, 10 + TextHeight("A") + 8, GuiColour(colour::TEXTBOX_OUT)), 10);
  EXPECT_GT(CountInRect(10, 10, x2, 10 + TextHeight("A") + 8, GuiColour(colour::TEXTBOX_TEXT)), 10);
  // The frame's pen is Textbox_Size wide.
  const int thin = CountInRect(0, 0, 200, 60, GuiColour(colour::TEXTBOX_OUT));
  Clear();
  guiState.textboxSize = 5;
  DrawTextBox("", 10, 10, x2, 0);
  // A textboxSize of 5 draws more Textbox_Out pixels than the default pen.
  EXPECT_GT(CountInRect(0, 0, 200, 60, GuiColour(colour::TEXTBOX_OUT)), thin);
  // The line width is set back to 1 after drawing.
  EXPECT_EQ(windowState.lineSettings[2], 1);
}

TEST_F(WidgetTest, PasswordBoxShowsEveryStar) {
  DrawPasswordBox("secret", 10, 10, 200, 0);
  const std::vector<std::uint32_t> stars = Window();
  Clear();
  // Each letter is shown as one star, drawn exactly like a text box holding stars.
  DrawTextBox("******", 10, 10, 200, 0);
  EXPECT_EQ(Window(), stars);
  Clear();
  DrawPasswordBox("0123456789", 10, 10, 20, 0);
  // In a box from 10 to 20, stars still appear past eight stars' width, so the stars are not cut
  // at the box's width.
  const int beyond = 10 + 8 * TextWidth("*") + 4;
  EXPECT_GT(CountInRect(beyond, 10, beyond + TextWidth("*"), 30, GuiColour(colour::TEXTBOX_TEXT)), 0);
  Clear();
  DrawPasswordBox(std::string(1000000, 'x'), 10, 10, 20, 0);  // only the stars that can show are drawn
}

TEST_F(WidgetTest, ProgressBarFillsUpToOneHundredPercent) {
  const int x1 = 10, y1 = 10, x2 = 210, h = TextHeight("A");
  const struct {
    const char* percent;
    int filledTo;  // last red column, 0: none
  } cases[] = {{"0", 0}, {"50", 105}, {"100", 205}, {"150", 205}, {"-5", 0}, {"abc", 0}, {"", 0}, {"$32", 105}};
  for (const auto& c : cases) {
    Clear();
    DrawProgressBar(c.percent, x1, y1, x2, 0);
    const int red = CountInRect(x1, y1, x2, y1 + h + 8, kRed);
    if (c.filledTo == 0) {
      EXPECT_EQ(red, 0) << c.percent;
      continue;
    }
    EXPECT_EQ(Pixel(x1 + 5, y1 + 5), kRed) << c.percent;
    EXPECT_EQ(Pixel(c.filledTo - 1, y1 + 5), kRed) << c.percent;
    EXPECT_NE(Pixel(c.filledTo + 2, y1 + 5), kRed) << c.percent;
  }
  // The font colour and line width are reset after drawing.
  EXPECT_EQ(FontColor(), kWhite);
  EXPECT_EQ(windowState.lineSettings[2], 1);
}

TEST_F(WidgetTest, IconPictureAboveItsLabel) {
  const std::string shown = " Go ";
  // The label is drawn with a blank on each side.
  const int tw = TextWidth(shown);
  DrawIcon("btns1", "Go", 50, 50);
  // px puts the picture over the middle of the padded label.
  const int px = 50 + (tw - 15) / 2;
  ExpectPixels({{px + 1, 51, FixtureColour("btns1")},
                {px + 16, 66, FixtureColour("btns1")},
                {50, 70, RGB(208, 219, 241)},
                {50 + tw, 70 + TextHeight("A"), RGB(208, 219, 241)}},
               "icon");
  EXPECT_GT(CountInRect(50, 70, 50 + tw, 70 + TextHeight("A"), kBlack), 5);
  EXPECT_EQ(FontColor(), kWhite);
}

TEST_F(WidgetTest, KeyboardIndicatorByLayout) {
  // Layout words ignore case; an unknown or empty layout draws nothing in the bottom-right corner.
  const std::pair<const char*, COLORREF> cases[] = {
      {"english", FixtureColour("uk")}, {"ENGLISH", FixtureColour("uk")}, {"Greek", FixtureColour("gr")},
      {"french", kBlack}, {"", kBlack}};
  for (const auto& c : cases) {
    Clear();
    DrawKeyboardIndicator(c.first);
    EXPECT_EQ(Pixel(281, 231), c.second) << c.first;
    EXPECT_EQ(Pixel(300, 242), c.second) << c.first;
  }
}

TEST_F(WidgetTest, FocusFrameIsDotted) {
  CreateObject("layer", "LAYER", "1", "", "", "", 10, 10, 20, 16);
  DrawFocusFrame();
  const COLORREF dot = RGB(255, 255, 50);
  // Dots alternate with black along the inside edges: the right edge is column 19 for X2 20, and
  // the bottom edge row 15 for Y2 16.
  ExpectPixels({{11, 10, dot}, {12, 10, kBlack}, {12, 15, dot}, {11, 15, kBlack}, {10, 11, dot}, {10, 12, kBlack},
                {19, 12, dot}, {19, 11, kBlack}, {20, 12, kBlack}},
               "focus");
  guiState.focused = 0;
  Clear();
  DrawFocusFrame();
  // With the focus 0, no frame is drawn.
  EXPECT_EQ(CountInRect(0, 0, 50, 50, dot), 0);
  guiState.objects[1].numbers[field::X2] = INT32_MAX;
  guiState.focused = 1;
  DrawFocusFrame();
  // An X2 of INT32_MAX is drawn up to the window's last column, 319.
  EXPECT_EQ(Pixel(319, 10), dot);
}

TEST_F(WidgetTest, FocusSkipsWhatCannotTakeIt) {
  CreateObject("l", "LABEL", "x", "", "", "", 1, 1, 0, 0);
  CreateObject("w", "WINDOW", "t", "", "", "", 100, 100, 200, 200);  // and its close layer
  CreateObject("a", "BUTTONC", "a", "", "", "", 1, 1, 0, 0);
  CreateObject("d", "DATA", "", "", "", "", 1, 1, 1, 1);
  CreateObject("b", "checkbox", "1", "", "", "", 1, 1, 0, 0);
  CreateObject("p", "progressbar", "1", "", "", "", 1, 1, 1, 1);
  CreateObject("c", "comment", "1", "", "", "", 1, 1, 1, 1);
  // Slots: l 1, w 2, its close layer 3, a 4, d 5, b 6, p 7, c 8; the focus starts on slot 1
  // whatever its type, and FocusNext cycles through the button and the check box only.
  EXPECT_EQ(FocusedName(), "l");
  EXPECT_EQ(FocusNext(), 4);
  EXPECT_EQ(FocusNext(), 6);
  EXPECT_EQ(FocusNext(), 4);
  EXPECT_EQ(FocusedName(), "a");
  DeleteObject("a", "NAME");  // a blank slot is nothing on the screen: it never takes the focus
  EXPECT_EQ(FocusNext(), 6);
  EXPECT_EQ(FocusNext(), 6);
  EXPECT_EQ(FocusedName(), "b");
  CreateObject("x", "nosuchtype", "", "", "", "", 1, 1, 5, 5);  // nor does a word that is drawn as nothing
  EXPECT_EQ(FocusNext(), 6);
  ResetGuiState();
  CreateObject("l", "LABEL", "x", "", "", "", 1, 1, 0, 0);
  CreateObject("w", "WINDOW", "t", "", "", "", 100, 100, 200, 200);
  // With no object able to take the focus, FocusNext gives 1.
  EXPECT_EQ(FocusNext(), 1);
  ResetGuiState();
  // An empty table gives 0 and an empty focused name.
  EXPECT_EQ(FocusNext(), 0);
  EXPECT_EQ(FocusedName(), "");
}

TEST_F(WidgetTest, DrawObjectDispatchesByTypeCode) {
  guiState.activeWindowName = "WIN";
  const struct {
    const char* type;
    const char* value;
    void (*direct)(const GuiObject&);
  } cases[] = {
      {"window", "Title", [](const GuiObject& o) { DrawWindowFrame("Title", true, 5, 5, 150, 80); }},
      {"textbox", "abc", [](const GuiObject& o) { DrawTextBox("abc", 5, 5, 150, 80); }},
      {"label", "abc", [](const GuiObject& o) { DrawLabelText("abc", 5, 5); }},
      {"comment", "abc", [](const GuiObject& o) { DrawLabelText("abc", 5, 5); }},
      {"progressbar", "40", [](const GuiObject& o) { DrawProgressBar("40", 5, 5, 155, 0); }},
      {"checkboxl", "3", [](const GuiObject& o) { DrawCheckBox("large", "3", 5, 5); }},
      {"checkbox", "3", [](const GuiObject& o) { DrawCheckBox("small", "3", 5, 5); }},
      {"button", "3", [](const GuiObject& o) { DrawPictureButton("small", "3", 5, 5); }},
      {"buttonc", "Go", [](const GuiObject& o) { DrawCommandButton("1", "Go", 5, 5, 49, 28); }},
      {"buttonl", "1", [](const GuiObject& o) { DrawPictureButton("large", "1", 5, 5); }},
      {"icon", "Go(btns2)", [](const GuiObject& o) { DrawIcon("btns2", "Go", 5, 5); }},
      {"textbox-password", "abc", [](const GuiObject& o) { DrawPasswordBox("abc", 5, 5, 150, 80); }},
      {"buttonvps", "tw", [](const GuiObject& o) { DrawTwoPictureButton("1", "tw", 5, 5); }},
      {"layer", "1", [](const GuiObject& o) {}},
      {"data", "1", [](const GuiObject& o) {}},
  };
  for (const auto& c : cases) {
    // Each case starts from an empty table with a fixed label colour and fixed frame metrics, so
    // the direct call and DrawObject draw from the same values.
    ResetGuiState();
    guiState.activeWindowName = "WIN";
    guiState.colours[colour::LABEL] = RGB(9, 99, 199);
    guiState.frame = FrameMetrics{11, 11, 11, 11, 11, 11, 4, 7, 19, 5, 3, 5, 3, 3};
    CreateObject("win", c.type, c.value, "", "", "", 5, 5, 155, 85);
    Clear();
    // The lambdas ignore the object and redraw it by hand; DrawObject must produce the same pixels
    // from the object's fields, with type words matched ignoring case.
    c.direct(guiState.objects[1]);
    const std::vector<std::uint32_t> direct = Window();
    Clear();
    DrawObject(1);
    EXPECT_EQ(Window(), direct) << c.type;
  }
  Clear();
  // Slots 0, 251 and -1 are outside the table and draw nothing, so the window stays all black.
  DrawObject(0);
  DrawObject(251);
  DrawObject(-1);
  EXPECT_EQ(CountInRect(0, 0, 319, 249, kBlack), 320 * 250);
}

TEST_F(WidgetTest, DrawingByNameAndByWindow) {
  guiState.colours[colour::LABEL] = kWhite;
  CreateObject("one", "LABEL", "One", "W", "", "", 10, 10, 0, 0);
  CreateObject("two", "LABEL", "Two", "x", "", "", 10, 40, 0, 0);
  CreateObject("ONE", "LABEL", "Later", "w", "", "", 10, 70, 0, 0);
  // Window names match ignoring case, so members of "W" and "w" are drawn and that of "x" is not.
  DrawWindowMembers("w");
  EXPECT_GT(CountInRect(10, 10, 60, 30, kWhite), 0);
  EXPECT_EQ(CountInRect(10, 40, 60, 60, kWhite), 0);
  EXPECT_GT(CountInRect(10, 70, 60, 90, kWhite), 0);
  Clear();
  // Names match ignoring case too, and only the first match is drawn.
  DrawObjectByName("One");  // the first of that name
  EXPECT_GT(CountInRect(10, 10, 60, 30, kWhite), 0);
  EXPECT_EQ(CountInRect(10, 70, 60, 90, kWhite), 0);
  EXPECT_EQ(TextCursorY(), 0);
  DrawObjectByName("three");
  // An unknown name prints one message line, moving the text cursor down by that message's height
  // plus 1.
  EXPECT_EQ(TextCursorY(), TextHeight("REACHES END+1 PROBLEM!!") + 1);
  Clear();
  SetKeyboardLayout("greek");
  // DrawAllObjects draws every object and the keyboard indicator for the layout set.
  DrawAllObjects();
  EXPECT_EQ(Pixel(281, 231), FixtureColour("gr"));
  EXPECT_GT(CountInRect(10, 40, 60, 60, kWhite), 0);
}

TEST_F(WidgetTest, ScreenBorderAndBackgrounds) {
  DrawScreenBorder();
  const COLORREF blue = RGB(0, 0, 255);
  // A blue border one pixel in from each edge, with the inside left black.
  ExpectPixels({{100, 1, blue}, {316, 100, blue}, {100, 246, blue}, {1, 100, blue}, {100, 100, kBlack}}, "border");
  EXPECT_EQ(windowState.lineSettings[2], 1);
  PaintBackground(3);
  // Style 3 paints blue bands ten rows high with blue equal to y / 10 + 1, e.g. row 120 gives 13.
  ExpectPixels({{100, 1, RGB(0, 0, 1)}, {100, 10, RGB(0, 0, 2)}, {100, 20, RGB(0, 0, 3)}, {5, 120, RGB(0, 0, 13)}},
               "bands");
  PaintBackground(0);
  EXPECT_EQ(CountInRect(0, 0, 319, 249, kBlack), 320 * 250);
  PaintBackground(7);
  // Style 7, like style 0, leaves the whole window black.
  EXPECT_EQ(CountInRect(0, 0, 319, 249, kBlack), 320 * 250);
}

}  // namespace
