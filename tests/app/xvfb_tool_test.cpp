// The built tool on a private Xvfb with the sdl backend: real pointer clicks
// through xdotool, its message boxes answered with Return, and the same store
// file as the headless runs leave.
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "AppTest.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;

class XvfbToolTest : public apptest::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    apptest::PlaceBesideTool(folder.path() / "start");
    const fs::path number = folder.path() / "display";
    // -displayfd 1: the server writes the display number it picked.
    server = apptest::StartProgram({"Xvfb", "-displayfd", "1", "-screen", "0", "640x480x24", "-nolisten", "tcp"},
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
    if (server > 0) kill(server, SIGTERM);
    apptest::FinishProgram(server);
    AppTest::TearDown();
  }
  std::vector<std::string> Env() const { return {"DISPLAY=" + display, "VORELPACK_BACKEND=sdl"}; }
  std::string Xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    return apptest::RunProgram(args, folder.path(), Env(), 20).output;
  }
  // The id of a top-level window with exactly this name, or "".
  std::string WindowNamed(const std::string& name) {
    const std::string tree =
        apptest::RunProgram({"xwininfo", "-root", "-children"}, folder.path(), Env(), 20).output;
    const std::size_t at = tree.find(" \"" + name + "\": ");
    if (at == std::string::npos) return "";
    const std::size_t id = tree.rfind(' ', at - 1) + 1;
    return tree.substr(id, at - id);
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
    usleep(500000);
    Xdotool({"windowfocus", "--sync", box});
    Xdotool({"key", "Return"});
    for (int tries = 0; tries < 100 && WindowNamed(" ") == box; ++tries) usleep(50000);
    return true;
  }

  int server = -1;
  std::string display;
};

TEST_F(XvfbToolTest, RealClicksAndReturnRegisterBothTypesAndExitEndsTheTool) {
  const int tool = apptest::StartProgram({TOOL_PROGRAM}, folder.path() / "start", Env());
  ASSERT_FALSE(WaitForWindow("VorelPackTool").empty()) << "the tool's window did not appear";
  usleep(500000);  // its first frame
  ClickAt(160, 112);
  EXPECT_TRUE(AnswerBoxWithReturn()) << "no box after the .vrp association";
  EXPECT_TRUE(AnswerBoxWithReturn()) << "no box after the .vrjob association";
  usleep(500000);
  ClickAt(160, 168);
  EXPECT_EQ(apptest::FinishProgram(tool, 30), 0);
  const std::string start = fs::canonical(folder.path() / "start").string() + "\\";
  ASSERT_TRUE(fs::exists(Store()));
  EXPECT_EQ(ReadFile(Store()), apptest::BothAssociations(start));
}

}  // namespace
