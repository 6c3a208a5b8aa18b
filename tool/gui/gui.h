// The GUI framework: a skinned window, buttons, check boxes, text boxes,
// labels, icons and progress bars drawn from a table of named objects, with
// a hit map that tells which object lies under every screen point. The look
// comes from a resources folder on disk: the skin's colours, one size and its
// pictures, the cursor files and the screensaver logo.
//
// All state lives in one record, GuiState; the event loop and the text fields
// read and change the same record.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "windows.h"

constexpr std::int32_t MAX_OBJECTS = 250;
constexpr std::int32_t HIT_MAP_WIDTH = 2048;
constexpr std::int32_t HIT_MAP_HEIGHT = 1068;
constexpr std::int32_t DESCRIPTOR_FIELDS = 15;
constexpr std::int32_t GUI_COLOURS = 17;
constexpr std::int32_t OBJECT_TEXTS = 8;
constexpr std::int32_t OBJECT_NUMBERS = 6;

// Places of the texts and numbers of an object record (1-based).
namespace field {
constexpr int NAME = 1, TYPE = 2, VALUE = 3, SOUND = 4, CURSOR = 5, EXTRA1 = 6, OWNINGWINDOW = 7, LABEL = 8;
constexpr int X1 = 1, Y1 = 2, X2 = 3, Y2 = 4, EXTRA2 = 5, TYPECODE = 6;
}  // namespace field

// Type codes of the type words.
namespace typecode {
constexpr int OTHER = 0, WINDOW = 1, LAYER = 2, TEXTBOX = 3, COMMENT = 4, LABEL = 5, PROGRESSBAR = 6,
              CHECKBOXL = 7, CHECKBOX = 8, BUTTON = 9, BUTTONC = 10, BUTTONL = 11, ICON = 12,
              TEXTBOX_PASSWORD = 13, BUTTONVPS = 14;
}  // namespace typecode

// Colour table entries by name; entry 0 is the label colour.
namespace colour {
constexpr int LABEL = 0, WINDOW_BACKGROUND = 1, WINDOW_BACKGROUND_INACTIVE = 2, WINDOW_BORDER = 3,
              WINDOW_TITLE = 4, MENU_ACTIVE = 5, TEXTBOX_OUT = 6, TEXTBOX_IN = 7, TEXTBOX_TEXT = 8,
              TEXTBOX_SUGGESTION = 9, COMMENTS = 10, BUTTON = 11, BUTTON_TEXT = 12, BUTTON_ACTIVE_TEXT = 13,
              BUTTON_ACTIVATED_TEXT = 14, PROGRESSBAR = 15, MENU_ACTIVE_TEXT = 16;
}  // namespace colour

struct GuiObject {
  std::array<std::string, OBJECT_TEXTS + 1> texts;       // 1..8
  std::array<std::int32_t, OBJECT_NUMBERS + 1> numbers{};  // 1..6
};

// Sizes of the window-frame pieces that every frame shares (a picture's
// width and height minus one).
struct FrameMetrics {
  std::int32_t minimizeWidth = 0, minimizeHeight = 0;
  std::int32_t maximizeWidth = 0, maximizeHeight = 0;
  std::int32_t exitWidth = 0, exitHeight = 0;
  std::int32_t titleFillWidth = 0;
  std::int32_t topRightWidth = 0, topRightHeight = 0;
  std::int32_t bottomRightHeight = 0;
  std::int32_t rightEdgeWidth = 0, rightEdgeHeight = 0;
  std::int32_t bottomFillWidth = 0, bottomFillHeight = 0;
};

// A table of zeros that costs nothing until written: the system hands out
// fresh memory as shared zero pages, and only the pages a screen paints are
// ever made real. Filling a large table with zeros at start (as a vector
// does) would touch all of it before the first frame.
class ZeroedCells {
 public:
  explicit ZeroedCells(std::size_t count)
      : count_(count), cells_(static_cast<std::int32_t*>(std::calloc(count, sizeof(std::int32_t)))) {
    if (cells_ == nullptr) throw std::bad_alloc();
  }
  ZeroedCells(const ZeroedCells& other) : ZeroedCells(other.count_) {
    std::copy(other.begin(), other.end(), begin());
  }
  ZeroedCells(ZeroedCells&&) noexcept = default;
  ZeroedCells& operator=(const ZeroedCells& other) {
    if (this != &other) *this = ZeroedCells(other);
    return *this;
  }
  ZeroedCells& operator=(ZeroedCells&&) noexcept = default;
  ~ZeroedCells() = default;

  std::int32_t& operator[](std::size_t index) { return cells_[index]; }
  const std::int32_t& operator[](std::size_t index) const { return cells_[index]; }
  std::int32_t* begin() { return cells_.get(); }
  std::int32_t* end() { return cells_.get() + count_; }
  const std::int32_t* begin() const { return cells_.get(); }
  const std::int32_t* end() const { return cells_.get() + count_; }
  std::size_t size() const { return count_; }
  friend bool operator==(const ZeroedCells& a, const ZeroedCells& b) {
    return a.count_ == b.count_ && std::equal(a.begin(), a.end(), b.begin());
  }
  friend bool operator!=(const ZeroedCells& a, const ZeroedCells& b) { return !(a == b); }

 private:
  struct Free {
    void operator()(std::int32_t* cells) const { std::free(cells); }
  };
  std::size_t count_;
  std::unique_ptr<std::int32_t[], Free> cells_;
};

struct GuiState {
  // Start-up. Folder texts end with a backslash.
  std::string startFolder;
  std::string resourcesFolder;
  std::string environmentSkin;
  std::string requestedSkin;
  std::int32_t screensaverDelay = 300000;  // milliseconds
  std::array<std::int32_t, 6> settings{0, 2, 10, 220, 10, 3};  // 1..5
  bool advancedTextMode = true;
  std::string pasteBuffer;
  std::string currentCursorFile;
  std::int32_t shortcutsEnabled = 0;

  // Skin.
  std::array<COLORREF, GUI_COLOURS> colours{0, RGB(0, 0, 255), 0, RGB(0, 0, 155), 0, RGB(0, 0, 155)};
  std::int32_t textboxSize = 2;
  FrameMetrics frame;

  // Object table and hit map.
  std::array<GuiObject, MAX_OBJECTS + 1> objects;  // 1..250
  std::int32_t objectCount = 0;
  std::int32_t lastCreated = 0;
  std::int32_t focused = 0;
  std::int32_t lastActivated = 0;
  std::string cachedName;
  std::int32_t cachedSlot = -1;  // -1: the cache holds nothing
  std::int32_t hitMapBase = 1;
  ZeroedCells hitMap = ZeroedCells(std::size_t{HIT_MAP_WIDTH} * HIT_MAP_HEIGHT);

  // Event loop.
  std::int32_t pointerX = 0, pointerY = 0;
  std::int32_t hovered = 0;
  std::int32_t previouslyHovered = 0;
  std::int32_t keyActivation = 0;
  std::uint32_t idleStart = 0;
  std::int32_t textBoxAdvance = 0;
  std::string activeWindowName;
  std::string previouslyActiveWindowName;
  bool settledSinceMove = false;  // a pass ran since the pointer last moved
};

extern GuiState guiState;

// A 64-bit result held to the 32-bit range: sizes and positions from files
// and callers may be anything, and the arithmetic on them must not overflow.
inline std::int32_t Clamp32(std::int64_t value) {
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<std::int32_t>(value);
}

// Puts the framework back as it is at program start (for tests).
void ResetGuiState();

// ---- Descriptor lines ----
extern std::array<std::string, DESCRIPTOR_FIELDS + 1> DescriptorText;     // 1..15
extern std::array<std::int32_t, DESCRIPTOR_FIELDS + 1> DescriptorNumber;  // 1..15
void ParseDescriptorLine(const std::string& line);
// A descriptor field as an integer: blanks and tabs, an optional sign, then
// decimal digits, or "$" and hexadecimal, or "%" and binary digits. False
// for anything else and for numbers beyond 32 bits.
bool ParseInteger(const std::string& text, std::int32_t& value);
// The lines of a text file, each without its line end (CR LF, LF or CR);
// false when the file cannot be read.
bool ReadTextLines(const std::string& path, std::vector<std::string>& lines);

// ---- Start-up ----
std::string GuiVersion();
std::string InitGui(const std::string& skin);
std::string FindResourcesFolder();
// The current directory, ending in a separator: a backslash is appended
// unless it ends in one already, or is a root that ends in "/".
std::string CurrentFolder();
// Says on standard error why the program cannot go on and ends it with
// status 1.
[[noreturn]] void EndOnFailure(const std::string& message);

// ---- Cursors ----
std::string CursorFile(const std::string& name);
std::string RememberCursor(const std::string& name);
void UseCursorFile(const std::string& path);

// ---- Framework services ----
std::int32_t GuiSetting(std::int32_t n);
void SetGuiSetting(std::int32_t n, std::int32_t value);
std::string PasteBuffer();
void SetPasteBuffer(const std::string& text);
bool CopyPasteBufferToClipboard();
bool FileExists(const std::string& path);
void CheckMp3Codec();
void WriteSessionLog();

// ---- Skins ----
void ReadSkinColours();
void ReadSkinMetrics();
void LoadSkinPictures(const std::string& skin);
void CacheFrameMetrics();
COLORREF GuiColour(std::int32_t index);
void SetLabelColour(COLORREF colour, const std::string& typeWord);

// ---- Objects ----
void CreateObject(const std::string& name, const std::string& type, const std::string& value,
                  const std::string& owningWindow, const std::string& sound, const std::string& cursor,
                  std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
std::int32_t AppendObject(const std::string& name);
std::int32_t TypeCode(const std::string& typeWord);
std::int32_t FindObject(const std::string& name);
std::string ObjectValue(const std::string& name);
std::string SetObjectProperty(const std::string& name, const std::string& property, const std::string& text,
                              std::int32_t number);
void SetButtonState(const std::string& name, std::int32_t state);
std::int32_t ObjectGeometry(const std::string& name, const std::string& what);
std::int32_t ObjectX1(const std::string& name);
std::int32_t ObjectY1(const std::string& name);
std::int32_t ObjectX2(const std::string& name);
std::int32_t ObjectY2(const std::string& name);
std::string LastCreatedName();
std::string LastActivatedName();
void ClearLastActivated();
bool ExitRequested();
bool DeleteObject(const std::string& value, const std::string& property);
void copy_object_memory(std::int32_t start, std::int32_t destination, std::int32_t n);
void SwapObjects(std::int32_t a, std::int32_t b);
void DumpObjects();

// ---- Hit map ----
void PaintHitMap(std::int32_t slot);
void ClearHitMap(std::int32_t slot);
std::int32_t ObjectAt(std::int32_t x, std::int32_t y);
void ShowHitMap();

// ---- Drawing ----
void DrawObject(std::int32_t slot);
void DrawAllObjects();
void DrawObjectByName(const std::string& name);
void DrawWindowMembers(const std::string& windowName);
void DrawKeyboardIndicator(const std::string& layout);
// English to Greek or back, as F1 asks, with the indicator drawn again.
void SwitchKeyboardLayout();
void DrawFocusFrame();
std::int32_t FocusNext();
std::string FocusedName();
void DrawWindowFrame(const std::string& title, bool active, std::int32_t x, std::int32_t y, std::int32_t width,
                     std::int32_t height);
// The title as the frame shows it in a title area of that width.
std::string ShownTitle(const std::string& title, std::int64_t titleWidth);
void DrawCommandButton(const std::string& value, const std::string& caption, std::int32_t x1, std::int32_t y1,
                       std::int32_t x2, std::int32_t y2);
void DrawPictureButton(const std::string& size, const std::string& value, std::int32_t x, std::int32_t y);
void DrawCheckBox(const std::string& size, const std::string& value, std::int32_t x, std::int32_t y);
void DrawTwoPictureButton(const std::string& value, const std::string& base, std::int32_t x, std::int32_t y);
void DrawTextBox(const std::string& text, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
void DrawPasswordBox(const std::string& text, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
void DrawLabelText(const std::string& text, std::int32_t x, std::int32_t y);
void DrawProgressBar(const std::string& percent, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                     std::int32_t y2);
void DrawIcon(const std::string& picture, const std::string& label, std::int32_t x, std::int32_t y);
void DrawScreenBorder();
void PaintBackground(std::int32_t kind);

// ---- Event loop ----
void ResetGui(std::int32_t flag);
void RunEventPass();
bool TrackPointer();
std::int32_t PressedButton();
std::string HoveredName();
void ForgetHover();
void ActivateByKey(const std::string& name);
std::int32_t PointerX();
std::int32_t PointerY();
void SetTextBoxAdvance(std::int32_t value);
void DrawActivityDot(COLORREF colour);
void RunScreenSaver();
void DisableSystemScreenSaver();
void EnableSystemScreenSaver();

// ---- Stored object table ----
void FlashObjects(const std::string& path);
void DeflashObjects(const std::string& path);
