// The screensaver on the test clock: it starts once the pointer has stood
// still past the delay, shows the logo on black, ends on a key or a pointer
// move and gives the window back pixel for pixel.
#include <gtest/gtest.h>

#include "EventLoopTest.h"
#include "store.h"

namespace {

using guitest::EventLoopTest;

const COLORREF kLogo = RGB(20, 200, 40);
const std::uint32_t kLogoPixel = 0x14C828;  // the window's 0x00RRGGBB

int LogoPixels(const std::vector<std::uint32_t>& window) {
  int count = 0;
  for (std::uint32_t p : window) count += p == kLogoPixel;
  return count;
}

class ScreenSaverTest : public EventLoopTest {
 protected:
  void SetUp() override {
    EventLoopTest::SetUp();
    testsupport::WriteFile(folder.path() / "Resources" / "lumora.vps", guitest::PlainVps(40, 30, kLogo));
    SetLoadOrigin(1, 400);  // below the skin's pictures; the logo goes 300 right and 200 down of it
    CreateObject("frame", "window", "Title", "", "", "", 10, 10, 300, 200);
    CreateObject("ok", "buttonc", "OK", "frame", "", "", 40, 60, 0, 0);
    PaintBackground(3);
    DrawAllObjects();
    MoveTo(250, 220);
    before = Window();
    startFolder = CurrentFolder();
  }
  static std::vector<std::uint32_t> Window() {
    int w = 0, h = 0;
    return headless::WindowPixels(&w, &h);
  }
  static int CountOf(COLORREF colour) {
    int count = 0;
    for (int y = 0; y < ScreenHeight(); ++y) {
      for (int x = 0; x < ScreenWidth(); ++x) count += Pixel(x, y) == colour;
    }
    return count;
  }
  // Moves the clock to this long after the pointer came to rest.
  static void RestedFor(std::uint32_t milliseconds) {
    ASSERT_NE(guiState.idleStart, 0u) << "the rest has begun";
    headless::AdvanceClock(guiState.idleStart + milliseconds - TickCount());
  }
  // Stands still until just past the delay; `during` runs one second into
  // the screensaver and ends it.
  void IdlePastTheDelay(const std::function<void()>& during) {
    RestedFor(static_cast<std::uint32_t>(guiState.screensaverDelay) + 1);
    headless::AtClock(TickCount() + 1000, during);
    RunEventPass();
  }
  void ExpectWindowGivenBack() {
    EXPECT_TRUE(Window() == before) << "the window's pixels come back exactly";
    EXPECT_EQ(MouseX(), 250);
    EXPECT_EQ(MouseY(), 220);
    EXPECT_EQ(LocateImage("lumora"), 0) << "the logo leaves the store";
    EXPECT_EQ(CurrentFolder(), startFolder);
  }

  std::vector<std::uint32_t> before;
  std::string startFolder;
};

TEST_F(ScreenSaverTest, NotBeforeTheDelay) {
  RestedFor(static_cast<std::uint32_t>(guiState.screensaverDelay));
  RunEventPass();
  EXPECT_TRUE(Window() == before);
  EXPECT_NE(guiState.idleStart, 0u) << "still resting";
}

TEST_F(ScreenSaverTest, ShowsTheLogoOnBlackUntilAKey) {
  int logoPixels = 0, blackPixels = 0;
  bool cursorArrow = false;
  IdlePastTheDelay([&] {
    logoPixels = CountOf(kLogo);
    blackPixels = CountOf(RGB(0, 0, 0));
    cursorArrow = headless::CurrentCursor().arrow;
    headless::PressKey('Q');
  });
  EXPECT_EQ(logoPixels, 40 * 30);
  EXPECT_EQ(blackPixels, 320 * 250 - 40 * 30);
  EXPECT_TRUE(cursorArrow);
  ExpectWindowGivenBack();
  EXPECT_EQ(guiState.idleStart, 0u);
}

TEST_F(ScreenSaverTest, EndsWhenThePointerMoves) {
  bool running = false;
  IdlePastTheDelay([&] {
    running = CountOf(kLogo) > 0;
    headless::MovePointer(100, 100);
  });
  EXPECT_TRUE(running);
  ExpectWindowGivenBack();
  RunEventPass();
  EXPECT_TRUE(Window() == before) << "the pointer put back is no move";
}

TEST_F(ScreenSaverTest, LogoJumpsEveryThirteenSeconds) {
  std::vector<std::uint32_t> first, second;
  const DWORD start = TickCount();
  IdlePastTheDelay([&] {
    first = Window();
    headless::AtClock(start + guiState.screensaverDelay + 14000, [&] {
      second = Window();
      headless::PressKey('Q');
    });
  });
  // Erased at its old place and drawn at a new one: one whole logo each time.
  ASSERT_FALSE(second.empty());
  EXPECT_EQ(LogoPixels(first), 40 * 30);
  EXPECT_EQ(LogoPixels(second), 40 * 30);
  EXPECT_TRUE(first != second);
  ExpectWindowGivenBack();
}

TEST_F(ScreenSaverTest, MissingLogoStillWaitsForTheUser) {
  std::filesystem::remove(folder.path() / "Resources" / "lumora.vps");
  bool black = false;
  IdlePastTheDelay([&] {
    black = CountOf(RGB(0, 0, 0)) == 320 * 250;
    headless::PressKey('Q');
  });
  EXPECT_TRUE(black);
  EXPECT_TRUE(Window() == before);
}

}  // namespace
