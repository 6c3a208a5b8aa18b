// The two skins: a light one ("skin1") and a dark one ("dark"). Both have
// the same shapes and sizes; only their colours differ.
//
// The window frame is drawn once as a small model window, and every frame
// piece is cut from it where the frame drawing puts that piece. Pieces are
// drawn one column (or row) over their neighbour, so neighbouring cuts share
// that column: whatever tiles, tiles without a seam. The active and the
// inactive model differ only where the frame drawing uses a piece of its own
// for each (the title's left part, the left edge, the bottom-left corner);
// the rest is shared, so the colour of the title bar's active part fades
// into the shared colour across the transection.
#include <cmath>

#include "generator.h"

namespace skingen {

namespace {

struct Theme {
  std::string folder;
  std::string description;                              // "light", "dark"
  std::vector<std::pair<std::string, Colour>> colours;  // colours.dat, in file order
  Colour outline, frame, innerLine;                     // the window frame
  Colour barTop, barBottom;                             // shared title bar
  Colour activeTop, activeBottom;                       // the active window's title
  Colour accent, accentDark;
  Colour controlBorder, controlTop, controlBottom, controlText;
  Colour keyBorder, keyTop, keyBottom, keyText;  // key caps, shown on black
  Colour greekBadge;
};

Colour ColourOf(const Theme& t, const std::string& key) {
  for (const auto& [name, colour] : t.colours)
    if (name == key) return colour;
  return {};
}

Theme LightTheme() {
  Theme t;
  t.folder = "skin1";
  t.description = "light";
  t.colours = {{"Window_Background", Rgb(238, 241, 246)},
               {"Window_Background_Inactive", Rgb(238, 241, 246)},
               {"Window_Border", Rgb(148, 158, 176)},
               {"Window_Title", Rgb(255, 255, 255)},
               {"Menu_Active", Rgb(46, 110, 214)},
               {"Textbox_Out", Rgb(150, 160, 180)},
               {"Textbox_In", Rgb(255, 255, 255)},
               {"Textbox_Text", Rgb(28, 32, 40)},
               {"Textbox_Suggestion", Rgb(150, 156, 168)},
               {"Comments", Rgb(40, 44, 52)},
               {"Button", Rgb(222, 226, 234)},
               {"Button_Text", Rgb(24, 28, 36)},
               {"Button_Active_Text", Rgb(16, 78, 186)},
               {"Button_Activated_Text", Rgb(176, 24, 36)},
               {"ProgressBar", Rgb(46, 110, 214)},
               {"Menu_Active_Text", Rgb(255, 255, 255)}};
  t.outline = Rgb(40, 56, 86);
  t.frame = Rgb(78, 104, 148);
  t.innerLine = Rgb(58, 80, 120);
  t.barTop = Rgb(104, 132, 180);
  t.barBottom = Rgb(78, 104, 148);
  t.activeTop = Rgb(62, 128, 230);
  t.activeBottom = Rgb(36, 94, 196);
  t.accent = Rgb(46, 110, 214);
  t.accentDark = Rgb(28, 78, 168);
  t.controlBorder = Rgb(150, 160, 180);
  t.controlTop = Rgb(255, 255, 255);
  t.controlBottom = Rgb(230, 234, 241);
  t.controlText = Rgb(40, 46, 58);
  t.keyBorder = Rgb(120, 126, 138);
  t.keyTop = Rgb(236, 239, 244);
  t.keyBottom = Rgb(204, 209, 218);
  t.keyText = Rgb(30, 34, 42);
  t.greekBadge = Rgb(0, 140, 128);
  return t;
}

Theme DarkTheme() {
  Theme t;
  t.folder = "dark";
  t.description = "dark";
  t.colours = {{"Window_Background", Rgb(36, 39, 46)},
               {"Window_Background_Inactive", Rgb(36, 39, 46)},
               {"Window_Border", Rgb(84, 90, 104)},
               {"Window_Title", Rgb(236, 239, 245)},
               {"Menu_Active", Rgb(88, 130, 230)},
               {"Textbox_Out", Rgb(92, 100, 118)},
               {"Textbox_In", Rgb(24, 26, 31)},
               {"Textbox_Text", Rgb(232, 235, 240)},
               {"Textbox_Suggestion", Rgb(120, 128, 144)},
               {"Comments", Rgb(210, 214, 222)},
               {"Button", Rgb(70, 76, 88)},
               {"Button_Text", Rgb(20, 22, 26)},
               {"Button_Active_Text", Rgb(16, 60, 150)},
               {"Button_Activated_Text", Rgb(160, 20, 30)},
               {"ProgressBar", Rgb(88, 130, 230)},
               {"Menu_Active_Text", Rgb(255, 255, 255)}};
  t.outline = Rgb(14, 16, 20);
  t.frame = Rgb(44, 48, 58);
  t.innerLine = Rgb(28, 31, 38);
  t.barTop = Rgb(60, 65, 77);
  t.barBottom = Rgb(44, 48, 58);
  t.activeTop = Rgb(74, 92, 150);
  t.activeBottom = Rgb(54, 68, 118);
  t.accent = Rgb(88, 130, 230);
  t.accentDark = Rgb(58, 96, 190);
  t.controlBorder = Rgb(96, 104, 122);
  t.controlTop = Rgb(40, 44, 52);
  t.controlBottom = Rgb(30, 33, 40);
  t.controlText = Rgb(214, 219, 228);
  t.keyBorder = Rgb(110, 118, 136);
  t.keyTop = Rgb(74, 80, 94);
  t.keyBottom = Rgb(58, 63, 75);
  t.keyText = Rgb(236, 239, 245);
  t.greekBadge = Rgb(0, 150, 136);
  return t;
}

// ---- The window frame ----

// Sizes of the frame pieces, in pixels.
constexpr int kTitleHeight = 26;
constexpr int kLeftWidth = 28;       // upleft: rounded corner and the skin's mark
constexpr int kFillWidth = 2;        // upmiddle: one column per step
constexpr int kTransWidth = 24;      // uptransection: the active colour fades out
constexpr int kButtonFillWidth = 4;  // upmiddle2: behind the three buttons
constexpr int kRightWidth = 10;      // upright
constexpr int kEdge = 4;             // side and bottom border thickness
// The left edge is tiled from the title down past the bottom-left corner's
// top; three rows a step reach the corner whatever the height, and stop
// above its rounding. The right edge steps by one row, so that the frame is
// exactly as high as asked.
constexpr int kLeftTile = 4;   // middleleft height
constexpr int kRightTile = 2;  // middleright height
constexpr int kCorner = 8;     // downleft, downright
constexpr int kTopRadius = 7;
constexpr int kBottomRadius = 4;

// Where each piece starts in the model window: each overlaps the one before by a column.
constexpr int kFillX = kLeftWidth - 1;
constexpr int kTransX = kFillX + kFillWidth - 1;
constexpr int kButtonFillX = kTransX + kTransWidth - 1;
constexpr int kRightX = kButtonFillX + kButtonFillWidth - 1;
constexpr int kModelWidth = kRightX + kRightWidth;
constexpr int kModelHeight = kTitleHeight + 6 + kCorner;

double SmoothStep(double t) {
  t = std::fmin(std::fmax(t, 0.0), 1.0);
  return t * t * (3 - 2 * t);
}

// The title bar: the active colour (or the shared one) up to the
// transection, fading into the shared colour across it.
Paint TitlePaint(const Theme& t, bool active) {
  Paint shared = VerticalGradient(1, t.barTop, kTitleHeight - 1, t.barBottom);
  if (!active) return shared;
  Paint own = VerticalGradient(1, t.activeTop, kTitleHeight - 1, t.activeBottom);
  return [=](double x, double y) {
    double fade = SmoothStep((x - (kTransX + 1)) / (kTransWidth - 3));
    return Mix(own(x, y), shared(x, y), fade);
  };
}

// A little parcel in the title's left corner, lid over box: bright when active.
void DrawMark(Picture& p, const Theme& t, bool active) {
  double opacity = active ? 0.95 : 0.62;
  Fill(p, RoundRect(9, 7, 21, 11, 1.2), Solid(Rgb(255, 255, 255)), opacity);
  Fill(p, RoundRect(10, 12, 20, 19, 1.2), Solid(Rgb(255, 255, 255)), opacity);
  Fill(p, Rect(14, 12, 16, 15), Solid(active ? t.activeBottom : t.barBottom), 0.45);
}

Picture ModelWindow(const Theme& t, bool active) {
  Picture p = NewPicture(kModelWidth, kModelHeight);
  Shape outer = RoundRect2(0, 0, kModelWidth, kModelHeight, kTopRadius, kBottomRadius);
  Shape inner = RoundRect2(1, 1, kModelWidth - 1, kModelHeight - 1, kTopRadius - 1, kBottomRadius - 1);
  Fill(p, outer, Solid(t.outline));
  Fill(p, inner, Solid(t.frame));
  Fill(p, Intersect(inner, Rect(0, 0, kModelWidth, kTitleHeight - 1)), TitlePaint(t, active));
  Fill(p, Intersect(inner, Rect(0, 1, kModelWidth, 2)), Solid(Rgb(255, 255, 255)), 0.22);
  Fill(p, Rect(kEdge - 1, kTitleHeight - 1, kModelWidth - kEdge + 1, kModelHeight - kEdge + 1), Solid(t.innerLine));
  Clear(p, kEdge, kTitleHeight, kModelWidth - kEdge, kModelHeight - kEdge);
  DrawMark(p, t, active);
  return p;
}

// A title-bar button drawn where the frame drawing centres it on the bar,
// over the bar's shared colour, which is the same in both styles.
Backdrop OnTitleBar(const Theme& t, int pictureHeight) {
  Picture bar = ModelWindow(t, false);
  int top = (kTitleHeight - pictureHeight) / 2;
  std::vector<Colour> rows;
  for (int r = 0; r < kTitleHeight; ++r) rows.push_back(bar.at(kButtonFillX + 1, r).colour);
  return OnPaint(
      [=](double, double y) { return rows[static_cast<std::size_t>(std::min(top + int(y), kTitleHeight - 1))]; });
}

Picture MinimizeButton() {
  Picture p = NewPicture(17, 17);
  Fill(p, RoundRect(1, 1, 16, 16, 4), Solid(Rgb(255, 255, 255)), 0.18);
  Fill(p, Rect(5, 11, 12, 13), Solid(Rgb(255, 255, 255)), 0.95);
  return p;
}

Picture MaximizeButton() {
  Picture p = NewPicture(17, 17);
  Fill(p, RoundRect(1, 1, 16, 16, 4), Solid(Rgb(255, 255, 255)), 0.18);
  Fill(p, Outline(Rect(5.5, 5.5, 11.5, 11.5), 0.5), Solid(Rgb(255, 255, 255)), 0.95);
  Fill(p, Rect(5, 5, 12, 7), Solid(Rgb(255, 255, 255)), 0.95);
  return p;
}

Picture ExitButton() {
  Picture p = NewPicture(19, 19);
  Fill(p, RoundRect(2, 2, 17, 17, 4), VerticalGradient(2, Rgb(232, 84, 72), 17, Rgb(196, 52, 44)));
  Shape cross = Union(Segment(6.5, 6.5, 12.5, 12.5, 0.95), Segment(12.5, 6.5, 6.5, 12.5, 0.95));
  Fill(p, cross, Solid(Rgb(255, 255, 255)));
  return p;
}

// ---- Controls on the window background ----

Paint ControlFace(const Theme& t, double top, double bottom) {
  return VerticalGradient(top, t.controlTop, bottom, t.controlBottom);
}

// A check box of size s: 1 empty, 2 under the pointer, 3 checked.
Picture CheckBox(const Theme& t, int s, int state) {
  Picture p = NewPicture(s, s);
  double r = s / 5.0, e = s / 16.0;
  Colour border = state == 1 ? t.controlBorder : t.accentDark;
  Fill(p, RoundRect(e, e, s - e, s - e, r), Solid(border));
  if (state == 3) {
    Fill(p, RoundRect(e + 1, e + 1, s - e - 1, s - e - 1, r - 1),
         VerticalGradient(0, Lighter(t.accent, 0.15), s, t.accent));
    double k = s / 16.0;
    Shape tick = Union(Segment(4.3 * k, 8.3 * k, 6.8 * k, 10.8 * k, 1.05 * k),
                       Segment(6.8 * k, 10.8 * k, 11.7 * k, 5.4 * k, 1.05 * k));
    Fill(p, tick, Solid(Rgb(255, 255, 255)));
  } else {
    Fill(p, RoundRect(e + 1, e + 1, s - e - 1, s - e - 1, r - 1), ControlFace(t, 0, s));
    if (state == 2) Fill(p, RoundRect(e + 1, e + 1, s - e - 1, s - e - 1, r - 1), Solid(t.accent), 0.12);
  }
  return p;
}

// A picture button of size s: a rounded key with a light in the middle; 1
// off, 2 under the pointer, 3 on (pressed in, the light glowing).
Picture PictureButton(const Theme& t, int s, int state) {
  Picture p = NewPicture(s, s);
  double r = s / 5.0, c = s / 2.0, light = s * 0.14;
  Shape key = RoundRect(1, 1, s - 1, s - 2, r);
  Shape face = RoundRect(2, 2, s - 2, s - 3, r - 1);
  Fill(p, Shift(key, 0, 1), Solid(Rgb(0, 0, 0)), 0.14);
  if (state == 3) {
    Fill(p, key, Solid(t.accentDark));
    Fill(p, face, VerticalGradient(0, Darker(t.accent, 0.12), s, Lighter(t.accent, 0.1)));
    Fill(p, Circle(c, c - 0.5, light + 2), Solid(Rgb(255, 255, 255)), 0.3);
    Fill(p, Circle(c, c - 0.5, light), Solid(Rgb(255, 255, 255)));
    return p;
  }
  Fill(p, key, Solid(state == 2 ? t.accent : t.controlBorder));
  Fill(p, face, ControlFace(t, 0, s));
  if (state == 2) Fill(p, face, Solid(t.accent), 0.1);
  Fill(p, Circle(c, c - 0.5, light), Solid(state == 2 ? t.accent : t.controlBorder), state == 2 ? 0.7 : 1);
  return p;
}

// A small rounded badge with the look of the controls, for the indicators.
Picture ControlBadge(const Theme& t, int w, int h) {
  Picture p = NewPicture(w, h);
  Fill(p, RoundRect(0.5, 0.5, w - 0.5, h - 0.5, 3), Solid(t.controlBorder));
  Fill(p, RoundRect(1.5, 1.5, w - 1.5, h - 1.5, 2), ControlFace(t, 0, h));
  return p;
}

Picture LetterBadge(const Theme& t, const std::string& letter) {
  Picture p = ControlBadge(t, 14, 14);
  DrawText(p, (14 - TextWidth(letter)) / 2, 4, letter, t.controlText);
  return p;
}

// A scroll arrow: a triangle pointing by (dx, dy).
Picture ArrowBadge(const Theme& t, int dx, int dy) {
  Picture p = ControlBadge(t, 14, 14);
  double c = 7, a = 3.2;
  auto at = [&](double along, double across) {
    return std::make_pair(c + dx * along - dy * across, c + dy * along + dx * across);
  };
  Fill(p, Polygon({at(a, 0), at(-a + 1, a + 0.6), at(-a + 1, -a - 0.6)}), Solid(t.controlText));
  return p;
}

// The keyboard layout indicator: a coloured badge with the layout's letters.
Picture LayoutBadge(Colour colour, const std::string& letters) {
  Picture p = NewPicture(24, 14);
  Fill(p, RoundRect(0.5, 0.5, 23.5, 13.5, 3.5), VerticalGradient(0, Lighter(colour, 0.12), 14, colour));
  DrawText(p, (24 - TextWidth(letters) + 1) / 2, 4, letters, Rgb(255, 255, 255));
  return p;
}

// A key cap with a word, as the text fields show held modifier keys.
Picture KeyCap(const Theme& t, const std::string& word) {
  int w = TextWidth(word) + 9, h = 15;
  Picture p = NewPicture(w, h);
  Fill(p, RoundRect(0.5, 0.5, w - 0.5, h - 0.5, 3), Solid(t.keyBorder));
  Fill(p, RoundRect(1.5, 1.5, w - 1.5, h - 2.5, 2), VerticalGradient(1, t.keyTop, h - 2, t.keyBottom));
  DrawText(p, 5, 4, word, t.keyText);
  return p;
}

Picture PlusSign(const Theme& t) {
  Picture p = NewPicture(9, 15);
  DrawText(p, 2, 4, "+", t.keyTop);
  return p;
}

// ---- The files ----

std::string ColoursFile(const Theme& t) {
  std::string text;
  for (const auto& [key, c] : t.colours)
    text +=
        key + "(" + std::to_string(int(c.r)) + "," + std::to_string(int(c.g)) + "," + std::to_string(int(c.b)) + ")\n";
  return text;
}

struct SkinWriter {
  Outputs& out;
  const Theme& theme;
  void add(const std::string& name, const std::string& what, const Picture& p, const Backdrop& b) {
    std::string folder = "Resources/" + theme.folder + "/";
    AddVps(out, folder + name + ".vps", name + " - " + what + ", " + theme.description + " skin", p, b);
  }
};

void AddWindowPieces(SkinWriter& w) {
  const Theme& t = w.theme;
  Picture active = ModelWindow(t, true), inactive = ModelWindow(t, false);
  Backdrop edge = UnknownBackdrop();
  const int bottom = kModelHeight - kCorner, strip = kModelHeight - kEdge, side = kModelWidth - kEdge;
  auto styled = [&](const std::string& activeName, const std::string& inactiveName, const std::string& what, int x,
                    int y, int width, int height) {
    w.add("Window/" + activeName, what + " of the active window", Crop(active, x, y, width, height), edge);
    w.add("Window/" + inactiveName, what + " of an inactive window", Crop(inactive, x, y, width, height), edge);
  };
  auto shared = [&](const std::string& name, const std::string& what, int x, int y, int width, int height) {
    w.add("Window/" + name, what, Crop(active, x, y, width, height), edge);
  };
  styled("upleft", "up2left", "title bar, rounded left corner with the mark", 0, 0, kLeftWidth, kTitleHeight);
  styled("upmiddle", "up2middle", "title bar fill behind the title, tiled", kFillX, 0, kFillWidth, kTitleHeight);
  styled("uptransection", "up2transection", "title bar between title and buttons", kTransX, 0, kTransWidth,
         kTitleHeight);
  styled("middleleft", "middle2left", "left border, tiled", 0, kTitleHeight + 1, kEdge, kLeftTile);
  styled("downleft", "down2left", "bottom-left corner", 0, bottom, kCorner, kCorner);
  shared("upmiddle2", "title bar fill behind the buttons, tiled", kButtonFillX, 0, kButtonFillWidth, kTitleHeight);
  shared("upright", "title bar, rounded right corner", kRightX, 0, kRightWidth, kTitleHeight);
  shared("middleright", "right border, tiled", side, kTitleHeight + 1, kEdge, kRightTile);
  shared("downmiddle", "bottom border, tiled", kCorner, strip, 2, kEdge);
  shared("downright", "bottom-right corner", kModelWidth - kCorner, bottom, kCorner, kCorner);
  w.add("Window/btnminimize", "title bar minimize button", MinimizeButton(), OnTitleBar(t, 17));
  w.add("Window/btnmaximize", "title bar maximize button", MaximizeButton(), OnTitleBar(t, 17));
  w.add("Window/btnexit", "title bar close button", ExitButton(), OnTitleBar(t, 19));
}

void AddControls(SkinWriter& w) {
  const Theme& t = w.theme;
  Backdrop window = OnColour(ColourOf(t, "Window_Background"));
  Backdrop solid = OnColour(ColourOf(t, "Window_Background"), true);
  const char* states[] = {"", "normal", "under the pointer", "on"};
  for (int s = 1; s <= 3; ++s) {
    std::string n = std::to_string(s);
    w.add("btns" + n, std::string("small picture button, ") + states[s], PictureButton(t, 20, s), solid);
    w.add("btnl" + n, std::string("large picture button, ") + states[s], PictureButton(t, 32, s), solid);
    w.add("chks" + n, std::string("small check box, ") + (s == 3 ? "checked" : states[s]), CheckBox(t, 16, s), window);
    w.add("chkl" + n, std::string("large check box, ") + (s == 3 ? "checked" : states[s]), CheckBox(t, 24, s), window);
  }
}

void AddIndicators(SkinWriter& w) {
  const Theme& t = w.theme;
  Backdrop window = OnColour(ColourOf(t, "Window_Background"));
  Backdrop black = OnColour(Rgb(0, 0, 0));
  w.add("uk", "keyboard layout English", LayoutBadge(t.accent, "EN"), window);
  w.add("gr", "keyboard layout Greek", LayoutBadge(t.greekBadge, "GR"), window);
  w.add("guiuppercase", "capitals on", LetterBadge(t, "A"), window);
  w.add("guilowercase", "capitals off", LetterBadge(t, "a"), window);
  w.add("wndup", "scroll up", ArrowBadge(t, 0, -1), window);
  w.add("wnddn", "scroll down", ArrowBadge(t, 0, 1), window);
  w.add("wndlt", "scroll left", ArrowBadge(t, -1, 0), window);
  w.add("wndrt", "scroll right", ArrowBadge(t, 1, 0), window);
  w.add("guicontrol", "key Ctrl held", KeyCap(t, "Ctrl"), black);
  w.add("guishift", "key Shift held", KeyCap(t, "Shift"), black);
  w.add("guialt", "key Alt held", KeyCap(t, "Alt"), black);
  w.add("guiplus", "plus between held keys", PlusSign(t), black);
}

void AddSkin(Outputs& out, const Theme& t) {
  out.push_back({"Resources/" + t.folder + "/colours.dat", ColoursFile(t)});
  out.push_back({"Resources/" + t.folder + "/metrics.dat", "Textbox_Size(1)\n"});
  SkinWriter w{out, t};
  AddIndicators(w);
  AddControls(w);
  AddWindowPieces(w);
}

}  // namespace

void AddSkins(Outputs& out) {
  AddSkin(out, LightTheme());
  AddSkin(out, DarkTheme());
}

}  // namespace skingen
