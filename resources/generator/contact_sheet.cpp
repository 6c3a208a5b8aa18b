// Draws every shipped picture through the image store onto a headless
// window and saves the window as a PNG: each skin's pictures by name, then
// mock screens of each skin put together from its pictures the way the
// widgets are drawn (so that the joins of the frame pieces can be seen),
// then the cursors with their hot spots, the logo and the icons.
//
// contact_sheet <resources folder> <png file>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bmpico.h"
#include "graphics.h"
#include "store.h"
#include "testapi.h"
#include "vps.h"
#include "windows.h"

namespace {

// The sheet's size is used for the headless display, the window and the right margin of every row.
constexpr int kSheetWidth = 1000;
constexpr int kSheetHeight = 1380;
const COLORREF kPaper = MakeColor(250, 250, 252);
const COLORREF kInk = MakeColor(40, 44, 52);

// Names with a backslash are loaded from the Window subfolder and stored under the part after it;
// this order sets both the load layout and the order in the picture table.
const std::vector<std::string> kSkinPictures = {
    "guiuppercase", "guilowercase", "guicontrol", "wnddn", "wndup", "wndlt", "wndrt", "guishift", "guialt",
    "guiplus", "btns1", "btns2", "btns3", "chks1", "chks2", "chks3", "Window\\downleft", "Window\\downmiddle",
    "Window\\downright", "Window\\middleleft", "Window\\middleright", "Window\\upleft", "Window\\upmiddle2",
    "Window\\upmiddle", "Window\\upright", "Window\\uptransection", "Window\\btnminimize", "Window\\btnmaximize",
    "Window\\btnexit", "Window\\up2middle", "Window\\middle2left", "Window\\up2transection", "Window\\down2left",
    "Window\\up2left", "gr", "uk", "btnl1", "btnl2", "btnl3", "chkl1", "chkl2", "chkl3"};

// ---- Small helpers over the store and the drawing layer ----

int W(const std::string& p) { return ImageInfo(p, "SIZEX"); }
// Both ask the image store for a loaded picture's size, so they are only meaningful once LoadSkin
// or LoadVps has loaded that key.
int H(const std::string& p) { return ImageInfo(p, "SIZEY"); }

std::string BaseName(const std::string& name) {
  std::size_t slash = name.rfind('\\');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

void Label(int x, int y, const std::string& text, COLORREF colour = kInk) {
  // The font colour stays set after the call, so every label passes its own colour.
  SetFontColor(colour);
  TextAt(x, y, text);
}

void Heading(int x, int y, const std::string& text) {
  SelectFont("arial", "ansi", 18, 700, 0, 0);
  Label(x, y, text);
  // Restores the 12-point regular font that every Label after a heading is drawn in.
  SelectFont("arial", "ansi", 12, 0, 0, 0);
}

// Outline and fill share one colour, so the result is a solid box.
void Box(int x1, int y1, int x2, int y2, COLORREF colour) { FillRectangle(x1, y1, x2, y2, colour, colour); }

// The colours of a skin's colours.dat, by key.
std::map<std::string, COLORREF> ReadColours(const std::filesystem::path& file) {
  // Each line reads key(r,g,b), the key being all text before the first '('; other lines are
  // skipped and a repeated key keeps its last value. A missing file gives an empty map, and the
  // later colours.at calls then throw std::out_of_range.
  std::map<std::string, COLORREF> colours;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    std::size_t open = line.find('(');
    int r = 0, g = 0, b = 0;
    if (open != std::string::npos && std::sscanf(line.c_str() + open, "(%d,%d,%d)", &r, &g, &b) == 3)
      colours[line.substr(0, open)] = MakeColor(r, g, b);
  }
  return colours;
}

// Loads the skin's pictures in rows into a fresh store, the frame pieces
// from the Window folder, the large buttons and check boxes after the list.
void LoadSkin(const std::filesystem::path& folder) {
  InitImageStore();
  // The same value as kTransparent, which Flatten writes where a picture shows nothing.
  SetTransparentColor(MakeColor(123, 123, 0));
  // Pictures are packed left to right, 2 pixels apart, from (2,2); a row wraps once x reaches
  // 1821, and the next row starts below the tallest picture loaded so far, since h is never reset.
  int x = 1, y = 1, h = 1;
  for (const std::string& name : kSkinPictures) {
    std::string key = BaseName(name);
    // LoadVps is given only the base name, so the working directory is switched to the folder that
    // holds the file; it stays changed, hence the reset afterwards.
    std::filesystem::current_path(key == name ? folder : folder / "Window");
    SetLoadOrigin(x + 1, y + 1);
    LoadVps(key);
    h = std::max(h, H(key));
    x += W(key) + 2;
    if (x >= 1821) x = 1, y += h + 2;
  }
  std::filesystem::current_path(folder);
}

// ---- The skin's pictures, each on the window colour with its name ----

int DrawPictureTable(int top, const std::map<std::string, COLORREF>& colours) {
  // Throws std::out_of_range if colours.dat lacks the key.
  COLORREF back = colours.at("Window_Background");
  int x = 16, y = top, rowHeight = 0;
  for (const std::string& name : kSkinPictures) {
    std::string key = BaseName(name);
    // A prefix test: the gui pictures other than the two case pictures are drawn on black.
    bool onBlack = key.rfind("gui", 0) == 0 && key != "guiuppercase" && key != "guilowercase";
    // A cell is as wide as the wider of picture and name, plus 10 of padding, and as tall as the
    // picture plus 26 for the name below it.
    int w = std::max(W(key) + 1, TextWidth(key)) + 10, h = H(key) + 1 + 26;
    // Wraps when the cell would pass the 16-pixel right margin, starting the next row below the
    // tallest cell of this one.
    if (x + w > kSheetWidth - 16) x = 16, y += rowHeight + 8, rowHeight = 0;
    Box(x, y, x + w, y + H(key) + 11, onBlack ? MakeColor(0, 0, 0) : back);
    DrawImage(key, x + (w - W(key) - 1) / 2 - 1, y + 4);
    Label(x + (w - TextWidth(key)) / 2, y + H(key) + 13, key);
    x += w + 6;
    rowHeight = std::max(rowHeight, h);
  }
  // The y just below the table, where the mock screens start.
  return y + rowHeight + 10;
}

// ---- Mock screens, drawn from the pictures by the widget drawing rules ----

void MockFrame(const std::map<std::string, COLORREF>& colours, const std::string& title, bool active, int X, int Y,
               int Wd, int Ht) {
  // The active and inactive frames differ only in these left, title and bottom-left pieces; the
  // right side and bottom-right pieces are shared.
  std::string tl = active ? "upleft" : "up2left", tf = active ? "upmiddle" : "up2middle";
  std::string tr = active ? "uptransection" : "up2transection", le = active ? "middleleft" : "middle2left";
  std::string bl = active ? "downleft" : "down2left";
  // The strip behind the three title buttons is upmiddle2 tiles: the buttons' total width in whole
  // tiles, plus 3.
  int nB = (W("btnminimize") + W("btnmaximize") + W("btnexit")) / W("upmiddle2") + 3;
  int titleW = Wd - W(tl) - W(tr) - W("upright") - nB * W("upmiddle2");
  int innerH = Ht - H("upright") - H("downright");
  // Whole tiles only, so the drawn frame can come out smaller than asked: if titleW is 100 and a
  // title tile is 16 wide, nT is 6 and drawnW is 4 pixels less than Wd. drawnH loses innerH modulo
  // the right-edge tile height the same way.
  int nT = titleW / W(tf), nR = innerH / H("middleright");
  int drawnW = nT * W(tf) + W(tl) + W(tr) + nB * W("upmiddle2") + W("upright");
  int drawnH = H("upright") + nR * H("middleright") + H("downright");
  int nL = (innerH - H(bl)) / H(le) + 3;
  int nD = (drawnW - W(bl) - W("downright")) / W("downmiddle");
  std::string shown = title;
  // The overflow is turned into a count of characters by the width of "A", two more are dropped
  // and ".." is appended; if fewer than two characters would be left, only ".." is shown.
  if (TextWidth(title) > titleW) {
    int k = static_cast<int>(title.size()) - (TextWidth(title) - titleW) / TextWidth("A") - 2;
    shown = (k > 1 ? title.substr(0, k) : "") + "..";
  }
  COLORREF back = colours.at("Window_Background");
  // The interior is filled first so the frame pieces drawn afterwards cover its edges.
  FillRectangle(X + W(le) + 2, Y + H(tl) + 1, X + drawnW - W("middleright"), Y + drawnH - H("downmiddle"), back, back);
  DrawImage(tl, X, Y);
  int cx = W(tl);
  for (int i = 1; i <= nT; ++i) DrawImage(tf, X + cx + (i - 1) * W(tf), Y);
  cx += nT * W(tf);
  // The title is drawn after the title tiles so it is not covered by them, centred on the tile
  // height.
  Label(X + W(tl) + 1, Y + (H(tf) - TextHeight("A")) / 2, shown, colours.at("Window_Title"));
  DrawImage(tr, X + cx, Y);
  cx += W(tr);
  for (int i = 1; i <= nB; ++i) DrawImage("upmiddle2", X + cx + (i - 1) * W("upmiddle2"), Y);
  cx += nB * W("upmiddle2");
  DrawImage("upright", X + cx, Y);
  cx += W("upright");
  // Right-edge tiles end at the right side of upright, hanging down from below it.
  for (int i = 1; i <= nR; ++i) DrawImage("middleright", X + cx - W("middleright"), Y + H("upright") + (i - 1) * H("middleright"));
  for (int i = 1; i <= nL; ++i) DrawImage(le, X, Y + H(tl) + (i - 1) * H(le));
  // The bottom-left piece is drawn after the left-edge tiles, whose count includes 3 extra, so it
  // covers any overrun at the bottom.
  DrawImage(bl, X, Y + drawnH - H(bl));
  for (int i = 1; i <= nD; ++i) DrawImage("downmiddle", X + W(bl) + (i - 1) * W("downmiddle"), Y + drawnH - H("downmiddle"));
  DrawImage("downright", X + drawnW - W("downright"), Y + drawnH - H("downright"));
  // The buttons start 2 pixels past the transection piece, 2 apart, centred on the height of the
  // upmiddle2 strip.
  int bx = W(tl) + nT * W(tf) + W(tr) + 2;
  for (const char* b : {"btnminimize", "btnmaximize", "btnexit"}) {
    DrawImage(b, X + bx, Y + (H("upmiddle2") - H(b)) / 2);
    bx += W(b) + 2;
  }
}

void Line(int x1, int y1, int x2, int y2, int r, int g, int b) { DrawLine(x1, y1, x2, y2, MakeColor(r, g, b)); }

// A command button by its value: raised for 1, 2 and 4, sunken for 3.
int MockCommandButton(const std::map<std::string, COLORREF>& colours, const std::string& value,
                      const std::string& caption, int x1, int y1) {
  // At least 44 wide and always 23 tall; off centres the caption across the width.
  int w = std::max(TextWidth(caption) + 20, 44), h = 23;
  Box(x1, y1, x1 + w, y1 + h, MakeColor(192, 192, 192));
  int off = w - TextWidth(caption) < 1 ? 0 : (w - TextWidth(caption)) / 2;
  // Raised bevel: white outer and light grey inner lines on the top and left, grey inner and black
  // outer on the bottom and right. Value "1" takes Button_Text, "2" Button_Active_Text, and any
  // other value but "3" Button_Activated_Text.
  if (value != "3") {
    Line(x1, y1, x1 + w, y1, 255, 255, 255);
    Line(x1 + 1, y1 + 1, x1 + w - 2, y1 + 1, 223, 223, 223);
    Line(x1 + 1, y1 + h - 1, x1 + w - 1, y1 + h - 1, 128, 128, 128);
    Line(x1, y1 + h, x1 + w, y1 + h, 0, 0, 0);
    Line(x1, y1, x1, y1 + h - 1, 255, 255, 255);
    Line(x1 + 1, y1 + 1, x1 + 1, y1 + h - 2, 223, 223, 223);
    Line(x1 + w - 1, y1 + 1, x1 + w - 1, y1 + h - 2, 128, 128, 128);
    Line(x1 + w, y1, x1 + w, y1 + h, 0, 0, 0);
    const char* key = value == "1" ? "Button_Text" : value == "2" ? "Button_Active_Text" : "Button_Activated_Text";
    Label(x1 + off, y1 + 2, caption, colours.at(key));
  } else {
    // Sunken: black outside and grey inside on all four sides, with a black caption shifted one
    // pixel right.
    Line(x1, y1, x1 + w, y1, 0, 0, 0);
    Line(x1, y1 + 1, x1 + w, y1 + 1, 128, 128, 128);
    Line(x1, y1 + h - 1, x1 + w, y1 + h - 1, 128, 128, 128);
    Line(x1, y1 + h, x1 + w, y1 + h, 0, 0, 0);
    Line(x1, y1, x1, y1 + h, 0, 0, 0);
    Line(x1 + 1, y1 + 1, x1 + 1, y1 + h - 1, 128, 128, 128);
    Line(x1 + w - 1, y1 + 1, x1 + w - 1, y1 + h - 1, 128, 128, 128);
    Line(x1 + w, y1, x1 + w, y1 + h, 0, 0, 0);
    Label(x1 + off + 1, y1 + 2, caption, MakeColor(0, 0, 0));
  }
  // Returns the right edge so callers can place buttons one after another.
  return x1 + w;
}

void MockTextBox(const std::map<std::string, COLORREF>& colours, const std::string& text, int x1, int y1, int x2) {
  // The box is the text height plus 8 tall, with the text inset by 4.
  int y2 = y1 + TextHeight("A") + 8;
  FillRectangle(x1, y1, x2, y2, colours.at("Textbox_In"), colours.at("Textbox_In"));
  DrawRectangle(x1, y1, x2, y2, colours.at("Textbox_Out"));
  Label(x1 + 4, y1 + 4, text, colours.at("Textbox_Text"));
}

// The tool's own screen: its window as drawn before any window is active,
// and its three buttons centred one under the other.
void MockToolScreen(const std::map<std::string, COLORREF>& colours, int X, int Y) {
  MockFrame(colours, "VorelPack Tool ", false, X, Y, 319, 249);
  int y = Y + 100;
  for (const char* caption : {"Associate VorelPack to shell", "About", "Exit"}) {
    // The same width formula as MockCommandButton, so each button is centred across the 320-pixel
    // screen.
    int w = std::max(TextWidth(caption) + 20, 44);
    MockCommandButton(colours, "1", caption, X + (320 - w) / 2, y);
    y += 23 + 5;
  }
  DrawImage("uk", X + 320 - 40, Y + 250 - 20);
}

// An active window holding one of every skinned widget.
void MockWidgets(const std::map<std::string, COLORREF>& colours, int X, int Y) {
  MockFrame(colours, "Active window", true, X, Y, 380, 249);
  COLORREF text = colours.at("Comments");
  int x = X + 14;
  const char* captions[] = {"", "Normal", "Hover", "Pressed", "Clicked"};
  // Button v gets captions[v], so entry 0 of the array is never used; buttons are chained 8 pixels
  // apart.
  for (int v = 1; v <= 4; ++v) x = MockCommandButton(colours, std::to_string(v), captions[v], x, Y + 40) + 8;
  for (int v = 1; v <= 3; ++v) {
    // One row per state, 40 pixels apart: small and large check boxes with a caption, then small
    // and large buttons.
    int row = Y + 80 + (v - 1) * 40;
    DrawImage("chks" + std::to_string(v), X + 14, row + 4);
    DrawImage("chkl" + std::to_string(v), X + 40, row);
    Label(X + 72, row + 5, std::string("Check box ") + captions[v], text);
    FillImageArea("btns" + std::to_string(v), X + 200, row + 4, 0);
    DrawImage("btns" + std::to_string(v), X + 200, row + 4);
    FillImageArea("btnl" + std::to_string(v), X + 230, row, 0);
    DrawImage("btnl" + std::to_string(v), X + 230, row);
  }
  MockTextBox(colours, "Text in a text box", X + 14, Y + 206, X + 250);
  DrawImage("uk", X + 290, Y + 208);
  DrawImage("gr", X + 320, Y + 208);
  int wx = X + 280;
  // The comma draws each arrow picture and then moves 18 pixels right.
  for (const char* p : {"wndup", "wnddn", "wndlt", "wndrt"}) DrawImage(p, wx, Y + 90), wx += 18;
  DrawImage("guiuppercase", X + 280, Y + 115);
  DrawImage("guilowercase", X + 298, Y + 115);
}

// An inactive window whose title is too long for it, and the held keys
// Ctrl + Alt + Shift + the key shown at the bottom of a black screen.
void MockSmallWindows(const std::map<std::string, COLORREF>& colours, int X, int Y) {
  // The title is much wider than the frame so the truncation in MockFrame is shown.
  MockFrame(colours, "A window whose title is far too long to fit", false, X, Y, 230, 120);
  MockFrame(colours, "Short", true, X, Y + 134, 230, 70);
  int y = Y + 220;
  Box(X, y, X + 230, y + 28, MakeColor(0, 0, 0));
  int x = X + 6;
  for (const char* p : {"guicontrol", "guiplus", "guialt", "guiplus", "guishift", "guiplus"}) {
    DrawImage(p, x, y + 6);
    x += W(p) + 3;
  }
  // Only the key name gets an opaque background of colour 0; the transparent text background that
  // main set for the rest of the sheet is put back afterwards.
  SetTextBackground("OPAQUE");
  SetBackColor(0);
  Label(x + 2, y + 7, "F5", MakeColor(255, 255, 255));
  SetTextBackground("TRANSPARENT");
}

int DrawSkin(const std::filesystem::path& resources, const std::string& skin, const std::string& title, int top) {
  std::map<std::string, COLORREF> colours = ReadColours(resources / "Resources" / skin / "colours.dat");
  // LoadSkin starts a new store, so each skin's pictures replace the previous skin's under the
  // same keys.
  LoadSkin(resources / "Resources" / skin);
  Heading(16, top, title);
  int y = DrawPictureTable(top + 28, colours);
  MockToolScreen(colours, 16, y);
  MockWidgets(colours, 16 + 320 + 16, y);
  MockSmallWindows(colours, 16 + 320 + 16 + 380 + 16, y);
  // The three mock screens sit side by side and are at most 250 tall, so the next section starts
  // 24 below them.
  return y + 250 + 24;
}

// ---- Cursors, logo and icons ----

// A cursor file's picture over a light and a dark tile, its hot spot marked red.
void DrawCursor(const std::filesystem::path& file, int x, int y) {
  // The cursor goes through the platform load and set calls and is read back from the headless
  // backend, so the sheet shows the shape as that backend holds it.
  SetCursor(LoadCursorFromFileA(file.string().c_str()));
  headless::CursorShape shape = headless::CurrentCursor();
  for (int tile = 0; tile < 2; ++tile) {
    int base = tile == 0 ? 238 : 40, tx = x + tile * 40;
    Box(tx, y, tx + 36, y + 36, MakeColor(base, base, base + 6));
    for (int j = 0; j < shape.height; ++j) {
      for (int i = 0; i < shape.width; ++i) {
        std::uint32_t p = shape.pixels[static_cast<std::size_t>(j * shape.width + i)];
        // Alpha is the top byte of each 32-bit pixel and red, green and blue follow; each channel
        // is blended over the tile's grey and rounded.
        double a = (p >> 24) / 255.0;
        auto mix = [&](int c) { return static_cast<int>(c * a + (tile == 0 ? base : 40) * (1 - a) + 0.5); };
        PutPixel(tx + 2 + i, y + 2 + j, MakeColor(mix((p >> 16) & 255), mix((p >> 8) & 255), mix(p & 255)));
      }
    }
    // The hot spot is one red pixel with the same 2-pixel inset as the cursor picture.
    PutPixel(tx + 2 + shape.hotX, y + 2 + shape.hotY, MakeColor(255, 0, 0));
  }
  Label(x, y + 40, file.stem().string());
}

int DrawCursorsAndArtwork(const std::filesystem::path& resources, int top) {
  Heading(16, top, "Cursors (hot spot in red), screensaver logo, file-type icons");
  int x = 16, y = top + 28;
  for (const char* name : {"Arrow", "Wait", "Forward", "Right", "Left", "Down", "Up", "Select", "Type", "Magnify",
                           "Use", "Pick", "Ring"}) {
    // Cursor cells are 88 apart and wrap when 80 more pixels would not fit, with rows 64 apart.
    if (x + 80 > kSheetWidth) x = 16, y += 64;
    DrawCursor(resources / "Resources" / "Pointers" / (std::string(name) + ".cur"), x, y);
    x += 88;
  }
  y += 70;
  // The logo gets a new store, with the transparent colour set again as LoadSkin does.
  InitImageStore();
  SetTransparentColor(MakeColor(123, 123, 0));
  // The logo is loaded by bare name from Resources; the icons are loaded from the resources folder
  // itself.
  std::filesystem::current_path(resources / "Resources");
  SetLoadOrigin(1, 1);
  LoadVps("lumora");
  Box(16, y, 16 + W("lumora") + 40, y + H("lumora") + 40, 0);
  DrawImage("lumora", 36, y + 20);
  std::filesystem::current_path(resources);
  int ix = 16 + W("lumora") + 60;
  for (const char* icon : {"vrp", "vrjob"}) {
    SetLoadOrigin(1, 200);
    LoadIco(icon);
    Box(ix, y, ix + 70, y + 70, MakeColor(238, 238, 244));
    DrawImage(icon, ix + 10, y + 10);
    Box(ix + 74, y, ix + 144, y + 70, MakeColor(40, 40, 46));
    DrawImage(icon, ix + 84, y + 10);
    Label(ix, y + 74, std::string(icon) + ".ico");
    // Each icon is removed from the store after it is drawn on a light and a dark tile, before the
    // next one is loaded at the same origin.
    RemoveImageEntry(icon);
    ix += 170;
  }
  return y + 100;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s resources-folder png-file\n", argv[0]);
    return 2;
  }
  // Set before any window is opened, replacing any existing value.
  setenv("VORELPACK_BACKEND", "headless", 1);
  // Both paths are made absolute at once because LoadSkin and DrawCursorsAndArtwork change the
  // working directory, after which relative arguments would point elsewhere.
  std::filesystem::path resources = std::filesystem::absolute(argv[1]);
  std::filesystem::path png = std::filesystem::absolute(argv[2]);
  headless::SetDisplaySize(kSheetWidth, kSheetHeight);
  if (!OpenMainWindow("contact sheet", kSheetWidth, kSheetHeight, 0)) return 1;
  FillScreen(kPaper);
  SetTextBackground("TRANSPARENT");
  // Each section returns the y where the next one starts.
  int y = DrawSkin(resources, "skin1", "skin1 (light)", 12);
  y = DrawSkin(resources, "dark", "dark", y);
  DrawCursorsAndArtwork(resources, y);
  // Exits 0 only when the PNG is saved; a failed window or save gives 1 and wrong arguments 2.
  return headless::SaveWindowPng(png.string()) ? 0 : 1;
}
