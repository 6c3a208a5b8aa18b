// The test scene, drawn through the graphics layer, against its golden PNG.
// VORELPACK_REGENERATE_GOLDEN=1 writes the golden image anew (on purpose only).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "graphics.h"
#include "scene.h"
#include "testapi.h"

namespace {

TEST(Scene, DrawsAsTheGoldenImage) {
  // Resets the headless backend and the window state first, so nothing an earlier test left behind
  // reaches the picture.
  headless::Reset();
  ResetWindowState();
  OpenMainWindow("VorelPackTool", 320, 250, 0);
  DrawTestScene();
  const std::string golden = std::string(GRAPHICS_GOLDEN_DIR) + "/scene.png";
  const char* regenerate = std::getenv("VORELPACK_REGENERATE_GOLDEN");
  // Only the exact value "1" regenerates. The skip then ends the test, so the file just written is
  // never compared against itself.
  if (regenerate != nullptr && std::string(regenerate) == "1") {
    ASSERT_TRUE(headless::SaveWindowPng(golden));
    GTEST_SKIP() << "wrote " << golden;
  }
  std::vector<std::uint32_t> expected;
  int width = 0, height = 0;
  ASSERT_TRUE(headless::ReadPng(golden, &expected, &width, &height)) << golden;
  int actualWidth = 0, actualHeight = 0;
  std::vector<std::uint32_t> actual = headless::WindowPixels(&actualWidth, &actualHeight);
  // Both sizes must match before pixels are compared, or the loop below could read past the end of
  // expected.
  ASSERT_EQ(actualWidth, width);
  ASSERT_EQ(actualHeight, height);
  int different = 0;
  for (std::size_t i = 0; i < actual.size(); ++i) different += actual[i] != expected[i];
  if (different != 0) {
    // The failure is recorded without stopping the test, so this run's image is kept for
    // inspection and the resets below still run.
    std::string saved = (std::filesystem::temp_directory_path() / "scene-actual.png").string();
    headless::SaveWindowPng(saved);
    ADD_FAILURE() << different << " pixels differ from " << golden << "; this run's image: " << saved;
  }
  headless::Reset();
  ResetWindowState();
}

}  // namespace
