// The widgets drawn from lines, text and skin pictures: command buttons,
// picture buttons and check boxes, text and password boxes, labels, the
// progress bar and icons.
#include "graphics.h"
#include "gui.h"
#include "keys.h"
#include "services.h"
#include "store.h"
#include "tiles.h"
#include "words.h"

namespace {

// Fixed colours used whatever the skin's colour table says: the bevel edges, the button face, the
// progress bar and the icon caption strip.
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kLight = RGB(223, 223, 223);
const COLORREF kShadow = RGB(128, 128, 128);
const COLORREF kButtonFace = RGB(192, 192, 192);
const COLORREF kBarFrame = RGB(44, 0, 255);
const COLORREF kBarFill = RGB(255, 0, 0);
const COLORREF kIconLabelBackground = RGB(208, 219, 241);

// Line, Fill, Frame and Text pin each 64-bit coordinate with OnScreen before it reaches the
// drawing layer.
void Line(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, COLORREF colour) {
  DrawLine(OnScreen(x1), OnScreen(y1), OnScreen(x2), OnScreen(y2), colour);
}

void Fill(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, COLORREF frame, COLORREF fill) {
  FillRectangle(OnScreen(x1), OnScreen(y1), OnScreen(x2), OnScreen(y2), frame, fill);
}

void Frame(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, COLORREF colour) {
  DrawRectangle(OnScreen(x1), OnScreen(y1), OnScreen(x2), OnScreen(y2), colour);
}

void Text(std::int64_t x, std::int64_t y, const std::string& text) { TextAt(OnScreen(x), OnScreen(y), text); }

// White and light grey on the top and left with grey and black on the bottom and right give a
// raised look. The box spans (x, y) to (x + w, y + h).
void RaisedEdges(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h) {
  Line(x, y, x + w, y, kWhite);
  Line(x + 1, y + 1, x + w - 2, y + 1, kLight);
  Line(x + 1, y + h - 1, x + w - 1, y + h - 1, kShadow);
  Line(x, y + h, x + w, y + h, kBlack);
  Line(x, y, x, y + h - 1, kWhite);
  Line(x + 1, y + 1, x + 1, y + h - 2, kLight);
  Line(x + w - 1, y + 1, x + w - 1, y + h - 2, kShadow);
  Line(x + w, y, x + w, y + h, kBlack);
}

// Black outer lines with grey lines just inside, on all four sides, give the pressed look.
void SunkenEdges(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h) {
  Line(x, y, x + w, y, kBlack);
  Line(x, y + 1, x + w, y + 1, kShadow);
  Line(x, y + h - 1, x + w, y + h - 1, kShadow);
  Line(x, y + h, x + w, y + h, kBlack);
  Line(x, y, x, y + h, kBlack);
  Line(x + 1, y + 1, x + 1, y + h - 1, kShadow);
  Line(x + w - 1, y + 1, x + w - 1, y + h - 1, kShadow);
  Line(x + w, y, x + w, y + h, kBlack);
}

// The caption colour of a raised command button; the current colour for
// values that name none.
COLORREF CaptionColour(const std::string& value) {
  // Value "3" never arrives here because it takes the sunken branch. Values other than 1, 2 and 4
  // keep whatever font colour is set.
  if (value == "1") return GuiColour(colour::BUTTON_TEXT);
  if (value == "4") return GuiColour(colour::BUTTON_ACTIVATED_TEXT);
  if (value == "2") return GuiColour(colour::BUTTON_ACTIVE_TEXT);
  return FontColor();
}

// The picture of a picture button or check box: its size letter and value
// digit, each with its message and default when the word is wrong.
std::string PictureOf(const std::string& stem, const std::string& size, const std::string& value,
                      const std::string& what) {
  // PictureOf("btn", "Large", "2") gives "btnl2". A bad size word prints a message and uses "s". A
  // bad value prints a message and uses "1", so "btn" with "huge" and "7" gives "btns1".
  const std::string upper = UpperWord(size);
  std::string letter = "s";
  if (upper == "LARGE") letter = "l";
  if (upper != "LARGE" && upper != "SMALL") PrintCentered("Error in size of " + what + " !");
  std::string digit = value;
  if (value != "1" && value != "2" && value != "3") {
    PrintCentered("Error in value of " + what + " !");
    digit = "1";
  }
  return stem + letter + digit;
}

// Text box frame and fill; the height follows the font.
void TextBoxFrame(std::int64_t x1, std::int64_t y1, std::int64_t x2) {
  // The box height is the letter height plus 8. The caller's y2 plays no part.
  const std::int64_t y2 = y1 + TextHeight("A") + 8;
  // The frame uses the skin's TEXTBOX_SIZE pen, and the width goes back to 1 afterwards.
  SetLineWidth(0, 0, guiState.textboxSize);
  Fill(x1, y1, x2, y2, GuiColour(colour::TEXTBOX_IN), GuiColour(colour::TEXTBOX_IN));
  Frame(x1, y1, x2, y2, GuiColour(colour::TEXTBOX_OUT));
  SetLineWidth(0, 0, 1);
}

// The longest beginning of the text narrower than the limit, measured
// character by character.
std::string FittingText(const std::string& text, std::int64_t limit) {
  // If the whole text is narrower than the limit, it is shown as it is. Otherwise the widths of
  // single characters are summed. With a limit of 30 and 8-pixel characters, three fit (24) and
  // the fourth (32) stops the loop.
  if (TextWidth(text) < limit) return text;
  std::string shown;
  std::int64_t width = 0;
  for (char c : text) {
    const std::int64_t next = TextWidth(std::string(1, c));
    if (width + next >= limit) break;
    width += next;
    shown += c;
  }
  return shown;
}

}  // namespace

void DrawCommandButton(const std::string& value, const std::string& caption, std::int32_t x1, std::int32_t y1,
                       std::int32_t x2, std::int32_t y2) {
  // A bad value only prints a message. Drawing goes on and uses the raised look.
  if (value != "1" && value != "2" && value != "3" && value != "4") PrintCentered("Error in value of button !");
  const std::int64_t w = std::int64_t{x2} - x1, h = std::int64_t{y2} - y1;
  Fill(x1, y1, x1 + w, y1 + h, kButtonFace, kButtonFace);
  // The caption is centred: w = 100 with a 40-pixel caption gives off = 30. A caption as wide as
  // the button or wider starts at its left edge.
  std::int64_t off = w - TextWidth(caption);
  off = off < 1 ? 0 : off / 2;
  // Value "3" is the pressed state: sunken edges, black text and a 1-pixel shift to the right.
  if (value != "3") {
    RaisedEdges(x1, y1, w, h);
    SetFontColor(CaptionColour(value));
    Text(x1 + off, std::int64_t{y1} + 2, caption);
  } else {
    SunkenEdges(x1, y1, w, h);
    SetFontColor(kBlack);
    Text(x1 + off + 1, std::int64_t{y1} + 2, caption);
  }
  // The font colour is left white, not put back to what it was before.
  SetFontColor(kWhite);
}

void DrawPictureButton(const std::string& size, const std::string& value, std::int32_t x, std::int32_t y) {
  const std::string picture = PictureOf("btn", size, value, "button");
  // The picture's area is filled with black first, and the picture is drawn over it.
  FillImageArea(picture, OnScreen(x), OnScreen(y), kBlack);
  DrawPiece(picture, x, y);
}

void DrawCheckBox(const std::string& size, const std::string& value, std::int32_t x, std::int32_t y) {
  DrawPiece(PictureOf("chk", size, value, "check-button"), x, y);
}

void DrawTwoPictureButton(const std::string& value, const std::string& base, std::int32_t x, std::int32_t y) {
  // Values 2 to 4 show picture base + "1" and value 1 shows base + "0". Any other value draws
  // nothing.
  if (value == "4" || value == "3" || value == "2") DrawImageBuffered(base + "1", OnScreen(x), OnScreen(y));
  if (value == "1") DrawImageBuffered(base + "0", OnScreen(x), OnScreen(y));
}

void DrawTextBox(const std::string& text, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t) {
  TextBoxFrame(x1, y1, x2);
  if (text.empty()) return;
  const COLORREF previous = FontColor();
  SetFontColor(GuiColour(colour::TEXTBOX_TEXT));
  // Text starts 4 pixels in and is cut to fit 5 pixels less than the box width.
  Text(std::int64_t{x1} + 4, std::int64_t{y1} + 4, FittingText(text, std::int64_t{x2} - x1 - 5));
  SetFontColor(previous);
}

void DrawPasswordBox(const std::string& text, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t) {
  TextBoxFrame(x1, y1, x2);
  if (text.empty()) return;
  const COLORREF previous = FontColor();
  SetFontColor(GuiColour(colour::TEXTBOX_TEXT));
  // One star is drawn per byte of text, each one star-width apart. With 7-pixel stars and x1 = 10,
  // they fall at 14, 21, 28 and so on.
  const std::int64_t step = TextWidth("*");
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::int64_t x = x1 + static_cast<std::int64_t>(i) * step + 4;
    if (x > ScreenWidth()) break;  // the rest would fall outside the window
    Text(x, std::int64_t{y1} + 4, "*");
  }
  SetFontColor(previous);
}

void DrawLabelText(const std::string& text, std::int32_t x, std::int32_t y) {
  const COLORREF previous = FontColor();
  SetFontColor(GuiColour(colour::LABEL));
  Text(x, y, text);
  SetFontColor(previous);
}

void DrawProgressBar(const std::string& percent, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                     std::int32_t y2) {
  const COLORREF previous = FontColor();
  SetFontColor(kWhite);
  SetLineWidth(0, 0, 4);
  const std::int64_t letterHeight = TextHeight("A");
  const std::int64_t width = std::int64_t{x2} - x1;
  // The bar is a letter height plus 8 tall, like a text box, so y2 is not used.
  Fill(x1, y1, x2, y1 + letterHeight + 8, kBlack, kBlack);
  Frame(x1, y1, x2, y1 + letterHeight + 8, kBarFrame);
  const std::string label = percent + "%";
  // The label is centred in the width, 4 pixels in. For width 200 and a 30-pixel label, labelX =
  // x1 + 89.
  const std::int64_t labelX = (width - TextWidth(label)) / 2 + x1 + 4;
  Text(labelX, std::int64_t{y1} + 4, label);
  SetLineWidth(0, 0, 1);
  std::int32_t p = 0;
  // A value that does not parse counts as 0, and the result is held to 0..100.
  if (!ParseInteger(percent, p)) p = 0;
  p = p < 0 ? 0 : (p > 100 ? 100 : p);
  // For width 200 and 50%, the fill ends at x1 + 96.
  const std::int64_t right = width * p / 100 + x1 - 4;
  // Nothing is filled until the right end passes the 4-pixel left inset.
  if (p > 0 && std::int64_t{x1} + 4 < right) {
    Fill(std::int64_t{x1} + 4, std::int64_t{y1} + 3, right, y1 + letterHeight + 4, kBarFill, kBarFill);
  }
  Wait(1);
  PollKey();
  // The label is drawn again after the red fill so it stays readable on top of it. The key read
  // just before is discarded.
  Text(labelX, std::int64_t{y1} + 4, label);
  Wait(1);
  SetFontColor(previous);
}

void DrawIcon(const std::string& picture, const std::string& label, std::int32_t x, std::int32_t y) {
  SetFontColor(kBlack);
  const std::string shown = " " + label + " ";
  const std::int64_t textWidth = TextWidth(shown);
  const std::int64_t pictureHeight = ImageInfo(picture, "SIZEY");
  // The picture is centred over the padded caption: a 60-pixel caption and a 32-pixel picture give
  // an offset of 14. A picture wider than the caption gives a negative offset, so it reaches left
  // of x.
  DrawPiece(picture, x + Quotient(textWidth - ImageInfo(picture, "SIZEX"), 2), y);
  // The caption sits 5 pixels below the picture, on a strip as wide as the padded caption and one
  // letter tall.
  const std::int64_t top = y + pictureHeight + 5;
  Fill(x, top, x + textWidth, top + TextHeight("A"), kIconLabelBackground, kIconLabelBackground);
  Text(x, top, shown);
  // The font colour is left white afterwards.
  SetFontColor(kWhite);
}
