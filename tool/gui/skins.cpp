// Skins: the colour table and the text box pen from the skin's two text
// files, the 36 skin pictures packed in rows into the image store, and the
// sizes of the window-frame pieces that every frame shares.
#include "graphics.h"
#include "gui.h"
#include "store.h"
#include "vps.h"
#include "words.h"

namespace {

// gs is the shared guiState. It receives the colour table, the text box pen, the frame sizes and
// the folders used below.
GuiState& gs = guiState;

// One entry of the default colour table: the key looked for in colours.dat and the colour used
// when the file does not set it.
struct ColourDefault {
  const char* key;
  COLORREF value;
};

// Entries 1..16 in table order.
constexpr std::array<ColourDefault, 16> kColourDefaults{{
    {"WINDOW_BACKGROUND", RGB(208, 219, 241)},
    {"WINDOW_BACKGROUND_INACTIVE", RGB(208, 219, 241)},
    {"WINDOW_BORDER", RGB(116, 127, 155)},
    {"WINDOW_TITLE", RGB(255, 255, 255)},
    {"MENU_ACTIVE", RGB(0, 0, 255)},
    {"TEXTBOX_OUT", RGB(44, 0, 255)},
    {"TEXTBOX_IN", RGB(0, 0, 0)},
    {"TEXTBOX_TEXT", RGB(255, 255, 255)},
    {"TEXTBOX_SUGGESTION", RGB(255, 0, 0)},
    {"COMMENTS", RGB(255, 255, 255)},
    {"BUTTON", RGB(192, 192, 192)},
    {"BUTTON_TEXT", RGB(0, 0, 0)},
    {"BUTTON_ACTIVE_TEXT", RGB(255, 230, 23)},
    {"BUTTON_ACTIVATED_TEXT", RGB(255, 0, 0)},
    {"PROGRESSBAR", RGB(255, 0, 0)},
    {"MENU_ACTIVE_TEXT", RGB(0, 0, 0)},
}};

// In load order: 1-16 in the skin folder, 17-34 in its Window folder,
// 35-36 in the skin folder again.
constexpr std::array<const char*, 36> kSkinPictures{{
    "guiuppercase", "guilowercase", "guicontrol", "wnddn", "wndup", "wndlt", "wndrt", "guishift", "guialt",
    "guiplus", "btns1", "btns2", "btns3", "chks1", "chks2", "chks3",
    "downleft", "downmiddle", "downright", "middleleft", "middleright", "upleft", "upmiddle2", "upmiddle",
    "upright", "uptransection", "btnminimize", "btnmaximize", "btnexit", "up2middle", "middle2left",
    "up2transection", "down2left", "up2left",
    "gr", "uk",
}};
// At this index the loader moves into the skin's Window folder.
constexpr std::size_t kFirstWindowPicture = 16;  // 0-based: picture 17
// At this index the loader moves back to the skin folder for the keyboard flags.
constexpr std::size_t kFirstAfterWindow = 34;    // picture 35
// Once the next load column reaches this x, packing starts a new row.
constexpr std::int64_t kRowEnd = 1821;

// A folder that cannot be entered ends the program. Loading pictures from the wrong folder is
// never attempted.
void EnterOrEnd(const std::string& folder) {
  if (!SetCurrentDirectoryA(folder.c_str())) EndOnFailure("cannot enter the folder " + folder);
}

// Each descriptor line of the file in the current directory, parsed.
template <typename Apply>
void ForEachDescriptor(const char* file, Apply apply) {
  std::vector<std::string> lines;
  // A missing or unreadable file gives no lines, so every setting keeps the default put in place
  // before the call.
  if (!ReadTextLines(file, lines)) return;
  for (const std::string& line : lines) {
    // ParseDescriptorLine fills the shared DescriptorText and DescriptorNumber tables. The
    // callback runs right after each parse and reads the numbers from there, before the next line
    // overwrites them.
    ParseDescriptorLine(line);
    apply(UpperWord(DescriptorText[1]));
  }
}

}  // namespace

void ReadSkinColours() {
  // The defaults fill entries 1..16 first, so any key the file leaves out keeps its default. Entry
  // 0 is not set here.
  for (std::size_t i = 0; i < kColourDefaults.size(); ++i) gs.colours[i + 1] = kColourDefaults[i].value;
  ForEachDescriptor("colours.dat", [](const std::string& key) {
    for (std::size_t i = 0; i < kColourDefaults.size(); ++i) {
      if (key == kColourDefaults[i].key) {
        // The line's numbers 2 to 4 make the colour. When a key appears on several lines, the last
        // one wins.
        gs.colours[i + 1] = MakeColor(DescriptorNumber[2], DescriptorNumber[3], DescriptorNumber[4]);
      }
    }
  });
}

void ReadSkinMetrics() {
  // The pen defaults to 2 when metrics.dat has no TEXTBOX_SIZE line. TextBoxFrame uses it as the
  // frame's line width.
  gs.textboxSize = 2;
  ForEachDescriptor("metrics.dat", [](const std::string& key) {
    if (key == "TEXTBOX_SIZE") gs.textboxSize = DescriptorNumber[2];
  });
}

void LoadSkinPictures(const std::string& skin) {
  const std::string skinFolder = gs.resourcesFolder + skin + "\\";
  // x and y are where the next picture loads. h is the tallest picture seen so far and is not
  // reset when a new row starts.
  std::int64_t x = 1, y = 1, h = 1;
  for (std::size_t i = 0; i < kSkinPictures.size(); ++i) {
    // Each picture loads one pixel in from the current x and y.
    SetLoadOrigin(Clamp32(x + 1), Clamp32(y + 1));
    if (i == kFirstWindowPicture) EnterOrEnd(skinFolder + "Window\\");
    if (i == kFirstAfterWindow) EnterOrEnd(skinFolder);
    LoadVps(kSkinPictures[i]);
    const std::int64_t sizeX = ImageInfo(kSkinPictures[i], "SIZEX");
    const std::int64_t sizeY = ImageInfo(kSkinPictures[i], "SIZEY");
    // With a 2-pixel gap, a 40-pixel-wide picture at x = 1 moves x to 43. Once x reaches 1821, x
    // goes back to 1 and y moves down by the tallest height so far plus 2.
    if (sizeY > h) h = sizeY;
    x += sizeX + 2;
    if (x >= kRowEnd) {
      x = 1;
      y += h + 2;
    }
  }
  // The load origin is left at (1, h + 2), and the current directory goes back to the start
  // folder.
  SetLoadOrigin(1, Clamp32(h + 2));
  EnterOrEnd(gs.startFolder);
}

// Reads the sizes of pictures already loaded by name, so it must run after LoadSkinPictures, as
// InitGui calls it.
void CacheFrameMetrics() {
  FrameMetrics& f = gs.frame;
  f.minimizeWidth = ImageInfo("btnminimize", "SIZEX");
  f.minimizeHeight = ImageInfo("btnminimize", "SIZEY");
  f.maximizeWidth = ImageInfo("btnmaximize", "SIZEX");
  f.maximizeHeight = ImageInfo("btnmaximize", "SIZEY");
  f.exitWidth = ImageInfo("btnexit", "SIZEX");
  f.exitHeight = ImageInfo("btnexit", "SIZEY");
  f.titleFillWidth = ImageInfo("upmiddle2", "SIZEX");
  f.topRightWidth = ImageInfo("upright", "SIZEX");
  f.topRightHeight = ImageInfo("upright", "SIZEY");
  f.bottomRightHeight = ImageInfo("downright", "SIZEY");
  f.rightEdgeWidth = ImageInfo("middleright", "SIZEX");
  f.rightEdgeHeight = ImageInfo("middleright", "SIZEY");
  f.bottomFillWidth = ImageInfo("downmiddle", "SIZEX");
  f.bottomFillHeight = ImageInfo("downmiddle", "SIZEY");
}

COLORREF GuiColour(std::int32_t index) {
  // An index outside 0..GUI_COLOURS-1 gives 0 rather than reading past the table.
  if (index < 0 || index >= GUI_COLOURS) return 0;
  return gs.colours[static_cast<std::size_t>(index)];
}

void SetLabelColour(COLORREF colour, const std::string& typeWord) {
  const std::string upper = UpperWord(typeWord);
  // Only the word COMMENT or LABEL, in any case, changes the label colour. Any other word is
  // ignored.
  if (upper == "COMMENT" || upper == "LABEL") gs.colours[colour::LABEL] = colour;
}
