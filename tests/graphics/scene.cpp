/*
 * Paints a fixed 320 × 250 scene through the graphics layer: centred titles, text in opaque and
 * transparent background modes, a bold italic font, lines of two widths, outlined and filled
 * boxes, two circles and a row of pixels. Font, colours, background mode and line width carry over
 * between calls, so each change made for one part is set back before the next part.
 */
#include "scene.h"

#include "graphics.h"

void DrawTestScene() {
  FillScreen(MakeColor(24, 32, 64));
  SelectFont("arial", "greek", 15, 0, 0, 0);
  SetFontColor(MakeColor(255, 255, 255));
  SetTextCursor(0, 4);
  PrintCentered("VorelPackTool");
  // Greek in code page 1253: "Καλημέρα"
  PrintCentered("\xCA\xE1\xEB\xE7\xEC\xDD\xF1\xE1");
  SetTextBackground("OPAQUE");
  SetBackColor(MakeColor(160, 0, 0));
  TextAt(10, 50, "Opaque cell");
  SetTextBackground("TRANSPARENT");
  SetFontColor(MakeColor(255, 230, 0));
  TextAt(180, 50, "Transparent");
  SelectFont("Arial", "ansi", 18, 700, 1, 0);
  TextAt(10, 72, "Bold italic");
  SelectFont("arial", "greek", 15, 0, 0, 0);

  DrawLine(10, 100, 150, 100, MakeColor(255, 255, 255));
  DrawLine(10, 104, 150, 140, MakeColor(0, 255, 0));
  SetLineWidth(1, 1, 4);
  DrawLine(170, 100, 300, 130, MakeColor(255, 128, 0));
  SetLineWidth(1, 1, 1);
  DrawRectangle(10, 150, 80, 200, MakeColor(0, 200, 255));
  FillRectangle(90, 150, 160, 200, MakeColor(255, 255, 255), MakeColor(0, 96, 0));
  FillBoxByLines(170, 150, 230, 200, MakeColor(255, 0, 255), MakeColor(64, 64, 160));
  SetDrawColor(MakeColor(255, 255, 0));
  DrawCircleCurrent(270, 175, 25);
  SetLineWidth(1, 1, 3);
  DrawCircle(270, 175, 12, MakeColor(0, 255, 255));
  SetLineWidth(1, 1, 1);
  // Forty pixels three apart, with y cycling through 215–219 and green rising by 6: i = 39 lands
  // at (127, 219) with green 234.
  for (int i = 0; i < 40; ++i) PutPixel(10 + i * 3, 215 + (i % 5), MakeColor(255, i * 6, 0));
  SetTextCursor(0, 228);
  PrintCentered("0123456789 \xE1\xE2\xE3");
}
