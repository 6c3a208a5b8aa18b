// The object table: creation with each type's size rule, lookup by name,
// properties, the button values, deletion and copying of slots.
#include <array>
#include <utility>

#include "graphics.h"
#include "gui.h"
#include "services.h"
#include "store.h"
#include "words.h"

namespace {

// The one shared record under a short name; the table, the name cache and the hit map base all
// live there.
GuiState& gs = guiState;

struct TypeWord {
  const char* word;
  std::int32_t code;
};

// Type words and their codes, compared whole after UpperWord, so the order does not matter; a word
// not listed gets typecode::OTHER.
constexpr std::array<TypeWord, 14> kTypeWords{{
    {"WINDOW", typecode::WINDOW},
    {"LAYER", typecode::LAYER},
    {"TEXTBOX", typecode::TEXTBOX},
    {"COMMENT", typecode::COMMENT},
    {"LABEL", typecode::LABEL},
    {"PROGRESSBAR", typecode::PROGRESSBAR},
    {"CHECKBOXL", typecode::CHECKBOXL},
    {"CHECKBOX", typecode::CHECKBOX},
    {"BUTTON", typecode::BUTTON},
    {"BUTTONC", typecode::BUTTONC},
    {"BUTTONL", typecode::BUTTONL},
    {"ICON", typecode::ICON},
    {"TEXTBOX-PASSWORD", typecode::TEXTBOX_PASSWORD},
    {"BUTTONVPS", typecode::BUTTONVPS},
}};

// Command buttons are at least this wide and always this high, whatever their caption.
constexpr std::int32_t kNarrowestCommandButton = 44;
constexpr std::int32_t kCommandButtonHeight = 23;

// No bounds check here; callers keep slots in 1..MAX_OBJECTS, and entry 0 is never used.
GuiObject& Slot(std::int32_t slot) { return gs.objects[static_cast<std::size_t>(slot)]; }
bool InTable(std::int32_t slot) { return slot >= 1 && slot <= MAX_OBJECTS; }

// The last slot in use whose text equals the value without regard to case;
// -1 when there is none.
std::int32_t LastSlotWhere(int text, const std::string& value) {
  // Scans every slot up to objectCount without stopping, so with duplicate texts the highest slot
  // wins.
  std::int32_t found = -1;
  for (std::int32_t slot = 1; slot <= gs.objectCount; ++slot) {
    if (TextEquals(Slot(slot).texts[static_cast<std::size_t>(text)], value)) found = slot;
  }
  return found;
}

// The object's bottom-right corner from a picture's size.
void SizeByPicture(GuiObject& o, const std::string& picture) {
  // Adding in 64 bits and then using Clamp32 keeps a large position plus a picture size from
  // wrapping.
  o.numbers[field::X2] = Clamp32(std::int64_t{o.numbers[field::X1]} + ImageInfo(picture, "SIZEX"));
  o.numbers[field::Y2] = Clamp32(std::int64_t{o.numbers[field::Y1]} + ImageInfo(picture, "SIZEY"));
}

void SizeByText(GuiObject& o, const std::string& text) {
  o.numbers[field::X2] = Clamp32(std::int64_t{o.numbers[field::X1]} + TextWidth(text));
  o.numbers[field::Y2] = Clamp32(std::int64_t{o.numbers[field::Y1]} + TextHeight(text));
}

// The fields each type computes at creation.
void ApplySizeRule(GuiObject& o) {
  // CreateObject has already stored the caller's corners, and each branch changes only what it
  // sizes. PROGRESSBAR and TEXTBOX keep the given x2, the picture and text types replace x2 and
  // y2, and WINDOW and unknown types keep all four.
  std::int32_t& x1 = o.numbers[field::X1];
  std::int32_t& y1 = o.numbers[field::Y1];
  std::int32_t& x2 = o.numbers[field::X2];
  std::int32_t& y2 = o.numbers[field::Y2];
  std::string& value = o.texts[field::VALUE];
  const std::string type = UpperWord(o.texts[field::TYPE]);
  if (type == "PROGRESSBAR") {
    y2 = Clamp32(std::int64_t{y1} + TextHeight(value));
  } else if (type == "ICON") {
    // An ICON's value is a descriptor line: its first field becomes the label, its second the
    // picture name, and the value is reset to "1".
    ParseDescriptorLine(value);
    o.texts[field::LABEL] = DescriptorText[1];
    o.texts[field::EXTRA1] = DescriptorText[2];
    value = "1";
    SizeByPicture(o, o.texts[field::EXTRA1]);
  } else if (type == "WINDOW") {
    o.numbers[field::EXTRA2] = 0;
  } else if (type == "LABEL" || type == "COMMENT") {
    SizeByText(o, value);
  } else if (type == "TEXTBOX" || type == "TEXTBOX-PASSWORD") {
    // One line tall: the height of "A" plus 8, so a 16-pixel font gives y2 = y1 + 24.
    y2 = Clamp32(std::int64_t{y1} + TextHeight("A") + 8);
  } else if (type == "CHECKBOXL") {
    SizeByPicture(o, "chkl1");
  } else if (type == "CHECKBOX") {
    SizeByPicture(o, "chks1");
  } else if (type == "BUTTON") {
    SizeByPicture(o, "btns1");
  } else if (type == "BUTTONL") {
    SizeByPicture(o, "btnl1");
  } else if (type == "BUTTONC") {
    // Caption width plus 20, but never under 44: a 10-pixel caption gives 30, so the button is 44
    // wide, while a 60-pixel caption gives 80. The caption moves to EXTRA1 and VALUE becomes the
    // state "1".
    const std::int64_t width = std::int64_t{TextWidth(value)} + 20;
    x2 = Clamp32(x1 + (width > kNarrowestCommandButton ? width : kNarrowestCommandButton));
    y2 = Clamp32(std::int64_t{y1} + kCommandButtonHeight);
    o.texts[field::EXTRA1] = value;
    value = "1";
  } else if (type == "BUTTONVPS") {
    // The picture base name is kept in EXTRA1, and the size comes from that name with "0"
    // appended.
    o.texts[field::EXTRA1] = value;
    SizeByPicture(o, value + "0");
    value = "1";
  }
}

// Keeps the width and centres it across the screen: width 200 on an 800-wide screen gives x1 300
// and x2 500. The vertical position is left alone.
void Centre(GuiObject& o) {
  const std::int64_t width = std::int64_t{o.numbers[field::X2]} - o.numbers[field::X1];
  o.numbers[field::X1] = Clamp32((ScreenWidth() - width) / 2);
  o.numbers[field::X2] = Clamp32(o.numbers[field::X1] + width);
}

// The window's close layer lies over its exit picture.
void CreateCloseLayer(std::int32_t x2Given, std::int32_t y1Given) {
  const FrameMetrics& f = gs.frame;
  // The layer sits just left of the top-right frame piece and is exitWidth wide. It is centred in
  // the title height taken from the upmiddle2 picture: with y1 10, a title 24 high and exitHeight
  // 14, it spans 15 to 29.
  const std::int64_t x2 = std::int64_t{x2Given} - f.topRightWidth;
  const std::int64_t x1 = x2 - f.exitWidth;
  const std::int64_t y1 = y1Given + (std::int64_t{ImageInfo("upmiddle2", "SIZEY")} - f.exitHeight) / 2;
  const std::int64_t y2 = y1 + f.exitHeight;
  // ExitRequested watches this layer's value for "4".
  CreateObject("wnd_exit", "layer", "1", "", "", "SELECT", Clamp32(x1), Clamp32(y1), Clamp32(x2), Clamp32(y2));
}

}  // namespace

void CreateObject(const std::string& name, const std::string& type, const std::string& value,
                  const std::string& owningWindow, const std::string& sound, const std::string& cursor,
                  std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  // AppendObject reports a full table itself; nothing is created and lastCreated stays as it was.
  const std::int32_t slot = AppendObject(name);
  if (slot == 0) return;
  gs.lastCreated = slot;
  // The first object created while nothing has focus takes the focus.
  if (gs.focused == 0) gs.focused = slot;
  GuiObject& o = Slot(slot);
  o.texts[field::TYPE] = type;
  o.texts[field::VALUE] = value;
  o.texts[field::SOUND] = sound;
  o.texts[field::CURSOR] = cursor;
  o.texts[field::OWNINGWINDOW] = owningWindow;
  o.numbers[field::X1] = x1;
  o.numbers[field::Y1] = y1;
  o.numbers[field::X2] = x2;
  o.numbers[field::Y2] = y2;
  // The type code is worked out only here; SetObjectProperty can change TYPE but has no word for
  // TYPECODE.
  o.numbers[field::TYPECODE] = TypeCode(type);
  ApplySizeRule(o);
  // Both given x values of -1 ask for horizontal centring, which is done after the size rule has
  // set the width.
  if (x1 == -1 && x2 == -1) Centre(o);
  // Painted after sizing so the hit map covers the final rectangle; a later overlapping object
  // takes over the shared cells.
  PaintHitMap(slot);
  if (o.numbers[field::TYPECODE] == typecode::WINDOW) {
    // This nested CreateObject moves lastCreated to the layer, so the window's slot is put back
    // next.
    CreateCloseLayer(x2, y1);
    gs.lastCreated = slot;
  }
}

std::int32_t AppendObject(const std::string& name) {
  // New objects always go after the last one; DeleteObject blanks a slot without lowering
  // objectCount, so blanked slots are not reused here.
  if (gs.objectCount >= MAX_OBJECTS) {
    PrintCentered("Error Creating object " + name + " , out of object array bounds");
    return 0;
  }
  ++gs.objectCount;
  Slot(gs.objectCount).texts[field::NAME] = name;
  return gs.objectCount;
}

std::int32_t TypeCode(const std::string& typeWord) {
  const std::string upper = UpperWord(typeWord);
  for (const TypeWord& entry : kTypeWords) {
    if (upper == entry.word) return entry.code;
  }
  return typecode::OTHER;
}

std::int32_t FindObject(const std::string& name) {
  // A repeated name skips the scan. A miss (-1) is stored, but the test requires cachedSlot != -1,
  // so a missing name is scanned again each time.
  if (name == gs.cachedName && gs.cachedSlot != -1) return gs.cachedSlot;
  gs.cachedName = name;
  gs.cachedSlot = LastSlotWhere(field::NAME, name);
  return gs.cachedSlot;
}

std::string ObjectValue(const std::string& name) {
  // A fresh scan, not the FindObject cache; an unknown name gives an empty text.
  const std::int32_t slot = LastSlotWhere(field::NAME, name);
  return slot < 1 ? "" : Slot(slot).texts[field::VALUE];
}

std::string SetObjectProperty(const std::string& name, const std::string& property, const std::string& text,
                              std::int32_t number) {
  // Property words after UpperWord; entry 0 is blank so the loops start at 1 and k is the field
  // index. TYPECODE and LABEL have no word, and an unknown property changes nothing.
  static const std::array<const char*, 6> numberWords{{"", "X1", "Y1", "X2", "Y2", "EXTRA2"}};
  static const std::array<const char*, 8> textWords{{"", "NAME", "TYPE", "VALUE", "SOUND", "CURSOR", "EXTRA1",
                                                     "OWNINGWINDOW"}};
  const std::int32_t slot = LastSlotWhere(field::NAME, name);
  // The text is handed back whether or not anything changed.
  if (slot < 1) return text;
  const std::string upper = UpperWord(property);
  for (std::size_t k = 1; k < numberWords.size(); ++k) {
    if (upper == numberWords[k]) Slot(slot).numbers[k] = number;
  }
  for (std::size_t k = 1; k < textWords.size(); ++k) {
    if (upper == textWords[k]) Slot(slot).texts[k] = text;
  }
  return text;
}

void SetButtonState(const std::string& name, std::int32_t state) {
  const std::int32_t slot = FindObject(name);
  if (!InTable(slot)) return;
  const std::int32_t code = Slot(slot).numbers[field::TYPECODE];
  // Only BUTTONC, LAYER and BUTTONVPS take a state.
  if (code != typecode::BUTTONC && code != typecode::LAYER && code != typecode::BUTTONVPS) return;
  // State 0 gives "1". State 1 gives "4" on a BUTTONC and "3" on the other two. Any other state
  // gives "3".
  std::string value = "3";
  if (state == 0) value = "1";
  if (state == 1 && code == typecode::BUTTONC) value = "4";
  SetObjectProperty(name, "VALUE", value, 0);
}

std::int32_t ObjectGeometry(const std::string& name, const std::string& what) {
  const std::int32_t slot = LastSlotWhere(field::NAME, name);
  if (slot < 1) return -1;
  const auto& n = Slot(slot).numbers;
  const std::string upper = UpperWord(what);
  // Width and height are x2-x1 and y2-y1: an object from 10 to 54 reports 44. An unknown name or
  // word gives -1.
  if (upper == "X") return Clamp32(std::int64_t{n[field::X2]} - n[field::X1]);
  if (upper == "Y") return Clamp32(std::int64_t{n[field::Y2]} - n[field::Y1]);
  if (upper == "X1") return n[field::X1];
  if (upper == "Y1") return n[field::Y1];
  if (upper == "X2") return n[field::X2];
  if (upper == "Y2") return n[field::Y2];
  return -1;
}

std::int32_t ObjectX1(const std::string& name) { return ObjectGeometry(name, "X1"); }
std::int32_t ObjectY1(const std::string& name) { return ObjectGeometry(name, "Y1"); }
std::int32_t ObjectX2(const std::string& name) { return ObjectGeometry(name, "X2"); }
std::int32_t ObjectY2(const std::string& name) { return ObjectGeometry(name, "Y2"); }

std::string LastCreatedName() { return InTable(gs.lastCreated) ? Slot(gs.lastCreated).texts[field::NAME] : ""; }

std::string LastActivatedName() {
  return InTable(gs.lastActivated) ? Slot(gs.lastActivated).texts[field::NAME] : "";
}

void ClearLastActivated() { gs.lastActivated = 0; }

// A pressed close control shows as value "4" on an object named exit or on the window close layer.
bool ExitRequested() { return ObjectValue("exit") == "4" || ObjectValue("wnd_exit") == "4"; }

bool DeleteObject(const std::string& value, const std::string& property) {
  // Only OWNINGWINDOW selects the owner field; any other word deletes by name. Each call removes
  // only the last match, so clearing a window's members takes repeated calls until false.
  const int text = UpperWord(property) == "OWNINGWINDOW" ? field::OWNINGWINDOW : field::NAME;
  const std::int32_t slot = LastSlotWhere(text, value);
  if (slot < 1) return false;
  // Cleared while the slot still holds its rectangle; only cells still marked with this slot are
  // reset, so cells of a later overlapping object survive.
  ClearHitMap(slot);
  // Blanked, not removed: objectCount and every other slot number stay as they were.
  Slot(slot) = GuiObject();
  return true;
}

void copy_object_memory(std::int32_t start, std::int32_t destination, std::int32_t n) {
  // An n of 0 stands for the current object count.
  if (n == 0) n = gs.objectCount;
  const std::int64_t lastSource = std::int64_t{start} + n;
  const std::int64_t lastDestination = std::int64_t{destination} + n;
  if (lastDestination > MAX_OBJECTS || lastSource > MAX_OBJECTS || start < 1 || destination < 1 || n <= 0) {
    PrintCentered("Error Calling copy_object_memory , out of object array bounds");
    return;
  }
  // Copies texts 1..8 and numbers 1..5 from the start upward; TYPECODE keeps the destination's
  // value.
  for (std::int32_t i = start; i <= lastSource; ++i) {
    const GuiObject& from = Slot(i);
    GuiObject& to = Slot(destination + (i - start));
    for (int t = 1; t <= OBJECT_TEXTS; ++t) to.texts[static_cast<std::size_t>(t)] = from.texts[static_cast<std::size_t>(t)];
    for (int k = 1; k <= field::EXTRA2; ++k) to.numbers[static_cast<std::size_t>(k)] = from.numbers[static_cast<std::size_t>(k)];
  }
}

void SwapObjects(std::int32_t a, std::int32_t b) {
  if (!InTable(a) || !InTable(b)) return;
  // Whole records, TYPECODE included, are exchanged, but the hit map is not touched, so its cells
  // still name the old slot numbers.
  std::swap(Slot(a), Slot(b));
}

void DumpObjects() {
  // Deleted slots print as blank lines, since their texts are empty.
  for (std::int32_t slot = 1; slot <= gs.objectCount; ++slot) {
    const GuiObject& o = Slot(slot);
    PrintCentered(o.texts[field::NAME] + " " + o.texts[field::TYPE] + " " + o.texts[field::VALUE]);
  }
}
