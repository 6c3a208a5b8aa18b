// The screensaver: the logo jumps to a new random place every 13 seconds on
// a black window until the pointer moves or a key goes down; then the window
// is given back exactly as it was.
#include <random>

#include "graphics.h"
#include "gui.h"
#include "keys.h"
#include "services.h"
#include "store.h"
#include "vps.h"

namespace {

constexpr char kLogo[] = "lumora";
constexpr std::int32_t kLogoOffsetX = 300;  // the logo is loaded beside the skin pictures
constexpr std::int32_t kLogoOffsetY = 200;
constexpr int kChecksPerPlace = 100;
constexpr std::uint32_t kCheckEveryMs = 130;

struct Place {
  std::int32_t x = 0, y = 0;
};

void EnterFolderOrEnd(const std::string& folder) {
  if (SetCurrentDirectoryA(folder.c_str()) == 0) EndOnFailure("cannot enter the folder " + folder);
}

// A random place where the whole logo fits; the corner when it does not.
Place RandomPlace(std::minstd_rand& random, std::int32_t logoWidth, std::int32_t logoHeight) {
  const std::int64_t spanX = std::int64_t{ScreenWidth()} - logoWidth - 1;
  const std::int64_t spanY = std::int64_t{ScreenHeight()} - logoHeight - 1;
  Place p;
  if (spanX > 0) p.x = static_cast<std::int32_t>(std::uniform_int_distribution<std::int64_t>(0, spanX)(random));
  if (spanY > 0) p.y = static_cast<std::int32_t>(std::uniform_int_distribution<std::int64_t>(0, spanY)(random));
  return p;
}

bool UserIsBack(std::int32_t referenceX, std::int32_t referenceY) {
  return MouseX() != referenceX || MouseY() != referenceY || !PollKey().empty();
}

// Waits at one place for 13 seconds; true when the user came back meanwhile.
bool WaitAtOnePlace(std::int32_t referenceX, std::int32_t referenceY) {
  for (int check = 0; check < kChecksPerPlace; ++check) {
    Wait(kCheckEveryMs);
    if (UserIsBack(referenceX, referenceY)) return true;
  }
  return false;
}

void ShowLogoUntilUserIsBack() {
  const bool haveLogo = LocateImage(kLogo) > 0;
  const std::int32_t logoWidth = haveLogo ? ImageInfo(kLogo, "SIZEX") : 0;
  const std::int32_t logoHeight = haveLogo ? ImageInfo(kLogo, "SIZEY") : 0;
  SetMousePosition(ScreenWidth(), ScreenHeight());
  const std::int32_t referenceX = MouseX(), referenceY = MouseY();
  ClearScreen();
  std::minstd_rand random(TickCount());
  Place shown;
  bool first = true;
  for (;;) {
    if (!first) {
      FillRectangle(shown.x, shown.y, Clamp32(std::int64_t{shown.x} + logoWidth + 2),
                    Clamp32(std::int64_t{shown.y} + logoHeight + 2), RGB(0, 0, 0), RGB(0, 0, 0));
    }
    first = false;
    shown = RandomPlace(random, logoWidth, logoHeight);
    DrawImage(kLogo, shown.x, shown.y);
    if (WaitAtOnePlace(referenceX, referenceY)) return;
  }
}

}  // namespace

void RunScreenSaver() {
  GuiState& gs = guiState;
  SaveScreen();
  const std::string folder = CurrentFolder();
  EnterFolderOrEnd(gs.resourcesFolder);
  const std::int32_t originX = LoadOriginX(), originY = LoadOriginY();
  SetLoadOrigin(Clamp32(std::int64_t{originX} + kLogoOffsetX), Clamp32(std::int64_t{originY} + kLogoOffsetY));
  SetMouseCursor("ARROW");
  LoadVps(kLogo);
  const std::int32_t pointerX = MouseX(), pointerY = MouseY();

  ShowLogoUntilUserIsBack();

  gs.currentCursorFile.clear();
  UseCursorFile(CursorFile("ARROW"));
  SetMousePosition(pointerX, pointerY);
  DeleteImage(kLogo);
  SetLoadOrigin(originX, originY);
  EnterFolderOrEnd(folder);
  RestoreScreen();
}
