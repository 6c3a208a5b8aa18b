// A picture of the store written out as program source: a Pascal
// declaration with statements, or a C++ function that draws it.
#include <vector>

#include "filebytes.h"
#include "jpeg.h"

namespace {

ImageStore& st = imageStore;

// A picture pixel that differs from the background: its column and row
// (1-based) and its colour as a signed 32-bit value.
struct Mark {
  std::int64_t column, row;
  std::int32_t colour;
};

std::vector<Mark> MarksOf(std::int64_t width, std::int64_t height, COLORREF background) {
  std::vector<Mark> marks;
  for (std::int64_t i = 1; i <= width; ++i) {
    for (std::int64_t j = 1; j <= height; ++j) {
      const std::int64_t x = std::int64_t{st.CurX1} + i, y = std::int64_t{st.CurY1} + j;
      const COLORREF colour = InCanvas(x, y) ? st.pixels[CanvasIndex(x, y)] : CLR_INVALID;
      if (colour != background) marks.push_back({i, j, static_cast<std::int32_t>(colour)});
    }
  }
  return marks;
}

std::string Line(const std::string& text) { return text + "\r\n"; }
std::string Number(std::int64_t value) { return std::to_string(value); }

std::string PascalSource(const std::string& array, std::int64_t w, std::int64_t h, std::int32_t background,
                         const std::vector<Mark>& marks) {
  std::string text = Line("var");
  text += Line(array + ":array[1.." + Number(w) + ",1.." + Number(h) + "] of integer;");
  text += Line("for x:=1 to " + Number(w) + " do ");
  text += Line(" for y:=1 to " + Number(h) + " do " + array + "[x,y]:=" + Number(background) + ";");
  for (const Mark& m : marks) {
    text += Line(array + "[" + Number(m.column) + "," + Number(m.row) + "]:=" + Number(m.colour) + ";");
  }
  return text;
}

std::string CppSource(const std::string& array, std::int64_t w, std::int64_t h, std::int32_t background,
                      const std::vector<Mark>& marks) {
  std::string text = Line("//using namespace std;");
  text += Line("void draw_logo(int xdraw,int ydraw) {");
  text += Line("int " + array + "[" + Number(w + 1) + "][" + Number(h + 1) + "];");
  text += Line("for (int x=0; x<" + Number(w) + "; x++) { ");
  text += Line(" for (int y=0; y<" + Number(h) + "; y++) { " + array + "[x][y]=" + Number(background) + "; }");
  text += Line(std::string(34, ' ') + "}  ");
  for (const Mark& m : marks) {
    text += Line(array + "[" + Number(m.column - 1) + "][" + Number(m.row - 1) + "]=" + Number(m.colour) + ";");
  }
  text += Line("for (int x=xdraw; x<xdraw+" + Number(w) + "; x++) { ");
  text += Line(" for (int y=ydraw; y<ydraw+" + Number(h) + "; y++) { PutPixel(x,y," + array +
               "[x-xdraw][y-ydraw]); }");
  text += Line(std::string(46, ' ') + "}  ");
  text += Line("}");
  return text;
}

}  // namespace

void ExportImageSource(const std::string& picture, const std::string& file, const std::string& arrayName,
                       COLORREF background, std::int32_t language) {
  // A picture that is not in the directory would leave the rectangle of the
  // one selected before: nothing is written then.
  if (SelectImage(picture) == 0) return;
  const std::int64_t w = std::int64_t{st.CurX2} - st.CurX1 + 1, h = std::int64_t{st.CurY2} - st.CurY1 + 1;
  const auto signedBackground = static_cast<std::int32_t>(background);
  std::string text;
  if (language == 1) text = PascalSource(arrayName, w, h, signedBackground, MarksOf(w, h, background));
  if (language == 2) text = CppSource(arrayName, w, h, signedBackground, MarksOf(w, h, background));
  WriteFileBytes(file, text);
}
