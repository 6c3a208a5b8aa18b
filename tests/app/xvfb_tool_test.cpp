// The built tool on a private Xvfb with the sdl backend: real pointer clicks
// through xdotool, its message boxes answered with Return, and the same store
// file as the headless runs leave. With a window manager (openbox) on the
// same server, the window behaves as desktop users expect: no frame of the
// manager's around the one the tool draws, whenever the manager started.
//
// Screenshots of the whole screen are saved as PNG files in each test's
// folder; with VORELPACK_SCREENSHOT_DIR set they are kept there as well.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "AppTest.h"
#include "icopng.h"
#include "testapi.h"
#include "updatesite.h"
#include "user/boxwindow.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;

std::uint32_t Big32(const std::string& b, std::size_t at) {
  return (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) << 24) |
         (static_cast<unsigned char>(b[at + 1]) << 16) | (static_cast<unsigned char>(b[at + 2]) << 8) |
         static_cast<unsigned char>(b[at + 3]);
}

int ShiftOf(std::uint32_t mask) {
  int shift = 0;
  while (mask != 0 && (mask & 1u) == 0) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

// An X window dump (xwd) of a true-colour screen or window as 0x00RRGGBB
// pixels; false when it is none.
bool DecodeXwd(const std::string& dump, std::vector<std::uint32_t>* pixels, int* width, int* height) {
  if (dump.size() < 100) return false;
  const std::uint32_t headerSize = Big32(dump, 0), w = Big32(dump, 16), h = Big32(dump, 20);
  const std::uint32_t byteOrder = Big32(dump, 28), bitsPerPixel = Big32(dump, 44), bytesPerLine = Big32(dump, 48);
  const std::uint32_t red = Big32(dump, 56), green = Big32(dump, 60), blue = Big32(dump, 64);
  const std::uint32_t colours = Big32(dump, 76);
  const std::uint32_t bytes = bitsPerPixel / 8;
  if ((bytes != 3 && bytes != 4) || w == 0 || h == 0 || w > 8192 || h > 8192 || bytes * w > bytesPerLine) return false;
  const std::size_t data = headerSize + static_cast<std::size_t>(colours) * 12;
  if (data + static_cast<std::size_t>(bytesPerLine) * h > dump.size()) return false;
  pixels->clear();
  for (std::uint32_t y = 0; y < h; ++y) {
    for (std::uint32_t x = 0; x < w; ++x) {
      const std::size_t at = data + static_cast<std::size_t>(y) * bytesPerLine + static_cast<std::size_t>(x) * bytes;
      std::uint32_t v = 0;
      for (std::uint32_t i = 0; i < bytes; ++i) {
        const std::uint32_t byte = static_cast<unsigned char>(dump[at + i]);
        v |= byteOrder == 0 ? byte << (8 * i) : byte << (8 * (bytes - 1 - i));
      }
      const std::uint32_t r = (v & red) >> ShiftOf(red), g = (v & green) >> ShiftOf(green);
      const std::uint32_t b = (v & blue) >> ShiftOf(blue);
      pixels->push_back((r << 16) | (g << 8) | b);
    }
  }
  *width = static_cast<int>(w);
  *height = static_cast<int>(h);
  return true;
}

// A window's place on the screen and its size.
struct Geometry {
  int x = -1;
  int y = -1;
  int width = 0;
  int height = 0;
};

// A picture of the whole screen.
struct Screen {
  std::vector<std::uint32_t> pixels;
  int width = 0;
  int height = 0;
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

class XvfbToolTest : public apptest::AppTest {
 protected:
  explicit XvfbToolTest(std::string size = "640x480x24") : screenSize(std::move(size)) {}
  void SetUp() override {
    AppTest::SetUp();
    apptest::PlaceBesideTool(folder.path() / "start");
    const fs::path number = folder.path() / "display";
    // -displayfd 1: the server writes the display number it picked.
    server = apptest::StartProgram({"Xvfb", "-displayfd", "1", "-screen", "0", screenSize, "-nolisten", "tcp"},
                                   folder.path(), {}, number);
    ASSERT_GT(server, 0);
    for (int tries = 0; tries < 200 && display.empty(); ++tries) {
      usleep(50000);
      const std::string text = fs::exists(number) ? ReadFile(number) : "";
      if (text.find('\n') != std::string::npos) display = ":" + text.substr(0, text.find('\n'));
    }
    ASSERT_FALSE(display.empty()) << "Xvfb gave no display number (scripts/bootstrap.sh installs it)";
  }
  void TearDown() override {
    for (const int pid : {tool, manager}) {
      if (pid > 0) kill(pid, SIGTERM);
      apptest::FinishProgram(pid, 10);
    }
    if (server > 0) kill(server, SIGTERM);
    apptest::FinishProgram(server);
    AppTest::TearDown();
  }
  // The desktop's scale is the test's to set.
  std::vector<std::string> Env() const { return {"DISPLAY=" + display, "VORELPACK_BACKEND=sdl", "GDK_SCALE"}; }
  std::string Run(const std::vector<std::string>& argv) {
    return apptest::RunProgram(argv, folder.path(), Env(), 20).output;
  }
  std::string Xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    return Run(args);
  }
  // The id of a mapped window with exactly this name, or "" (a window
  // manager puts windows into frames of its own: the whole tree is looked at).
  std::string WindowNamed(const std::string& name) {
    const std::string tree = Run({"xwininfo", "-root", "-tree"});
    for (std::size_t at = tree.find(" \"" + name + "\": "); at != std::string::npos;
         at = tree.find(" \"" + name + "\": ", at + 1)) {
      const std::size_t line = tree.rfind('\n', at) + 1;
      const std::size_t id = tree.find_first_not_of(' ', line);
      const std::string found = tree.substr(id, tree.find(' ', id) - id);
      if (Run({"xwininfo", "-id", found}).find("Map State: IsViewable") != std::string::npos) return found;
    }
    return "";
  }
  // Waits until a window with exactly this name is shown; its id or "".
  std::string WaitForWindow(const std::string& name) {
    for (int tries = 0; tries < 150; ++tries) {
      const std::string found = WindowNamed(name);
      if (!found.empty()) return found;
      usleep(100000);
    }
    return "";
  }
  // Starts the tool in the start folder and waits until its window shows
  // its first frame; the window's id, or "".
  std::string StartTool(const std::vector<std::string>& more = {}) {
    std::vector<std::string> env = Env();
    env.insert(env.end(), more.begin(), more.end());
    tool = apptest::StartProgram({TOOL_PROGRAM}, folder.path() / "start", env);
    // A loaded machine may take many seconds to start the tool and its window.
    for (int tries = 0; tries < 600; ++tries) {
      const std::string found = Xdotool({"search", "--onlyvisible", "--name", "^VorelPack ?Tool$"});
      const std::string id = found.substr(0, found.find('\n'));
      if (!id.empty() && Drawn(id)) return id;
      usleep(100000);
    }
    return "";
  }
  // True once the window shows more than one colour.
  bool Drawn(const std::string& id) {
    std::vector<std::uint32_t> pixels;
    int width = 0, height = 0;
    if (!DecodeXwd(Run({"xwd", "-silent", "-id", id}), &pixels, &width, &height)) return false;
    for (const std::uint32_t p : pixels) {
      if (p != pixels[0]) return true;
    }
    return false;
  }
  // Starts openbox and waits until it manages the screen.
  void StartWindowManager() {
    std::vector<std::string> env = Env();
    env.push_back("XDG_CACHE_HOME=" + (folder.path() / "cache").string());
    env.push_back("XDG_DATA_DIRS=/usr/local/share:/usr/share");  // its themes
    manager = apptest::StartProgram({"openbox", "--sm-disable"}, folder.path(), env);
    ASSERT_GT(manager, 0);
    for (int tries = 0; tries < 150; ++tries) {
      if (Run({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).find("window id") != std::string::npos) return;
      usleep(100000);
    }
    FAIL() << "openbox did not take the screen (scripts/bootstrap.sh installs it)";
  }
  // A property of a window as xprop prints it ("NAME(TYPE) = value").
  std::string Property(const std::string& id, const std::string& name) { return Run({"xprop", "-id", id, name}); }
  // Waits until the window manager has taken the window in: its frame
  // extents, as the manager set them.
  std::string WaitForFrameExtents(const std::string& id) {
    for (int tries = 0; tries < 100; ++tries) {
      const std::string extents = Property(id, "_NET_FRAME_EXTENTS");
      if (extents.find(" = ") != std::string::npos) return extents;
      usleep(100000);
    }
    return "";
  }
  Geometry GeometryOf(const std::string& id) {
    const std::string info = Run({"xwininfo", "-id", id});
    auto number = [&](const std::string& label) {
      const std::size_t at = info.find(label);
      return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + label.size());
    };
    return {number("Absolute upper-left X:"), number("Absolute upper-left Y:"), number("Width:"),
            number("Height:")};
  }
  // The whole screen, saved as NAME.png in the test's folder.
  Screen Screenshot(const std::string& name) {
    Screen screen;
    EXPECT_TRUE(DecodeXwd(Run({"xwd", "-silent", "-root"}), &screen.pixels, &screen.width, &screen.height));
    const fs::path png = folder.path() / (name + ".png");
    headless::WritePng(png.string(), screen.pixels, screen.width, screen.height);
    if (const char* kept = std::getenv("VORELPACK_SCREENSHOT_DIR")) {
      std::error_code ignored;
      fs::copy_file(png, fs::path(kept) / png.filename(), fs::copy_options::overwrite_existing, ignored);
    }
    return screen;
  }
  // Gives the window the keyboard and waits until it keeps it: a window
  // manager hands the focus on by itself when a window goes away, and may do
  // so after a test asked for it.
  bool FocusWindow(const std::string& id) {
    for (int tries = 0; tries < 25; ++tries) {
      Xdotool({"windowfocus", "--sync", id});
      usleep(200000);
      // Ids come in hexadecimal (xwininfo) or decimal (xdotool).
      if (std::strtoul(Xdotool({"getwindowfocus"}).c_str(), nullptr, 10) == std::strtoul(id.c_str(), nullptr, 0)) {
        return true;
      }
    }
    return false;
  }
  // Moves the pointer onto the point, lets the tool see it there, and clicks.
  void ClickAt(int x, int y) {
    Xdotool({"mousemove", std::to_string(x), std::to_string(y)});
    usleep(300000);
    Xdotool({"click", "1"});
  }
  // Answers the next message box with Return once it is ready for keys, and
  // waits until it is gone; false when none came.
  bool AnswerBoxWithReturn() {
    const std::string box = WaitForWindow(" ");
    if (box.empty()) return false;
    usleep(300000);
    if (!FocusWindow(box)) return false;
    Xdotool({"key", "Return"});
    for (int tries = 0; tries < 100 && WindowNamed(" ") == box; ++tries) usleep(50000);
    return true;
  }

  // Waits until the window's geometry differs from the one given; the new one.
  Geometry WaitForMove(const std::string& id, const Geometry& from) {
    Geometry now = GeometryOf(id);
    for (int tries = 0; tries < 50 && now.x == from.x && now.y == from.y; ++tries) {
      usleep(100000);
      now = GeometryOf(id);
    }
    return now;
  }
  // Waits until the window manager says the window is an icon (or is not).
  bool WaitForIconic(const std::string& id, bool iconic) {
    for (int tries = 0; tries < 50; ++tries) {
      if ((Property(id, "WM_STATE").find("window state: Iconic") != std::string::npos) == iconic) return true;
      usleep(100000);
    }
    return false;
  }

  std::string screenSize;
  int server = -1;
  int manager = -1;
  int tool = -1;
  std::string display;
};

TEST_F(XvfbToolTest, RealClicksAndReturnRegisterBothTypesAndExitEndsTheTool) {
  const std::string window = StartTool();
  ASSERT_FALSE(window.empty()) << "the tool's window did not appear";
  const Geometry at = GeometryOf(window);
  ClickAt(at.x + 160, at.y + 112);
  EXPECT_TRUE(AnswerBoxWithReturn()) << "no box after the .vrp association";
  EXPECT_TRUE(AnswerBoxWithReturn()) << "no box after the .vrjob association";
  usleep(500000);
  ClickAt(at.x + 160, at.y + 168);
  EXPECT_EQ(apptest::FinishProgram(tool, 30), 0);
  tool = -1;
  const std::string start = fs::canonical(folder.path() / "start").string() + "\\";
  ASSERT_TRUE(fs::exists(Store()));
  EXPECT_EQ(ReadFile(Store()), apptest::BothAssociations(start));
}

// The tool draws its own frame: a window manager, whether it was there
// before the tool or came after it, adds no frame and no title bar of its
// own. The screen above the window shows nothing of one.
TEST_F(XvfbToolTest, NoWindowManagerDrawsASecondTitleBar) {
  for (const bool managerFirst : {true, false}) {
    SCOPED_TRACE(managerFirst ? "window manager started before the tool" : "window manager started after the tool");
    if (managerFirst) StartWindowManager();
    const std::string window = StartTool();
    ASSERT_FALSE(window.empty()) << "the tool's window did not appear";
    if (!managerFirst) StartWindowManager();
    EXPECT_EQ(WaitForFrameExtents(window), "_NET_FRAME_EXTENTS(CARDINAL) = 0, 0, 0, 0\n");
    EXPECT_NE(Property(window, "_MOTIF_WM_HINTS").find(" = 0x2, 0x0, 0x0"), std::string::npos)
        << Property(window, "_MOTIF_WM_HINTS");
    EXPECT_EQ(Property(window, "WM_TRANSIENT_FOR").find("window id"), std::string::npos) << "the tool is nobody's dialog";
    usleep(300000);  // the manager has drawn what it draws
    const Screen screen = Screenshot(managerFirst ? "manager-before-tool" : "manager-after-tool");
    const Geometry at = GeometryOf(window);
    ASSERT_GE(at.x, 0);
    ASSERT_GE(at.y, 0);
    const std::uint32_t desktop = screen.At(screen.width - 1, screen.height - 1);
    int titleBarPixels = 0;
    for (int y = 0; y < at.y; ++y) {
      for (int x = at.x; x < at.x + at.width && x < screen.width; ++x) titleBarPixels += screen.At(x, y) != desktop;
    }
    EXPECT_EQ(titleBarPixels, 0) << "something is drawn above the window, at its top-left corner (" << at.x << ", "
                                 << at.y << ")";
    kill(tool, SIGTERM);
    apptest::FinishProgram(tool, 10);
    tool = -1;
    kill(manager, SIGTERM);
    apptest::FinishProgram(manager, 10);
    manager = -1;
  }
}

// Where the tool draws its title bar's caption and its minimise picture
// (skin1), relative to the window.
constexpr int kCaptionX = 100, kCaptionY = 12;
constexpr int kMinimizeX = 265, kMinimizeY = 14;

// The drawn title bar is the window's: dragging its caption moves the window
// (the window manager moves it, as by a title bar of its own), the tool takes
// clicks on its buttons where they are now, and the minimise picture makes
// the window an icon; brought back, it shows its pixels again.
TEST_F(XvfbToolTest, TheDrawnTitleBarMovesAndMinimisesTheWindow) {
  StartWindowManager();
  const std::string window = StartTool();
  ASSERT_FALSE(window.empty()) << "the tool's window did not appear";
  const Geometry before = GeometryOf(window);
  Xdotool({"mousemove", "--sync", std::to_string(before.x + kCaptionX), std::to_string(before.y + kCaptionY)});
  usleep(200000);
  Xdotool({"mousedown", "1"});
  for (int step = 1; step <= 4; ++step) {
    usleep(100000);
    Xdotool({"mousemove", std::to_string(before.x + kCaptionX + 30 * step), std::to_string(before.y + kCaptionY + 20 * step)});
  }
  usleep(100000);
  Xdotool({"mouseup", "1"});
  const Geometry after = WaitForMove(window, before);
  Screenshot("dragged-by-the-drawn-title");
  EXPECT_EQ(after.x - before.x, 120) << "dragging the title bar moves the window";
  EXPECT_EQ(after.y - before.y, 80);

  ClickAt(after.x + 160, after.y + 140);  // About
  EXPECT_TRUE(AnswerBoxWithReturn()) << "the moved window's About button answers where it is drawn";

  usleep(300000);
  ClickAt(after.x + kMinimizeX, after.y + kMinimizeY);
  EXPECT_TRUE(WaitForIconic(window, true)) << "the minimise picture minimises the window";
  Screenshot("minimised-by-the-drawn-picture");
  EXPECT_EQ(Xdotool({"search", "--onlyvisible", "--name", "^VorelPack ?Tool$"}), "");

  Xdotool({"windowactivate", window});
  EXPECT_TRUE(WaitForIconic(window, false)) << "the window comes back from the task bar";
  bool drawn = false;
  for (int tries = 0; tries < 50 && !drawn; ++tries) {
    usleep(100000);
    drawn = Drawn(window);
  }
  EXPECT_TRUE(drawn) << "the window shows its pixels again";
  Screenshot("restored");
}

// The numbers of a CARDINAL property of 32-bit items, as xprop prints them.
std::vector<std::uint32_t> Cardinals(const std::string& printed) {
  std::vector<std::uint32_t> numbers;
  std::size_t at = printed.find(" = ");
  if (at == std::string::npos) return numbers;
  const char* p = printed.c_str() + at + 3;
  for (char* end = nullptr;; p = end + (*end == ',' ? 1 : 0)) {
    const unsigned long value = std::strtoul(p, &end, 10);
    if (end == p) break;
    numbers.push_back(static_cast<std::uint32_t>(value));
  }
  return numbers;
}

// The tool opens in the middle of the screen, a second copy a step down and
// to the right of the first, both whole on the screen; each carries the
// packed files' icon (vrp.ico beside it, its largest picture) and, in the
// window list, the title it draws.
TEST_F(XvfbToolTest, OpensCentredPastAnOtherCopyWithItsIconAndItsDrawnTitle) {
  StartWindowManager();
  ASSERT_TRUE(fs::exists(folder.path() / "start" / "vrp.ico")) << "the start folder holds the built icons";
  const std::string first = StartTool();
  ASSERT_FALSE(first.empty()) << "the tool's window did not appear";
  const Geometry centred = GeometryOf(first);
  EXPECT_EQ(centred.x, (640 - 320) / 2);
  EXPECT_EQ(centred.y, (480 - 250) / 2);

  const int firstTool = tool;
  std::string second;
  tool = apptest::StartProgram({TOOL_PROGRAM}, folder.path() / "start", Env());
  for (int tries = 0; tries < 150 && second.empty(); ++tries) {
    usleep(100000);
    const std::string found = Xdotool({"search", "--onlyvisible", "--name", "^VorelPack ?Tool$"});
    for (std::size_t at = 0; at < found.size(); at = found.find('\n', at) + 1) {
      const std::string id = found.substr(at, found.find('\n', at) - at);
      if (id != first && Drawn(id)) second = id;
    }
  }
  ASSERT_FALSE(second.empty()) << "the second copy's window did not appear";
  const Geometry stepped = GeometryOf(second);
  EXPECT_GT(stepped.x, centred.x) << "the copies do not stack exactly";
  EXPECT_GT(stepped.y, centred.y);
  EXPECT_LE(stepped.x + stepped.width, 640);
  EXPECT_LE(stepped.y + stepped.height, 480);
  Screenshot("two-copies-centred-and-stepped");

  for (const std::string& window : {first, second}) {
    EXPECT_EQ(Property(window, "_NET_WM_NAME"), "_NET_WM_NAME(UTF8_STRING) = \"VorelPack Tool\"\n")
        << "the window list shows the title the tool draws";
    const std::vector<std::uint32_t> icon = Cardinals(Run({"xprop", "-id", window, "-f", "_NET_WM_ICON", "32c",
                                                           "_NET_WM_ICON"}));
    ASSERT_GE(icon.size(), 2u) << "the window has no icon";
    EXPECT_EQ(icon[0], 128u);
    EXPECT_EQ(icon[1], 128u);
    const std::map<int, std::string> pictures = win32::registry::IconPngs(ReadFile(folder.path() / "start" / "vrp.ico"));
    ASSERT_EQ(pictures.count(128), 1u);
    testsupport::WriteFile(folder.path() / "vrp-128.png", pictures.at(128));
    std::vector<std::uint32_t> expected;
    int width = 0, height = 0;
    ASSERT_TRUE(headless::ReadPng((folder.path() / "vrp-128.png").string(), &expected, &width, &height));
    ASSERT_EQ(icon.size(), 2 + expected.size());
    int opaque = 0, different = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      const std::uint32_t shown = icon[2 + i];
      if ((shown >> 24) != 0xFF) continue;  // opaque pixels show their colour as it is
      ++opaque;
      different += (shown & 0xFFFFFFu) != expected[i];
    }
    EXPECT_GT(opaque, 128 * 128 / 4);
    EXPECT_EQ(different, 0) << "the icon is the picture of vrp.ico";
  }
  kill(firstTool, SIGTERM);
  apptest::FinishProgram(firstTool, 10);
}

// A skin as the tool's message boxes show it: the window background, the
// text drawn on it (Comments) and the buttons, from the skin's colours.dat.
struct SkinCase {
  const char* skin;
  COLORREF background;
  COLORREF text;
  COLORREF buttons;
};
const SkinCase kSkins[] = {
    {"skin1", RGB(238, 241, 246), RGB(40, 44, 52), RGB(222, 226, 234)},
    {"dark", RGB(36, 39, 46), RGB(210, 214, 222), RGB(70, 76, 88)},
};

// The About box in each skin: drawn in the tool's font and the skin's
// colours, pixel for pixel as our box draws in that look, a dialog of the
// tool's window and centred over it (the window manager's title bar on top
// of the box aside).
TEST_F(XvfbToolTest, MessageBoxesFollowTheSkinAndSitOverTheWindow) {
  StartWindowManager();
  for (const SkinCase& skin : kSkins) {
    SCOPED_TRACE(skin.skin);
    testsupport::WriteFile(folder.path() / "start" / "enviroment.nfo", std::string("skin(") + skin.skin + ")\n");
    const std::string window = StartTool();
    ASSERT_FALSE(window.empty()) << "the tool's window did not appear";
    const Geometry placed = GeometryOf(window);
    ClickAt(placed.x + 160, placed.y + 140);  // About
    const std::string box = WaitForWindow(" ");
    ASSERT_FALSE(box.empty()) << "no About box";
    usleep(500000);  // drawn
    Screenshot(std::string("about-box-") + skin.skin);

    char id[32];
    std::snprintf(id, sizeof id, "0x%lx", std::strtoul(window.c_str(), nullptr, 10));
    EXPECT_NE(Property(box, "WM_TRANSIENT_FOR").find(id), std::string::npos) << "a dialog of the tool's window";
    const Geometry at = GeometryOf(box);
    const std::vector<std::uint32_t> extents = Cardinals(WaitForFrameExtents(box));
    ASSERT_EQ(extents.size(), 4u);
    // The manager put its frame where the box was placed: the box's middle
    // is off the window's by no more than the frame's sides and title bar.
    EXPECT_LE(std::abs(at.x + at.width / 2 - (placed.x + placed.width / 2)), static_cast<int>(extents[0]));
    EXPECT_LE(std::abs(at.y + at.height / 2 - (placed.y + placed.height / 2)), static_cast<int>(extents[2]))
        << "the box stands over the middle of the tool's window";

    win32::backend::BoxLook look;
    look.fontFace = "ARIAL";
    look.fontHeight = 15;
    look.coloured = true;
    look.background = skin.background;
    look.text = skin.text;
    look.buttonFace = skin.buttons;
    const std::string text = std::string("VorelPack Tool\nVisit ") + kUpdateSite + " for updates";
    const win32::user::BoxView view = win32::user::LayOutBox(text.c_str(), " ", MB_ICONINFORMATION, look);
    const std::vector<std::uint32_t> expected = win32::user::PaintBox(view);
    int width = 0, height = 0;
    std::vector<std::uint32_t> shown;
    ASSERT_TRUE(DecodeXwd(Run({"xwd", "-silent", "-id", box}), &shown, &width, &height));
    ASSERT_EQ(width, view.width);
    ASSERT_EQ(height, view.height);
    int different = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) different += shown[i] != expected[i];
    EXPECT_EQ(different, 0) << "the box differs from our box in the tool's font and the skin's colours";
    EXPECT_EQ(shown[2 * width + 2], ((skin.background & 0xFF) << 16) | (skin.background & 0xFF00) | (skin.background >> 16))
        << "the skin's window background";

    EXPECT_TRUE(AnswerBoxWithReturn());
    kill(tool, SIGTERM);
    apptest::FinishProgram(tool, 10);
    tool = -1;
  }
}

// The keyboard alone: Tab on the window goes round its three buttons (never
// to the frame it drew and took out of the table) and Space presses the one
// it is on; in the F12 box Tab and the arrows move between Yes and No and
// Space answers the one it is on.
TEST_F(XvfbToolTest, TheKeyboardAloneReachesEveryButtonOfTheWindowAndItsBoxes) {
  StartWindowManager();
  const std::string window = StartTool();
  ASSERT_FALSE(window.empty()) << "the tool's window did not appear";
  const Geometry placed = GeometryOf(window);
  Xdotool({"mousemove", "--sync", std::to_string(placed.x + 300), std::to_string(placed.y + 230)});  // on no button
  usleep(300000);
  ASSERT_TRUE(FocusWindow(window));
  // Which of the three buttons (0, 1, 2 from the top, 28 pixels apart) wears
  // the dotted focus frame; -1 for none.
  auto framed = [&] {
    std::vector<std::uint32_t> pixels;
    int width = 0, height = 0;
    if (!DecodeXwd(Run({"xwd", "-silent", "-id", window}), &pixels, &width, &height)) return -1;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        if (pixels[static_cast<std::size_t>(y) * width + x] != 0xFFFF32u) continue;
        return y >= 98 && y < 98 + 3 * 28 ? (y - 98) / 28 : -1;
      }
    }
    return -1;
  };
  for (const int button : {0, 1, 2, 0, 1}) {  // associate, about, exit, and round again
    Xdotool({"key", "Tab"});
    int now = -1;
    for (int tries = 0; tries < 50 && (now = framed()) != button; ++tries) usleep(100000);
    EXPECT_EQ(now, button) << "Tab framed the wrong button";
  }
  Xdotool({"key", "space"});
  std::string box = WaitForWindow(" ");
  ASSERT_FALSE(box.empty()) << "Space on the fifth Tab's button showed no box";
  EXPECT_TRUE(AnswerBoxWithReturn());
  EXPECT_FALSE(fs::exists(Store())) << "the box was About's, not the registration's";

  const std::string closing = "Closing VorelGUI application";
  struct Round {
    std::vector<std::string> keys;  // after F12, in the box
    bool closes;
  };
  const Round rounds[] = {{{"Tab", "space"}, false}, {{"Right", "Left", "Right", "space"}, false},
                          {{"Down", "Up", "space"}, true}};
  for (const Round& round : rounds) {
    for (int tries = 0; tries < 50 && !WindowNamed(" ").empty(); ++tries) usleep(100000);
    ASSERT_TRUE(FocusWindow(window));
    Xdotool({"key", "F12"});
    box = WaitForWindow(closing);
    ASSERT_FALSE(box.empty()) << "F12 showed no box";
    ASSERT_TRUE(FocusWindow(box));
    for (const std::string& key : round.keys) Xdotool({"key", key});
    for (int tries = 0; tries < 100 && WindowNamed(closing) == box; ++tries) usleep(50000);
    EXPECT_EQ(WindowNamed(closing), "") << "the keys answered the box";
    if (round.closes) {
      EXPECT_EQ(apptest::FinishProgram(tool, 20), 0) << "Yes closed the tool";
      tool = -1;
    } else {
      usleep(300000);
      EXPECT_EQ(waitpid(tool, nullptr, WNOHANG), 0) << "No left the tool running";
    }
  }
}

// A screen with room for the tool at twice its size.
class HighDensityToolTest : public XvfbToolTest {
 protected:
  HighDensityToolTest() : XvfbToolTest("1280x960x24") {}
};

// On a desktop whose scale is 2 (GDK_SCALE, or Xft.dpi of 192 among the X
// resources, which GDK_SCALE overrides), the window is shown at twice its
// size, every pixel a sharp 2 × 2 block of what the tool draws, and a click
// where the About button is shown reaches the About button; its box is
// twice its size too.
TEST_F(HighDensityToolTest, ADesktopScaleShowsTheWindowAtThatWholeMultiple) {
  struct Case {
    const char* gdkScale;  // null: not set
    const char* resources;
    int scale;
  };
  const Case cases[] = {
      {"2", "", 2},
      {nullptr, "Xft.dpi:\t192\nXft.antialias:\t1\n", 2},
      {"1", "Xft.dpi:\t192\n", 1},
      {nullptr, "Xft.dpi:\t144\n", 1},
  };
  StartWindowManager();
  std::vector<std::uint32_t> drawn;
  int drawnWidth = 0, drawnHeight = 0;
  ASSERT_TRUE(headless::ReadPng(std::string(APP_GOLDEN_DIR) + "/skin1-associate.png", &drawn, &drawnWidth,
                                &drawnHeight));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("GDK_SCALE ") + (c.gdkScale != nullptr ? c.gdkScale : "unset") + ", resources " +
                 c.resources);
    Run({"xprop", "-root", "-f", "RESOURCE_MANAGER", "8s", "-set", "RESOURCE_MANAGER", c.resources});
    const std::string window =
        StartTool({c.gdkScale != nullptr ? std::string("GDK_SCALE=") + c.gdkScale : std::string("GDK_SCALE")});
    ASSERT_FALSE(window.empty()) << "the tool's window did not appear";
    const Geometry at = GeometryOf(window);
    EXPECT_EQ(at.width, 320 * c.scale);
    EXPECT_EQ(at.height, 250 * c.scale);
    EXPECT_EQ(at.x, (1280 - at.width) / 2);
    EXPECT_EQ(at.y, (960 - at.height) / 2);
    Screenshot("scale-" + std::to_string(c.scale) + (c.gdkScale != nullptr ? "-gdk" : "-xft"));

    std::vector<std::uint32_t> shown;
    int width = 0, height = 0;
    ASSERT_TRUE(DecodeXwd(Run({"xwd", "-silent", "-id", window}), &shown, &width, &height));
    ASSERT_EQ(width, drawnWidth * c.scale);
    ASSERT_EQ(height, drawnHeight * c.scale);
    int different = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const int drawnX = x / c.scale, drawnY = y / c.scale;
        // The activity dot, 6 pixels in from the corner, tells where the pointer is.
        const bool dot = drawnX >= drawnWidth - 6 && drawnX < drawnWidth - 4 && drawnY >= drawnHeight - 6 &&
                         drawnY < drawnHeight - 4;
        different += !dot && shown[static_cast<std::size_t>(y) * width + x] !=
                                 drawn[static_cast<std::size_t>(drawnY) * drawnWidth + drawnX];
      }
    }
    EXPECT_EQ(different, 0) << "each pixel of the tool's first screen is a sharp block";

    ClickAt(at.x + 160 * c.scale, at.y + 140 * c.scale);  // where About is shown
    const std::string box = WaitForWindow(" ");
    ASSERT_FALSE(box.empty()) << "the click did not reach About";
    const Geometry boxAt = GeometryOf(box);
    win32::backend::BoxLook look;
    look.fontFace = "ARIAL";
    look.fontHeight = 15;
    look.coloured = true;
    look.background = RGB(238, 241, 246);
    look.text = RGB(40, 44, 52);
    look.buttonFace = RGB(222, 226, 234);
    const std::string text = std::string("VorelPack Tool\nVisit ") + kUpdateSite + " for updates";
    const win32::user::BoxView view = win32::user::LayOutBox(text.c_str(), " ", MB_ICONINFORMATION, look);
    EXPECT_EQ(boxAt.width, view.width * c.scale);
    EXPECT_EQ(boxAt.height, view.height * c.scale);
    // Its OK button, clicked where it is shown, answers it.
    const RECT& ok = view.buttonRects[0];
    usleep(300000);
    ClickAt(boxAt.x + (ok.left + ok.right) / 2 * c.scale, boxAt.y + (ok.top + ok.bottom) / 2 * c.scale);
    for (int tries = 0; tries < 100 && WindowNamed(" ") == box; ++tries) usleep(50000);
    EXPECT_EQ(WindowNamed(" "), "") << "the click on OK answered the box";

    kill(tool, SIGTERM);
    apptest::FinishProgram(tool, 10);
    tool = -1;
  }
}

}  // namespace
