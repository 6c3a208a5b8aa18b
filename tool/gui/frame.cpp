// The skinned window frame: corner, edge and fill pictures laid as whole
// tiles around the window, the title cut to its bar, and the three title-bar
// buttons.
#include "graphics.h"
#include "gui.h"
#include "store.h"
#include "tiles.h"

namespace {

GuiState& gs = guiState;

// The pieces whose look follows the window's state.
struct FrameStyle {
  const char* topLeft;
  const char* topFill;
  const char* transection;
  const char* leftEdge;
  const char* bottomLeft;
};

constexpr FrameStyle kActive{"upleft", "upmiddle", "uptransection", "middleleft", "downleft"};
constexpr FrameStyle kInactive{"up2left", "up2middle", "up2transection", "middle2left", "down2left"};

std::int64_t Width(const char* picture) { return ImageInfo(picture, "SIZEX"); }
std::int64_t Height(const char* picture) { return ImageInfo(picture, "SIZEY"); }

void DrawTitle(const std::string& shown, std::int64_t x, std::int64_t y) {
  const COLORREF previous = FontColor();
  SetFontColor(GuiColour(colour::WINDOW_TITLE));
  TextAt(OnScreen(x), OnScreen(y), shown);
  SetFontColor(previous);
}

std::int64_t ButtonTop(const char* button, std::int64_t y) {
  return y + Quotient(Height("upmiddle2") - Height(button), 2);
}

void DrawTitleButtons(std::int64_t x, std::int64_t y) {
  for (const char* button : {"btnminimize", "btnmaximize", "btnexit"}) {
    DrawPiece(button, x, ButtonTop(button, y));
    x += Width(button) + 2;
  }
}

// The pixels that a piece drawn at (x, y) covers: the store draws a
// picture one pixel in from the point given, and its sizes are one less
// than its pixels.
RECT PieceArea(const char* picture, std::int64_t x, std::int64_t y) {
  return {OnScreen(x + 1), OnScreen(y + 1), OnScreen(x + Width(picture) + 2), OnScreen(y + Height(picture) + 2)};
}

// A frame around the whole window is the window's own title bar to the
// desktop: its title, without trailing blanks, is the window's title in
// task bars and window lists; its caption, up to the title bar's pictures,
// moves the window when dragged, and its minimise picture minimises it. The
// other two pictures stay the program's (the close layer lies on the exit
// picture).
void TellTitleBar(const std::string& title, std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height,
                  std::int64_t barHeight, std::int64_t buttonsX) {
  if (x > 1 || y > 1 || x + width < ScreenWidth() || y + height < ScreenHeight()) return;
  SetWindowTitle(title.substr(0, title.find_last_not_of(' ') + 1));
  const RECT minimize = PieceArea("btnminimize", buttonsX, ButtonTop("btnminimize", y));
  const RECT caption{OnScreen(x + 1), OnScreen(y + 1), minimize.left, OnScreen(y + barHeight + 2)};
  SetTitleBar(caption, minimize);
}

}  // namespace

// Cut by the number of "A"s the title is too wide, with ".." after it.
std::string ShownTitle(const std::string& title, std::int64_t titleWidth) {
  const std::int64_t width = TextWidth(title);
  if (width <= titleWidth) return title;
  std::int64_t k = Quotient(width - titleWidth, TextWidth("A"));
  k = static_cast<std::int64_t>(title.size()) - k - 2;
  return (k > 1 ? title.substr(0, static_cast<std::size_t>(k)) : "") + "..";
}

void DrawWindowFrame(const std::string& title, bool active, std::int32_t x, std::int32_t y, std::int32_t width,
                     std::int32_t height) {
  const FrameStyle& s = active ? kActive : kInactive;
  const FrameMetrics& f = gs.frame;
  const std::int64_t X = x, Y = y;
  const std::int64_t nB = Quotient(std::int64_t{f.minimizeWidth} + f.maximizeWidth + f.exitWidth, f.titleFillWidth) + 3;
  const std::int64_t titleW = width - Width(s.topLeft) - Width(s.transection) - f.topRightWidth - nB * f.titleFillWidth;
  const std::int64_t innerH = std::int64_t{height} - f.topRightHeight - f.bottomRightHeight;
  const std::int64_t nT = Quotient(titleW, Width(s.topFill));
  const std::int64_t nR = Quotient(innerH, f.rightEdgeHeight);
  const std::int64_t drawnW =
      nT * Width(s.topFill) + Width(s.topLeft) + Width(s.transection) + nB * f.titleFillWidth + f.topRightWidth;
  const std::int64_t drawnH = f.topRightHeight + nR * f.rightEdgeHeight + f.bottomRightHeight;
  const std::int64_t nL = Quotient(innerH - Height(s.bottomLeft), Height(s.leftEdge)) + 3;
  const std::int64_t nD = Quotient(drawnW - Width(s.bottomLeft) - Width("downright"), f.bottomFillWidth);

  const COLORREF background = GuiColour(colour::WINDOW_BACKGROUND);
  FillRectangle(OnScreen(X + Width(s.leftEdge) + 2), OnScreen(Y + Height(s.topLeft) + 1),
                OnScreen(X + drawnW - f.rightEdgeWidth), OnScreen(Y + drawnH - f.bottomFillHeight), background,
                background);
  DrawPiece(s.topLeft, X, Y);
  std::int64_t cx = Width(s.topLeft);
  TileAcross(s.topFill, X + cx, Y, Width(s.topFill), nT);
  cx += nT * Width(s.topFill);
  DrawTitle(ShownTitle(title, titleW), X + Width(s.topLeft) + 1,
            Y + Quotient(Height(s.topFill) - TextHeight("A"), 2));
  DrawPiece(s.transection, X + cx, Y);
  cx += Width(s.transection);
  TileAcross("upmiddle2", X + cx, Y, f.titleFillWidth, nB);
  cx += nB * f.titleFillWidth;
  DrawPiece("upright", X + cx, Y);
  cx += f.topRightWidth;
  TileDown("middleright", X + cx - f.rightEdgeWidth, Y + f.topRightHeight, f.rightEdgeHeight, nR);
  TileDown(s.leftEdge, X, Y + Height(s.topLeft), Height(s.leftEdge), nL);
  DrawPiece(s.bottomLeft, X, Y + drawnH - Height(s.bottomLeft));
  TileAcross("downmiddle", X + Width(s.bottomLeft), Y + drawnH - f.bottomFillHeight, f.bottomFillWidth, nD);
  DrawPiece("downright", X + drawnW - Width("downright"), Y + drawnH - f.bottomRightHeight);
  const std::int64_t buttonsX = X + Width(s.topLeft) + nT * Width(s.topFill) + Width(s.transection) + 2;
  DrawTitleButtons(buttonsX, Y);
  TellTitleBar(title, X, Y, width, height, Height(s.topFill), buttonsX);
}
