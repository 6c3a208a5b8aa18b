// The SDL backend under a real X server: a private Xvfb shows the test scene
// pixel for pixel as the headless backend draws it, and real pointer and key
// events (xdotool) arrive as the right WM_* messages; Greek typed through
// real keys reaches other programs through the X clipboard (xclip), and
// their text comes back. Without a display the program ends with the window
// creation message instead of hanging.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "graphics.h"
#include "scene.h"
#include "testapi.h"
#include "user/boxwindow.h"

// After the layer's headers: X defines names such as CursorShape as macros.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

extern char** environ;

namespace {

// The environment of this process with some variables replaced ("NAME=value")
// or removed ("NAME").
std::vector<std::string> Environment(const std::vector<std::string>& changes) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string entry = *e;
    bool changed = false;
    for (const std::string& c : changes) {
      std::string name = c.substr(0, c.find('='));
      if (entry.compare(0, name.size() + 1, name + "=") == 0) changed = true;
    }
    if (!changed) env.push_back(entry);
  }
  for (const std::string& c : changes) {
    if (c.find('=') != std::string::npos) env.push_back(c);
  }
  return env;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& t : texts) pointers.push_back(t.data());
  pointers.push_back(nullptr);
  return pointers;
}

struct Child {
  pid_t pid = -1;
  int output = -1;  // its standard output (or the given descriptor), when piped
  std::string seen;
};

// Starts a program; its descriptor `piped` (1 for standard output) is a pipe
// we read; standard error goes to ours, or to a pipe when piped is 2.
// With errorsToo its standard error goes to the same pipe.
Child Start(std::vector<std::string> argv, std::vector<std::string> env, int piped, bool errorsToo = false) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_adddup2(&actions, fds[1], piped);
  if (errorsToo) posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  if (fds[1] != piped) posix_spawn_file_actions_addclose(&actions, fds[1]);
  if (piped != 1) posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args = Pointers(argv), envp = Pointers(env);
  Child child;
  if (posix_spawnp(&child.pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0) child.pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  child.output = fds[0];
  return child;
}

// Reads the child's output until it holds the text or the time is up.
bool WaitFor(Child& child, const std::string& text, int timeoutMs = 15000) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (child.seen.find(text) == std::string::npos) {
    int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                    end - std::chrono::steady_clock::now()).count());
    if (left <= 0) return false;
    pollfd p{child.output, POLLIN, 0};
    if (poll(&p, 1, left) <= 0) return false;
    char buffer[4096];
    ssize_t got = read(child.output, buffer, sizeof buffer);
    if (got <= 0) return child.seen.find(text) != std::string::npos;
    child.seen.append(buffer, static_cast<std::size_t>(got));
  }
  return true;
}

// Waits for the child's end; kills it after the time. Answers its exit status
// or -1.
int Finish(Child& child, int timeoutMs = 15000) {
  if (child.pid <= 0) return -1;
  int status = 0;
  for (int waited = 0; waited < timeoutMs; waited += 10) {
    if (waitpid(child.pid, &status, WNOHANG) == child.pid) {
      child.pid = -1;
      close(child.output);
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    usleep(10000);
  }
  kill(child.pid, SIGKILL);
  waitpid(child.pid, &status, 0);
  child.pid = -1;
  close(child.output);
  return -1;
}

// Runs a program to its end and answers its standard output.
std::string RunToEnd(std::vector<std::string> argv, const std::vector<std::string>& env) {
  Child child = Start(std::move(argv), env, 1);
  std::string out;
  char buffer[65536];
  for (;;) {
    pollfd p{child.output, POLLIN, 0};
    if (poll(&p, 1, 15000) <= 0) break;
    ssize_t got = read(child.output, buffer, sizeof buffer);
    if (got <= 0) break;
    out.append(buffer, static_cast<std::size_t>(got));
  }
  Finish(child);
  return out;
}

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

// The top-left width × height pixels (0x00RRGGBB) of an X window dump of a
// 24-bit window, and where the window sits on the screen. (SDL picks a
// DirectColor visual when there is one; Xvfb gives it an identity colour
// map, so the masks alone tell the colours.)
bool ReadXwd(const std::string& dump, int width, int height, std::vector<std::uint32_t>* pixels, POINT* where) {
  if (dump.size() < 100) return false;
  where->x = static_cast<LONG>(Big32(dump, 88));
  where->y = static_cast<LONG>(Big32(dump, 92));
  std::uint32_t headerSize = Big32(dump, 0), screenWidth = Big32(dump, 16), screenHeight = Big32(dump, 20);
  std::uint32_t byteOrder = Big32(dump, 28), bitsPerPixel = Big32(dump, 44), bytesPerLine = Big32(dump, 48);
  std::uint32_t red = Big32(dump, 56), green = Big32(dump, 60), blue = Big32(dump, 64), colours = Big32(dump, 76);
  // Pixels take bytes_per_line / width bytes (xwd may say 24 bits for 32-bit pixels).
  std::uint32_t bytes = screenWidth > 0 ? bytesPerLine / screenWidth : 0;
  if (bitsPerPixel < 24 || (bytes != 3 && bytes != 4) || static_cast<int>(screenWidth) < width ||
      static_cast<int>(screenHeight) < height) {
    return false;
  }
  std::size_t data = headerSize + static_cast<std::size_t>(colours) * 12;
  if (data + static_cast<std::size_t>(bytesPerLine) * height > dump.size()) return false;
  pixels->clear();
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::size_t at = data + static_cast<std::size_t>(y) * bytesPerLine + static_cast<std::size_t>(x) * bytes;
      std::uint32_t v = 0;
      for (std::uint32_t i = 0; i < bytes; ++i) {
        std::uint32_t byte = static_cast<unsigned char>(dump[at + i]);
        v |= byteOrder == 0 ? byte << (8 * i) : byte << (8 * (bytes - 1 - i));
      }
      std::uint32_t r = (v & red) >> ShiftOf(red), g = (v & green) >> ShiftOf(green), b = (v & blue) >> ShiftOf(blue);
      pixels->push_back((r << 16) | (g << 8) | b);
    }
  }
  return true;
}

std::vector<std::uint32_t> HeadlessScene() {
  headless::Reset();
  ResetWindowState();
  OpenMainWindow("VorelPackTool", 320, 250, 0);
  DrawTestScene();
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels = headless::WindowPixels(&width, &height);
  headless::Reset();
  ResetWindowState();
  return pixels;
}

// A private X server on a display number it picks itself.
class XvfbTest : public testing::Test {
 protected:
  explicit XvfbTest(std::vector<std::string> serverOptions = {}) : options(std::move(serverOptions)) {}
  void SetUp() override {
    std::vector<std::string> argv = {"Xvfb", "-displayfd", "3", "-screen", "0", "640x480x24", "-nolisten", "tcp"};
    argv.insert(argv.end(), options.begin(), options.end());
    server = Start(argv, Environment({}), 3);
    ASSERT_GT(server.pid, 0) << "Xvfb did not start (scripts/bootstrap.sh installs it)";
    ASSERT_TRUE(WaitFor(server, "\n")) << "Xvfb gave no display number";
    display = ":" + server.seen.substr(0, server.seen.find('\n'));
    std::string pattern = (std::filesystem::temp_directory_path() / "vorelpack-xvfb-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    settings = pattern;
  }
  void TearDown() override {
    if (server.pid > 0) kill(server.pid, SIGTERM);
    Finish(server);
    std::error_code ignored;
    if (!settings.empty()) std::filesystem::remove_all(settings, ignored);
  }
  // The programs read no settings of the user who runs the tests.
  std::vector<std::string> Env(std::vector<std::string> more = {}) {
    more.push_back("DISPLAY=" + display);
    more.push_back("VORELPACK_BACKEND=sdl");
    more.push_back("XDG_CONFIG_HOME=" + settings);
    return Environment(more);
  }
  std::string Xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    return RunToEnd(args, Env());
  }
  // The first X window whose name is exactly this, or "".
  std::string WindowNamed(const std::string& name) {
    std::string found = Xdotool({"search", "--name", "^" + name + "$"});
    return found.substr(0, found.find('\n'));
  }
  // Where the program's window opened: the middle of the screen.
  POINT Placed() {
    std::string info = RunToEnd({"xwininfo", "-name", "VorelPackTool", "-display", display}, Env());
    auto number = [&](const std::string& label) {
      std::size_t at = info.find(label);
      return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + label.size());
    };
    return {number("Absolute upper-left X:"), number("Absolute upper-left Y:")};
  }
  // Moves the pointer to a point of the window.
  void PointAt(POINT window, int x, int y) {
    Xdotool({"mousemove", "--sync", std::to_string(window.x + x), std::to_string(window.y + y)});
  }
  // Starts the scene program and waits until it shows its window.
  Child StartScene(std::vector<std::string> argv = {}, std::vector<std::string> env = {}) {
    argv.insert(argv.begin(), SCENE_WINDOW_PROGRAM);
    Child program = Start(argv, Env(env), 1);
    EXPECT_TRUE(WaitFor(program, "READY\n")) << program.seen;
    return program;
  }
  // The top-level windows: their ids.
  std::vector<std::string> TopWindows() {
    std::string tree = RunToEnd({"xwininfo", "-root", "-children", "-display", display}, Env());
    std::vector<std::string> ids;
    for (std::size_t at = tree.find("\n     0x"); at != std::string::npos; at = tree.find("\n     0x", at + 1)) {
      std::size_t id = at + 6;
      ids.push_back(tree.substr(id, tree.find(' ', id) - id));
    }
    return ids;
  }
  // Waits for a top-level window with exactly this name (any encoding); its id or "".
  std::string WaitForWindow(const std::string& name) {
    for (int tries = 0; tries < 100; ++tries) {
      for (const std::string& id : TopWindows()) {
        if (Xdotool({"getwindowname", id}) == name + "\n") return id;
      }
      usleep(100000);
    }
    return "";
  }
  // Shows a message box over the tool's window and waits until a window of
  // that name is there: the program, and the box's window id in *box.
  Child ShowBox(UINT type, const std::string& caption, const std::string& text, const std::string& shownCaption,
                std::vector<std::string> env, std::string* box) {
    Child program = Start({SCENE_WINDOW_PROGRAM, "box", std::to_string(type), caption, text}, Env(env), 1, true);
    EXPECT_TRUE(WaitFor(program, "READY\n")) << program.seen;
    *box = WaitForWindow(shownCaption);
    EXPECT_FALSE(box->empty()) << "no window named " << shownCaption << "; " << program.seen;
    return program;
  }
  // Gives the box the keyboard, presses the keys and checks the answer.
  void Answer(Child& program, const std::string& box, const std::vector<std::string>& keys, int answer) {
    Xdotool({"windowfocus", "--sync", box});
    for (const std::string& key : keys) Xdotool({"key", key});
    EXPECT_TRUE(WaitFor(program, "ANSWER " + std::to_string(answer) + "\n")) << program.seen;
    EXPECT_EQ(Finish(program), 0) << program.seen;
  }
  std::vector<std::string> options;
  Child server;
  std::string display;
  std::string settings;  // a settings folder of the test's own
};

TEST_F(XvfbTest, TheSceneShowsAsHeadlessDrawsItAndRealInputArrives) {
  Child program = Start({SCENE_WINDOW_PROGRAM}, Env(), 1);
  ASSERT_GT(program.pid, 0);
  ASSERT_TRUE(WaitFor(program, "READY\n")) << program.seen;
  usleep(300000);  // let the X server show the last frame

  std::vector<std::uint32_t> shown;
  POINT at{-1, -1};
  std::string dump = RunToEnd({"xwd", "-name", "VorelPackTool", "-silent", "-display", display}, Env());
  ASSERT_TRUE(ReadXwd(dump, 320, 250, &shown, &at)) << "xwd gave " << dump.size() << " bytes";
  EXPECT_EQ(at.x, (640 - 320) / 2) << "the window opens in the middle of the screen";
  EXPECT_EQ(at.y, (480 - 250) / 2);
  std::vector<std::uint32_t> expected = HeadlessScene();
  ASSERT_EQ(shown.size(), expected.size());
  int different = 0;
  for (std::size_t i = 0; i < shown.size(); ++i) different += shown[i] != expected[i];
  if (different != 0) {
    std::string saved = "/tmp/xvfb-scene-shown.png";
    headless::WritePng(saved, shown, 320, 250);
    ADD_FAILURE() << different << " pixels of the X window differ from the headless render; shown: " << saved;
  }

  PointAt(at, 100, 120);
  EXPECT_TRUE(WaitFor(program, "MOUSE_MOVED\n")) << program.seen;
  Xdotool({"click", "1"});
  EXPECT_TRUE(WaitFor(program, "WM_LBUTTONDOWN 100 120\n")) << program.seen;
  EXPECT_TRUE(WaitFor(program, "WM_LBUTTONUP 100 120\n")) << program.seen;
  Xdotool({"key", "a"});
  EXPECT_TRUE(WaitFor(program, "WM_KEYDOWN 65\n")) << program.seen;
  EXPECT_TRUE(WaitFor(program, "WM_CHAR 97\n")) << program.seen;
  EXPECT_TRUE(WaitFor(program, "WM_KEYUP 65\n")) << program.seen;
  Xdotool({"key", "F5", "Left", "KP_7", "semicolon"});
  EXPECT_TRUE(WaitFor(program, "WM_KEYDOWN 116\nWM_KEYUP 116\n")) << program.seen;
  EXPECT_TRUE(WaitFor(program, "WM_KEYDOWN 37\n")) << program.seen;
  EXPECT_TRUE(WaitFor(program, "WM_KEYDOWN 186\n")) << program.seen;
  Xdotool({"key", "Escape"});
  EXPECT_EQ(Finish(program), 0) << program.seen;
}

// The X server's keyboard layout as XKB names it on the root window.
void SetXkbLayout(const std::string& display, const std::string& layout) {
  Display* x = XOpenDisplay(display.c_str());
  ASSERT_NE(x, nullptr);
  const std::string names = std::string("evdev") + '\0' + "pc105" + '\0' + layout + '\0' + '\0' + '\0';
  XChangeProperty(x, DefaultRootWindow(x), XInternAtom(x, "_XKB_RULES_NAMES", False), XA_STRING, 8,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(names.data()),
                  static_cast<int>(names.size()));
  XCloseDisplay(x);
}

TEST_F(XvfbTest, GreekTypedWithTheLayoutSwitchedGoesThroughTheClipboard) {
  std::vector<std::string> env = Env();
  env.push_back("VORELPACK_CODEPAGE=1253");
  Child program = Start({KEYS_WINDOW_PROGRAM}, env, 1);
  ASSERT_GT(program.pid, 0);
  ASSERT_TRUE(WaitFor(program, "READY\n")) << program.seen;

  // The layout is the X server's own.
  Xdotool({"key", "F3"});
  EXPECT_TRUE(WaitFor(program, "LAYOUT english\n")) << program.seen;
  SetXkbLayout(display, "gr");
  Xdotool({"key", "F3"});
  EXPECT_TRUE(WaitFor(program, "LAYOUT greek\n")) << program.seen;

  // English letters typed in the Greek layout (F1) are Greek: κ α λ η μ ε ρ α
  // in code page 1253, and UTF-8 on the clipboard for other programs.
  Xdotool({"key", "F6", "F1", "k", "a", "l", "j", "BackSpace", "h", "m", "e", "r", "a", "Return"});
  EXPECT_TRUE(WaitFor(program, "COPIED EAE1EBE7ECE5F1E1\n")) << program.seen;
  EXPECT_EQ(RunToEnd({"xclip", "-o", "-selection", "clipboard"}, Env()),
            "\xCE\xBA\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xB5\xCF\x81\xCE\xB1");

  // And back: UTF-8 set by another program arrives in code page 1253.
  char saved[] = "/tmp/vorelpack-clipboard-XXXXXX";
  int fd = mkstemp(saved);
  ASSERT_GE(fd, 0);
  const std::string utf8 = "\xCE\x9A\xCE\xB1\xCE\xBB\xCE\xAE!";  // Καλή!
  ASSERT_EQ(write(fd, utf8.data(), utf8.size()), static_cast<ssize_t>(utf8.size()));
  close(fd);
  Child setter = Start({"xclip", "-i", "-selection", "clipboard", saved}, Env(), 2);
  EXPECT_EQ(Finish(setter), 0) << "xclip could not take the clipboard (scripts/bootstrap.sh installs it)";
  unlink(saved);
  Xdotool({"key", "F4"});
  EXPECT_TRUE(WaitFor(program, "PASTED CAE1EBDE21\n")) << program.seen;

  Xdotool({"key", "Escape"});
  EXPECT_EQ(Finish(program), 0) << program.seen;
}

// The framework's event pass: a click on a text box hands the keyboard to
// the editor; ENTER leaves it. F1 in the pass switches to the Greek layout,
// and the same keys then type Greek (code page 1253).
TEST_F(XvfbTest, TextBoxTakesEnglishThenGreekFromRealKeys) {
  Child program = Start({EVENTS_WINDOW_PROGRAM}, Env(), 1);
  ASSERT_GT(program.pid, 0);
  ASSERT_TRUE(WaitFor(program, "READY\n")) << program.seen;
  const POINT at = Placed();
  auto typeIntoBox = [&](const std::vector<std::string>& keys) {
    PointAt(at, 60, 50);
    usleep(100000);
    Xdotool({"click", "1"});
    usleep(300000);  // the editor takes over
    for (const std::string& key : keys) Xdotool({"key", key});
    Xdotool({"key", "Return"});
    usleep(300000);
  };
  typeIntoBox({"h", "i", "space"});
  EXPECT_TRUE(WaitFor(program, "NAME 686920\n")) << program.seen;
  PointAt(at, 350, 180);
  usleep(200000);
  Xdotool({"key", "F1"});
  usleep(300000);
  typeIntoBox({"k", "a", "l", "h", "m", "e", "r", "a"});
  PointAt(at, 40, 110);
  usleep(100000);
  Xdotool({"click", "1"});
  // "hi " and κ α λ η μ ε ρ α.
  EXPECT_TRUE(WaitFor(program, "VALUE 686920EAE1EBE7ECE5F1E1\n")) << program.seen;
  EXPECT_EQ(Finish(program), 0) << program.seen;
}

TEST_F(XvfbTest, ThePointerIsRelativeToTheWindowWhereverTheWindowIs) {
  Child program = StartScene();
  std::string window = WindowNamed("VorelPackTool");
  ASSERT_FALSE(window.empty());
  Xdotool({"windowmove", "--sync", window, "100", "80"});  // as a window manager may place it
  Xdotool({"mousemove", "--sync", "150", "130"});
  Xdotool({"key", "p"});
  EXPECT_TRUE(WaitFor(program, "CURSOR 50 50\n")) << program.seen;
  Xdotool({"key", "w"});
  ASSERT_TRUE(WaitFor(program, "WARPED\n")) << program.seen;
  std::string location = Xdotool({"getmouselocation"});
  EXPECT_EQ(location.substr(0, location.find(" screen")), "x:110 y:100");
  Xdotool({"key", "Escape"});
  EXPECT_EQ(Finish(program), 0) << program.seen;
}

TEST_F(XvfbTest, AltF4ClosesTheWindowAndEndsTheProgram) {
  Child program = StartScene();
  PointAt(Placed(), 100, 100);
  Xdotool({"key", "alt+F4"});
  EXPECT_EQ(Finish(program), 0) << program.seen;
  EXPECT_EQ(program.seen.find("WM_KEYDOWN 115"), std::string::npos) << "F4 with Alt is a system key";
}

TEST_F(XvfbTest, CloseMainWindowReturnsWhenNoInputComes) {
  Child program = StartScene({"close"});
  EXPECT_TRUE(WaitFor(program, "CLOSED\n")) << program.seen;
  EXPECT_EQ(Finish(program), 0) << program.seen;
}

TEST_F(XvfbTest, AGreekTitleReachesTheDesktopAsUtf8) {
  Child program = StartScene({}, {"VORELPACK_CODEPAGE=1253"});
  std::string window = WindowNamed("VorelPackTool");
  ASSERT_FALSE(window.empty());
  PointAt(Placed(), 100, 100);
  Xdotool({"key", "t"});
  ASSERT_TRUE(WaitFor(program, "TITLED\n")) << program.seen;
  EXPECT_EQ(Xdotool({"getwindowname", window}), "\xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1\n");
  Xdotool({"key", "Escape"});
  EXPECT_EQ(Finish(program), 0) << program.seen;
}

// Message boxes over the tool's window, each answered by one key.
struct BoxCase {
  UINT type;
  const char* key;
  int answer;
};
const BoxCase kBoxCases[] = {
    {MB_OK | MB_ICONINFORMATION, "Return", IDOK},
    {MB_OK, "Escape", IDOK},
    {MB_OKCANCEL, "Escape", IDCANCEL},
    {MB_YESNO | MB_ICONQUESTION, "Escape", IDNO},
    {MB_YESNOCANCEL | MB_DEFBUTTON2, "Return", IDNO},
    {MB_YESNOCANCEL, "Escape", IDCANCEL},
    {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3 | MB_ICONHAND, "Return", IDIGNORE},
    {MB_RETRYCANCEL | MB_ICONWARNING, "Return", IDRETRY},
};

// "Ερώτηση" and "Συνέχεια;" in code page 1253, and the caption as UTF-8.
const char kGreekCaption[] = "\xC5\xF1\xFE\xF4\xE7\xF3\xE7";
const char kGreekText[] = "\xD3\xF5\xED\xDD\xF7\xE5\xE9\xE1;";
const char kGreekCaptionUtf8[] = "\xCE\x95\xCF\x81\xCF\x8E\xCF\x84\xCE\xB7\xCF\x83\xCE\xB7";

// Our own boxes, drawn with our fonts (SDL's own box would draw with the X
// server's core fonts, in a look of its own).
using MessageBoxTest = XvfbTest;

TEST_F(MessageBoxTest, ReturnAndEscapeAnswerEveryKindOfBox) {
  for (const BoxCase& c : kBoxCases) {
    std::string caption = "Box " + std::to_string(&c - kBoxCases), box;
    SCOPED_TRACE(caption);
    Child program = ShowBox(c.type, caption, std::string("Answer with ") + c.key, caption, {}, &box);
    Answer(program, box, {c.key}, c.answer);
  }
}

TEST_F(MessageBoxTest, GreekCaptionReachesTheDesktopAsUtf8) {
  std::string box;
  Child program = ShowBox(MB_YESNO, kGreekCaption, kGreekText, kGreekCaptionUtf8, {"VORELPACK_CODEPAGE=1253"}, &box);
  Answer(program, box, {"Return"}, IDYES);
}

// Without core fonts (only the server's built-in ones) our boxes show all
// the same.
class OwnMessageBoxTest : public XvfbTest {
 protected:
  OwnMessageBoxTest() : XvfbTest({"-fp", "built-ins"}) {}
};

TEST_F(OwnMessageBoxTest, ReturnAndEscapeAnswerEveryKindOfBox) {
  for (const BoxCase& c : kBoxCases) {
    std::string caption = "Box " + std::to_string(&c - kBoxCases), box;
    SCOPED_TRACE(caption);
    Child program = ShowBox(c.type, caption, std::string("Answer with ") + c.key, caption, {}, &box);
    Answer(program, box, {c.key}, c.answer);
  }
}

TEST_F(OwnMessageBoxTest, TheBoxShowsAsDrawnWithTheCaptionAsTitleAndTakesTabs) {
  const UINT type = MB_YESNOCANCEL | MB_ICONQUESTION;
  std::string box;
  Child program = ShowBox(type, kGreekCaption, kGreekText, kGreekCaptionUtf8, {"VORELPACK_CODEPAGE=1253"}, &box);
  ASSERT_FALSE(box.empty());
  setenv("VORELPACK_CODEPAGE", "1253", 1);
  win32::backend::BoxLook look;  // the font the scene left in its window; no colours of the window's
  look.fontFace = "ARIAL";
  look.fontHeight = 15;
  win32::user::BoxView view = win32::user::LayOutBox(kGreekText, kGreekCaption, type, look);
  std::vector<std::uint32_t> expected = win32::user::PaintBox(view);
  unsetenv("VORELPACK_CODEPAGE");
  usleep(300000);  // let the X server show the box
  std::vector<std::uint32_t> shown;
  POINT at{-1, -1};
  std::string dump = RunToEnd({"xwd", "-id", box, "-silent", "-display", display}, Env());
  ASSERT_TRUE(ReadXwd(dump, view.width, view.height, &shown, &at)) << "xwd gave " << dump.size() << " bytes";
  int different = 0;
  for (std::size_t i = 0; i < shown.size() && i < expected.size(); ++i) different += shown[i] != expected[i];
  if (different != 0) {
    std::string saved = "/tmp/xvfb-own-box-shown.png";
    headless::WritePng(saved, shown, view.width, view.height);
    ADD_FAILURE() << different << " pixels of the box differ from its picture; shown: " << saved;
  }
  Answer(program, box, {"Tab", "Tab", "Return"}, IDCANCEL);
}

TEST_F(OwnMessageBoxTest, AClickOnAButtonAnswersIt) {
  std::string box;
  Child program = ShowBox(MB_YESNO, "Click", "Click No", "Click", {}, &box);
  ASSERT_FALSE(box.empty());
  win32::backend::BoxLook look;  // the font the scene left in its window
  look.fontFace = "ARIAL";
  look.fontHeight = 15;
  win32::user::BoxView view = win32::user::LayOutBox("Click No", "Click", MB_YESNO, look);
  std::string geometry = RunToEnd({"xwininfo", "-id", box, "-display", display}, Env());
  auto number = [&](const std::string& label) {
    std::size_t at = geometry.find(label);
    return at == std::string::npos ? -1 : std::atoi(geometry.c_str() + at + label.size());
  };
  int x = number("Absolute upper-left X:"), y = number("Absolute upper-left Y:");
  ASSERT_GE(x, 0) << geometry;
  const RECT& no = view.buttonRects[1];
  Xdotool({"mousemove", "--sync", std::to_string(x + (no.left + no.right) / 2), std::to_string(y + no.top + 5)});
  Xdotool({"click", "1"});
  EXPECT_TRUE(WaitFor(program, "ANSWER " + std::to_string(IDNO) + "\n")) << program.seen;
  EXPECT_EQ(Finish(program), 0) << program.seen;
}

TEST(NoDisplay, OpeningTheWindowFailsWithItsMessageAndEnds) {
  Child program = Start({SCENE_WINDOW_PROGRAM},
                        Environment({"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "VORELPACK_BACKEND=sdl"}), 2);
  ASSERT_GT(program.pid, 0);
  EXPECT_TRUE(WaitFor(program, "Could not register new window")) << program.seen;
  EXPECT_NE(program.seen.find("Window Creation failed"), std::string::npos) << program.seen;
  EXPECT_EQ(Finish(program), 1);
}

}  // namespace

int main(int argc, char** argv) {
  setenv("VORELPACK_BACKEND", "headless", 1);  // this process draws the reference headless
  signal(SIGPIPE, SIG_IGN);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
