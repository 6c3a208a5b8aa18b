// The object table: size rules, centring, the window's close layer, lookup
// and its cache, properties, button states, deletion, copying, the hit map.
#include "GuiTest.h"

namespace {

using guitest::GuiTest;

// Each test starts with the fixture skin and extra pictures loaded and a 320 × 250 main window
// open; opening it adds no objects, so the first CreateObject fills slot 1.
class ObjectTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    StartWithFixtureSkin();
    guitest::LoadExtraPictures(folder.path() / "Resources" / "skin1");
    headless::Reset();  // forget the status line's boxes; the window stays drawn into
    ResetWindowState();
    ASSERT_TRUE(OpenMainWindow("VorelPackTool", 320, 250, 0));
  }
  static const GuiObject& Object(std::int32_t slot) { return guiState.objects[static_cast<std::size_t>(slot)]; }
  // X1, Y1, X2, Y2 in that order, to compare whole rectangles at once.
  static std::vector<std::int32_t> Rect(std::int32_t slot) {
    const auto& n = Object(slot).numbers;
    return {n[field::X1], n[field::Y1], n[field::X2], n[field::Y2]};
  }
};

// Every case asks for 10,20–90,95; the type decides the rest, with the type word matched in any
// case and stored as given.
TEST_F(ObjectTest, EachTypeComputesItsSize) {
  const std::int32_t h = TextHeight("A");
  const struct {
    const char* type;
    const char* value;
    std::vector<std::int32_t> rect;
    const char* valueAfter;
    const char* extra1;
    std::int32_t code;
  } cases[] = {
      {"progressbar", "50", {10, 20, 90, 20 + TextHeight("50")}, "50", "", 6},
      {"DATA", "d", {10, 20, 90, 95}, "d", "", 0},
      {"layer", "1", {10, 20, 90, 95}, "1", "", 2},
      {"icon", "My label(btns2)", {10, 20, 25, 35}, "1", "btns2", 12},
      {"label", "Hello", {10, 20, 10 + TextWidth("Hello"), 20 + TextHeight("Hello")}, "Hello", "", 5},
      {"COMMENT", "Hi", {10, 20, 10 + TextWidth("Hi"), 20 + TextHeight("Hi")}, "Hi", "", 4},
      {"textbox", "abc", {10, 20, 90, 20 + h + 8}, "abc", "", 3},
      {"TEXTBOX-PASSWORD", "abc", {10, 20, 90, 20 + h + 8}, "abc", "", 13},
      {"checkboxl", "1", {10, 20, 27, 37}, "1", "", 7},
      {"checkbox", "3", {10, 20, 21, 31}, "3", "", 8},
      {"button", "1", {10, 20, 25, 35}, "1", "", 9},
      {"buttonl", "1", {10, 20, 33, 43}, "1", "", 11},
      {"BUTTONC", "OK", {10, 20, 54, 43}, "1", "OK", 10},
      {"buttonc", "A much longer caption", {10, 20, 10 + TextWidth("A much longer caption") + 20, 43}, "1",
       "A much longer caption", 10},
      {"buttonvps", "tw", {10, 20, 23, 29}, "1", "tw", 14},
      {"Gadget", "g", {10, 20, 90, 95}, "g", "", 0},
  };
  for (const auto& c : cases) {
    // Each call appends, so the case's object is in slot objectCount, and slot 4 is the icon.
    CreateObject("o", c.type, c.value, "win", "snd", "SELECT", 10, 20, 90, 95);
    const std::int32_t slot = guiState.objectCount;
    // Fixed-size types ignore X2/Y2, e.g. checkbox gives 10,20–21,31, while BUTTONC widens to the
    // larger of 44 pixels and the caption's width plus 20, and DATA, layer and unknown types keep
    // the given rectangle.
    EXPECT_EQ(Rect(slot), c.rect) << c.type;
    // BUTTONC, icon and buttonvps move their text to EXTRA1 (the icon only the part in brackets)
    // and start with value "1".
    EXPECT_EQ(Object(slot).texts[field::VALUE], c.valueAfter) << c.type;
    EXPECT_EQ(Object(slot).texts[field::EXTRA1], c.extra1) << c.type;
    EXPECT_EQ(Object(slot).numbers[field::TYPECODE], c.code) << c.type;
    EXPECT_EQ(Object(slot).texts[field::TYPE], c.type);
    EXPECT_EQ(Object(slot).texts[field::SOUND], "snd");
    EXPECT_EQ(Object(slot).texts[field::CURSOR], "SELECT");
    EXPECT_EQ(Object(slot).texts[field::OWNINGWINDOW], "win");
  }
  EXPECT_EQ(Object(4).texts[field::LABEL], "My label");
  // After all sixteen creations the focus is on slot 1.
  EXPECT_EQ(guiState.focused, 1);
}

TEST_F(ObjectTest, CommandButtonIsCentredOnTheDrawingArea) {
  // Precondition: "OK" is narrow enough that the 44-pixel minimum decides the width.
  ASSERT_LE(TextWidth("OK") + 20, 44);
  // X1 = -1 and X2 = -1 ask for centring: (320 - 44) / 2 = 138, so the button spans 138..182, and
  // Y2 = 100 + 23.
  CreateObject("ok", "BUTTONC", "OK", "", "", "", -1, 100, -1, 0);
  EXPECT_EQ(Rect(1), (std::vector<std::int32_t>{138, 100, 182, 123}));
  EXPECT_EQ(Object(1).texts[field::EXTRA1], "OK");
  EXPECT_EQ(ObjectValue("ok"), "1");
  // The hit map covers both corner pixels; one pixel beyond either corner is no object.
  EXPECT_EQ(ObjectAt(138, 100), 1);
  EXPECT_EQ(ObjectAt(137, 100), 0);
  EXPECT_EQ(ObjectAt(182, 123), 1);
  EXPECT_EQ(ObjectAt(183, 123), 0);
}

TEST_F(ObjectTest, WindowGetsItsCloseLayerOverTheExitPicture) {
  // A window gets a second object, the "wnd_exit" layer, in the slot after its own.
  CreateObject("backwindow", "window", "Title", "", "", "", 10, 20, 210, 160);
  ASSERT_EQ(guiState.objectCount, 2);
  EXPECT_EQ(Object(1).numbers[field::EXTRA2], 0);
  EXPECT_EQ(LastCreatedName(), "backwindow");
  // x2 = 210 - 7, x1 = x2 - 11, y1 = 20 + (19 - 11) div 2, y2 = y1 + 11.
  EXPECT_EQ(Rect(2), (std::vector<std::int32_t>{192, 24, 203, 35}));
  EXPECT_EQ(Object(2).texts[field::NAME], "wnd_exit");
  EXPECT_EQ(Object(2).texts[field::TYPE], "layer");
  EXPECT_EQ(Object(2).texts[field::CURSOR], "SELECT");
  // The layer lies over the window in the hit map, since it was entered later.
  EXPECT_EQ(ObjectAt(195, 30), 2);
  EXPECT_EQ(ObjectAt(100, 100), 1);
  EXPECT_FALSE(ExitRequested());
  // Pressing the layer gives value 3; only value 4 makes ExitRequested true.
  SetButtonState("wnd_exit", 1);
  EXPECT_EQ(ObjectValue("wnd_exit"), "3");
  SetObjectProperty("wnd_exit", "value", "4", 0);
  EXPECT_TRUE(ExitRequested());
}

TEST_F(ObjectTest, DeletingAWindowKeepsItsCloseLayer) {
  CreateObject("backwindow", "WINDOW", "Title", "", "", "", 10, 20, 210, 160);
  CreateObject("inner", "LABEL", "x", "backwindow", "", "", 50, 50, 0, 0);
  // Names match in any case; the window's slot is emptied to a default GuiObject but not removed,
  // so the count stays 3.
  EXPECT_TRUE(DeleteObject("BACKWINDOW", "name"));
  EXPECT_EQ(guiState.objectCount, 3);
  EXPECT_EQ(Object(1).texts, GuiObject().texts);
  EXPECT_EQ(Object(1).numbers, GuiObject().numbers);
  // Only the deleted object's cells are cleared: the layer and the label keep theirs.
  EXPECT_EQ(ObjectAt(100, 100), 0);
  EXPECT_EQ(ObjectAt(195, 30), 2);
  EXPECT_EQ(ObjectAt(51, 51), 3);
  EXPECT_EQ(ObjectValue("wnd_exit"), "1");
  // The slot is empty now, so the same name finds nothing to delete.
  EXPECT_FALSE(DeleteObject("backwindow", "NAME"));
  // Deleting by "owningwindow" removes the objects that name the window as owner, here the label.
  EXPECT_TRUE(DeleteObject("BackWindow", "owningwindow"));
  EXPECT_EQ(ObjectAt(51, 51), 0);
  EXPECT_FALSE(DeleteObject("nothing", "NAME"));
}

TEST_F(ObjectTest, LaterObjectsWinLookupAndCacheKeepsCase) {
  CreateObject("Exit", "BUTTONC", "First", "", "", "", 10, 10, 0, 0);
  CreateObject("exit", "BUTTONC", "Second", "", "", "", 10, 50, 0, 0);
  // Both names match "EXIT" in any case; the later slot wins.
  EXPECT_EQ(FindObject("EXIT"), 2);
  EXPECT_EQ(ObjectValue("Exit"), "1");
  EXPECT_EQ(ObjectGeometry("EXIT", "Y1"), 50);
  // The cache answers only the exact name it was asked with.
  guiState.objects[2].texts[field::NAME] = "gone";
  // Renaming slot 2 leaves the cached answer for "EXIT" in place.
  EXPECT_EQ(FindObject("EXIT"), 2);
  // "Exit" is a different spelling, so it is searched afresh and finds slot 1.
  EXPECT_EQ(FindObject("Exit"), 1);
  EXPECT_EQ(FindObject("Exit"), 1);
  EXPECT_EQ(FindObject("missing"), -1);
  guiState.objects[1].texts[field::NAME] = "missing";
  EXPECT_EQ(FindObject("missing"), 1);  // a cached -1 is never used
  EXPECT_EQ(ObjectValue("nothing"), "");
}

TEST_F(ObjectTest, PropertiesAndGeometry) {
  CreateObject("box", "LAYER", "1", "", "", "", 10, 20, 30, 60);
  const struct {
    const char* property;
    const char* text;
    std::int32_t number;
    int textIndex;    // 0: none
    int numberIndex;  // 0: none
  } cases[] = {
      {"x1", "", 11, 0, field::X1},       {"Y1", "", 21, 0, field::Y1},        {"X2", "", 31, 0, field::X2},
      {"y2", "", 61, 0, field::Y2},       {"EXTRA2", "", 7, 0, field::EXTRA2}, {"type", "BUTTON", 0, field::TYPE, 0},
      {"VALUE", "4", 0, field::VALUE, 0}, {"sound", "s", 0, field::SOUND, 0},  {"CURSOR", "WAIT", 0, field::CURSOR, 0},
      {"extra1", "e", 0, field::EXTRA1, 0}, {"OWNINGWINDOW", "w", 0, field::OWNINGWINDOW, 0},
      {"other", "z", 99, 0, 0},
  };
  for (const auto& c : cases) {
    const GuiObject before = Object(1);
    // The call returns the text it was given, for number properties and for unknown ones alike;
    // X1..EXTRA2 take the number argument, the others the text argument, and "other" changes
    // nothing.
    EXPECT_EQ(SetObjectProperty("BOX", c.property, c.text, c.number), c.text);
    GuiObject expected = before;
    if (c.textIndex != 0) expected.texts[static_cast<std::size_t>(c.textIndex)] = c.text;
    if (c.numberIndex != 0) expected.numbers[static_cast<std::size_t>(c.numberIndex)] = c.number;
    EXPECT_EQ(Object(1).texts, expected.texts) << c.property;
    EXPECT_EQ(Object(1).numbers, expected.numbers) << c.property;
  }
  EXPECT_EQ(Object(1).numbers[field::TYPECODE], 2);  // not derived again
  EXPECT_EQ(ObjectAt(10, 20), 1);                    // the hit map is not moved
  EXPECT_EQ(SetObjectProperty("box", "NAME", "renamed", 0), "renamed");
  // Once renamed, setting a property under the old name leaves the object's value at 4, though the
  // call still returns "x".
  EXPECT_EQ(SetObjectProperty("box", "VALUE", "x", 0), "x");
  EXPECT_EQ(ObjectValue("renamed"), "4");
  const std::pair<const char*, std::int32_t> geometry[] = {
      {"X", 20}, {"y", 40}, {"X1", 11}, {"Y1", 21}, {"x2", 31}, {"Y2", 61}, {"Q", -1}, {"", -1}};
  for (const auto& g : geometry) EXPECT_EQ(ObjectGeometry("RENAMED", g.first), g.second) << g.first;
  EXPECT_EQ(ObjectX1("renamed"), 11);
  EXPECT_EQ(ObjectY1("renamed"), 21);
  EXPECT_EQ(ObjectX2("renamed"), 31);
  EXPECT_EQ(ObjectY2("renamed"), 61);
  // The old name no longer finds the object.
  EXPECT_EQ(ObjectGeometry("box", "X1"), -1);
}

TEST_F(ObjectTest, ButtonStatesByType) {
  const struct {
    const char* type;
    const char* value;
    std::int32_t state;
    const char* after;
  } cases[] = {
      {"BUTTONC", "OK", 0, "1"},  {"BUTTONC", "OK", 1, "4"},  {"BUTTONC", "OK", 2, "3"},
      {"LAYER", "4", 0, "1"},     {"LAYER", "1", 1, "3"},     {"buttonvps", "tw", 1, "3"},
      {"BUTTONVPS", "tw", 0, "1"}, {"CHECKBOX", "1", 1, "1"}, {"BUTTON", "3", 0, "3"},
      {"ICON", "a(btns1)", 1, "1"},  {"LABEL", "x", 0, "x"},
  };
  for (const auto& c : cases) {
    // Each case starts from an empty table so the object is in slot 1.
    ResetGuiState();
    CreateObject("b", c.type, c.value, "", "", "", 10, 10, 50, 50);
    SetButtonState("B", c.state);
    EXPECT_EQ(ObjectValue("b"), c.after) << c.type << " " << c.state;
  }
  // An unknown name may be passed without failing the test.
  SetButtonState("missing", 1);
}

TEST_F(ObjectTest, LastCreatedAndActivated) {
  EXPECT_EQ(LastCreatedName(), "");
  EXPECT_EQ(LastActivatedName(), "");
  CreateObject("one", "LABEL", "x", "", "", "", 1, 1, 0, 0);
  CreateObject("two", "LABEL", "y", "", "", "", 1, 1, 0, 0);
  EXPECT_EQ(LastCreatedName(), "two");
  guiState.lastActivated = 1;
  EXPECT_EQ(LastActivatedName(), "one");
  // A slot number past the table gives an empty name.
  guiState.lastActivated = 251;
  EXPECT_EQ(LastActivatedName(), "");
  guiState.lastActivated = 2;
  ClearLastActivated();
  EXPECT_EQ(guiState.lastActivated, 0);
  EXPECT_EQ(LastActivatedName(), "");
  EXPECT_FALSE(ExitRequested());
  CreateObject("EXIT", "BUTTONC", "Close", "", "", "", 1, 1, 0, 0);
  // The name matches "EXIT" in any case, and state 1 on it requests exit.
  SetButtonState("exit", 1);
  EXPECT_TRUE(ExitRequested());
}

TEST_F(ObjectTest, TheTableHoldsTwoHundredFiftyObjects) {
  // Fills every slot 1..MAX_OBJECTS.
  for (int i = 1; i <= MAX_OBJECTS; ++i) CreateObject("o" + std::to_string(i), "LAYER", "1", "", "", "", i, 1, i, 1);
  const GuiState before = guiState;
  const std::int32_t textY = TextCursorY();
  CreateObject("extra", "LAYER", "1", "", "", "", 300, 5, 310, 10);
  // With the table full, both calls are refused: AppendObject returns 0, and the count,
  // lastCreated, the hit map and every slot stay as they were.
  EXPECT_EQ(AppendObject("more"), 0);
  EXPECT_EQ(guiState.objectCount, MAX_OBJECTS);
  EXPECT_EQ(guiState.lastCreated, before.lastCreated);
  EXPECT_EQ(guiState.hitMap, before.hitMap);
  for (int i = 1; i <= MAX_OBJECTS; ++i) ASSERT_EQ(Object(i).texts, before.objects[i].texts);
  EXPECT_EQ(ObjectAt(305, 7), 0);
  EXPECT_EQ(TextCursorY(), textY + 2 * (TextHeight("A") + 1));  // two status lines
}

TEST_F(ObjectTest, CopyObjectMemoryCopiesNPlusOneSlots) {
  for (int i = 1; i <= 5; ++i) CreateObject("o" + std::to_string(i), "BUTTONC", "c" + std::to_string(i), "", "", "", i * 10, 1, 0, 0);
  // Copies n + 1 slots, here 2, 3, 4 into 10, 11, 12.
  copy_object_memory(2, 10, 2);
  for (int i = 0; i <= 2; ++i) {
    EXPECT_EQ(Object(10 + i).texts, Object(2 + i).texts) << i;
    // Numbers 1..5 are compared one by one because TYPECODE is not copied and stays 0 in the
    // copies.
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(Object(10 + i).numbers[k], Object(2 + i).numbers[k]) << i;
    EXPECT_EQ(Object(10 + i).numbers[field::TYPECODE], 0);  // not copied
  }
  // Slot 13 lies past the n + 1 slots and stays empty.
  EXPECT_EQ(Object(13).texts, GuiObject().texts);
  EXPECT_EQ(ObjectAt(21, 1), 2);  // the hit map is not touched
  EXPECT_EQ(guiState.objectCount, 5);
  copy_object_memory(1, 20, 0);  // n = 0 means the object count
  // With 5 objects, 0 means 5, so six slots 1..6 go to 20..25; slot 25 gets slot 6, which is
  // empty.
  EXPECT_EQ(Object(25).texts, Object(6).texts);
  EXPECT_EQ(Object(24).texts, Object(5).texts);
}

TEST_F(ObjectTest, CopyObjectMemoryRefusesBadBounds) {
  for (int i = 1; i <= 3; ++i) CreateObject("o" + std::to_string(i), "LAYER", "1", "", "", "", 1, 1, 2, 2);
  const struct {
    std::int32_t start, destination, n;
  } cases[] = {{1, 249, 2}, {0, 5, 1}, {5, 0, 1}, {1, 5, -1}, {249, 1, 2}, {250, 1, 1}, {1, 2147483647, 5},
               {2147483647, 1, 5}, {-2147483647 - 1, 1, 1}};
  const GuiState before = guiState;
  for (const auto& c : cases) {
    const std::int32_t textY = TextCursorY();
    copy_object_memory(c.start, c.destination, c.n);
    // A refused copy prints a status line, which moves the text cursor down.
    EXPECT_GT(TextCursorY(), textY) << c.start << " " << c.destination << " " << c.n;
  }
  for (int i = 1; i <= MAX_OBJECTS; ++i) ASSERT_EQ(Object(i).texts, before.objects[i].texts) << i;
  // 248 + 2 = 250, the last slot, is allowed.
  copy_object_memory(1, 248, 2);  // reaches slot 250 exactly
  EXPECT_EQ(Object(250).texts, Object(3).texts);
}

TEST_F(ObjectTest, SwapExchangesWholeSlotsButNotTheHitMap) {
  CreateObject("a", "LABEL", "x", "", "", "", 1, 1, 0, 0);
  CreateObject("b", "BUTTONC", "y", "", "", "", 100, 100, 0, 0);
  const GuiObject a = Object(1), b = Object(2);
  // Whole slots change places, but the hit map still names slot 2 at 101,101, which now holds the
  // former "a".
  SwapObjects(1, 2);
  EXPECT_EQ(Object(1).texts, b.texts);
  EXPECT_EQ(Object(1).numbers, b.numbers);
  EXPECT_EQ(Object(2).texts, a.texts);
  EXPECT_EQ(ObjectAt(101, 101), 2);
  // Slot numbers 0 and 251 are outside the table; these swaps change nothing.
  SwapObjects(0, 1);
  SwapObjects(1, 251);
  EXPECT_EQ(Object(1).texts, b.texts);
}

TEST_F(ObjectTest, HitMapBoundsAndGenerations) {
  // A rectangle beyond the map is clipped to it; cells run 1..2048 across and 1..1068 down, and
  // coordinates outside them give 0.
  CreateObject("all", "LAYER", "1", "", "", "", -50, -50, 5000, 5000);
  const std::pair<int, int> outside[] = {{0, 5}, {2049, 5}, {5, 0}, {5, 1069}, {INT32_MIN, 1}, {1, INT32_MAX}};
  for (const auto& p : outside) EXPECT_EQ(ObjectAt(p.first, p.second), 0) << p.first << "," << p.second;
  const std::pair<int, int> corners[] = {{1, 1}, {2048, 1}, {1, 1068}, {2048, 1068}};
  for (const auto& p : corners) EXPECT_EQ(ObjectAt(p.first, p.second), 1) << p.first << "," << p.second;
  // A later object lies on top; clearing it leaves the cells it covered empty.
  CreateObject("top", "LAYER", "1", "", "", "", 10, 10, 20, 20);
  EXPECT_EQ(ObjectAt(15, 15), 2);
  // Clearing slot 2 empties its cells even where slot 1 lay beneath.
  ClearHitMap(2);
  EXPECT_EQ(ObjectAt(15, 15), 0);
  EXPECT_EQ(ObjectAt(21, 21), 1);
  // A new generation: old cells read as no object without being cleared.
  guiState.hitMapBase += MAX_OBJECTS;
  EXPECT_EQ(ObjectAt(21, 21), 0);
  guiState.objectCount = 0;
  CreateObject("new", "LAYER", "1", "", "", "", 30, 30, 40, 40);
  EXPECT_EQ(ObjectAt(35, 35), 1);
  // Cell (x, y) is stored at (y - 1) * HIT_MAP_WIDTH + (x - 1) and holds the generation base plus
  // the slot, here 1 + 1 + MAX_OBJECTS.
  EXPECT_EQ(guiState.hitMap[34 * HIT_MAP_WIDTH + 34], 1 + 1 + MAX_OBJECTS);
  // Cells of the old generation are not taken for the new one.
  ClearHitMap(1);
  // hitMap[0] still holds 2 from the earlier generation's slot 1.
  EXPECT_EQ(guiState.hitMap[0], 2);
  PaintHitMap(0);
  // Slots 0 and 251 are outside the table and paint nothing.
  PaintHitMap(251);
  EXPECT_EQ(guiState.hitMap[0], 2);
}

TEST_F(ObjectTest, DiagnosticsPrintAndPaint) {
  CreateObject("a", "LAYER", "v", "", "", "", 5, 5, 6, 6);
  CreateObject("b", "LABEL", "w", "", "", "", 300, 200, 0, 0);
  const std::int32_t y = TextCursorY();
  DumpObjects();
  // DumpObjects prints one line per object.
  EXPECT_EQ(TextCursorY(), y + 2 * (TextHeight("a LAYER v") + 1));
  PaintBackground(0);
  ShowHitMap();
  // ShowHitMap paints occupied cells red: 5,5 and 6,6 belong to "a", 7,7 to nothing.
  EXPECT_EQ(Pixel(5, 5), RGB(255, 0, 0));
  EXPECT_EQ(Pixel(6, 6), RGB(255, 0, 0));
  EXPECT_EQ(Pixel(7, 7), RGB(0, 0, 0));
  EXPECT_EQ(Pixel(301, 201), RGB(255, 0, 0));
}

}  // namespace
