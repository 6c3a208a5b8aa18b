// A screen for the event pass: the fixture skin, the test clock (waits cost
// nothing and the screensaver's delay passes at once), and helpers that
// inject input and run passes.
#pragma once

#include <initializer_list>
#include <string>

#include "GuiTest.h"
#include "keys.h"
#include "services.h"

namespace guitest {

class EventLoopTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    StartWithFixtureSkin();
    LoadExtraPictures(folder.path() / "Resources" / "skin1");
    headless::UseTestClock(true);
    ResetGui(0);
  }

  static void Passes(int count) {
    for (int i = 0; i < count; ++i) RunEventPass();
  }
  // Enough passes for every message injected so far to be taken.
  static void Settle() { Passes(12); }
  static void MoveTo(int x, int y) {
    headless::MovePointer(x, y);
    Settle();
  }
  static void ClickAt(int x, int y) {
    headless::MovePointer(x, y);
    headless::Click(1);
    Settle();
  }
  static void Press(int virtualKey) {
    headless::PressKey(virtualKey);
    Settle();
  }
  static std::string Value(const std::string& name) { return ObjectValue(name); }
  static const GuiObject& Object(const std::string& name) {
    return guiState.objects[static_cast<std::size_t>(FindObject(name))];
  }
  static COLORREF Dot() { return GetPixelColor(ScreenWidth() - 6, ScreenHeight() - 6); }
  static int CentreX(const std::string& name) { return (ObjectX1(name) + ObjectX2(name)) / 2; }
  static int CentreY(const std::string& name) { return (ObjectY1(name) + ObjectY2(name)) / 2; }
  static void ClickOn(const std::string& name) { ClickAt(CentreX(name), CentreY(name)); }
  // Clicks the box 10 pixels into it and types the keys, ENTER last.
  static void TypeInto(const std::string& name, std::initializer_list<int> keys) {
    headless::MovePointer(ObjectX1(name) + 10, ObjectY1(name) + 5);
    headless::Click(1);
    for (int key : keys) headless::PressKey(key);
    headless::PressKey(VK_RETURN);
    Settle();
  }
};

}  // namespace guitest
