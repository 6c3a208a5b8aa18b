// A fresh framework, image store and 320 × 250 headless window for every
// test, in a scratch working folder; small skins made from plain rectangles;
// readers of the boxes shown and of the window's pixels.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TempDir.h"
#include "graphics.h"
#include "gui.h"
#include "store.h"
#include "testapi.h"

namespace guitest {

class GuiTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The boxes shown so far as "caption|text".
  static std::vector<std::string> Boxes();
  static COLORREF Pixel(int x, int y) { return GetPixelColor(x, y); }
  // InitGui("") over the fixture skin written to Resources\skin1.
  void StartWithFixtureSkin();

  testsupport::TempDir folder;
};

// The layer keeps the last clipboard text it handed out until the clipboard
// changes; emptying it lets that memory go before the window is forgotten.
void ForgetClipboard();

// The text of a .vps picture of length × width pixels in one colour.
std::string PlainVps(int length, int width, COLORREF colour);
// Writes a skin: colours.dat and metrics.dat with the given lines, and every
// picture of a skin plus the large buttons and check boxes, each a plain
// rectangle of its own size and colour (FixtureColour).
void WriteFixtureSkin(const std::filesystem::path& skinFolder, const std::string& colours = "",
                      const std::string& metrics = "");
COLORREF FixtureColour(const std::string& picture);
// Loads the large buttons and check boxes of the skin and the two pictures
// "tw0" and "tw1" of a two-picture button, as a program that creates such
// objects does.
void LoadExtraPictures(const std::filesystem::path& skinFolder);

}  // namespace guitest
