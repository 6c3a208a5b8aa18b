// The screensaver logo and the icons of the two file types. Shapes are given
// in units of the picture's size, so one description serves every size.
#include "formats.h"
#include "generator.h"

namespace skingen {

namespace {

const Colour kWhite = Rgb(255, 255, 255);
const Colour kBlue = Rgb(70, 140, 236);
const Colour kViolet = Rgb(96, 72, 204);
const Colour kDeepBlue = Rgb(34, 84, 178);

// Maps unit coordinates of a square of side s at (x0, y0) to pixels.
struct Unit {
  double x0, y0, s;
  double x(double u) const { return x0 + u * s; }
  double y(double v) const { return y0 + v * s; }
  Shape rect(double u0, double v0, double u1, double v1, double r = 0) const {
    return RoundRect(x(u0), y(v0), x(u1), y(v1), r * s);
  }
};

// A parcel with lid and tape, in the colour of the tape's shadow.
void DrawParcel(Picture& p, const Unit& u, double opacity, Colour tape) {
  Fill(p, u.rect(0.24, 0.36, 0.76, 0.78, 0.05), Solid(kWhite), opacity);
  Fill(p, u.rect(0.2, 0.25, 0.8, 0.39, 0.04), Solid(kWhite));
  Fill(p, u.rect(0.455, 0.25, 0.545, 0.78), Solid(tape), 0.55);
  Fill(p, u.rect(0.24, 0.39, 0.76, 0.42), Solid(tape), 0.25);
}

// The emblem: a rounded square from blue to violet holding a white parcel.
void DrawEmblem(Picture& p, const Unit& u) {
  Fill(p, u.rect(0.02, 0.04, 0.98, 1.0, 0.22), Solid(Rgb(0, 0, 0)), 0.25, 1.5);
  Fill(p, u.rect(0, 0, 1, 0.96, 0.22), VerticalGradient(u.y(0), kBlue, u.y(0.96), kViolet));
  Fill(p, u.rect(0.03, 0.03, 0.97, 0.5, 0.2), Solid(kWhite), 0.12);
  DrawParcel(p, u, 0.95, kDeepBlue);
}

// ---- The name, in round strokes ----

// One letter: its shape with the left side at x on the baseline, and its width.
struct Letter {
  Shape shape;
  double width;
};

constexpr double kStroke = 2.7;  // half the stroke width
constexpr double kXHeight = 21, kCapHeight = 30;

// A ring of the x-height standing on the baseline at x.
Shape Bowl(double x, double base) {
  double r = kXHeight / 2 - kStroke;
  return Outline(Circle(x + kXHeight / 2, base - kXHeight / 2, r), kStroke);
}

Shape Stem(double x, double top, double base) {
  return Segment(x + kStroke, top + kStroke, x + kStroke, base - kStroke, kStroke);
}

Letter LetterOf(char c, double x, double b) {
  double cx = x + kXHeight / 2, cy = b - kXHeight / 2, r = kXHeight / 2 - kStroke, top = b - kXHeight;
  switch (c) {
    case 'V':
      return {Union(Segment(x + kStroke, b - kCapHeight + kStroke, x + 11, b - kStroke, kStroke),
                    Segment(x + 11, b - kStroke, x + 22 - kStroke, b - kCapHeight + kStroke, kStroke)),
              22};
    case 'o':
      return {Bowl(x, b), kXHeight};
    case 'r': {
      Shape arc =
          Intersect(Outline(Circle(x + kStroke + 9, top + kStroke + 9, 9), kStroke), Rect(x, top - 1, x + 14, top + 9));
      return {Union(Stem(x, top, b), arc), 14};
    }
    case 'e': {
      Shape open = Subtract(Bowl(x, b), Rect(cx + 1, cy + 1, cx + r + kStroke + 1, cy + r * 0.62));
      return {Union(open, Segment(cx - r, cy, cx + r, cy, kStroke * 0.85)), kXHeight};
    }
    case 'l':
      return {Stem(x, b - kCapHeight, b), 2 * kStroke};
    case 'P': {
      double bowlTop = b - kCapHeight + kStroke, bowlBottom = bowlTop + 15;
      Shape bowl = Intersect(Outline(RoundRect(x - 6, bowlTop, x + 18 - kStroke, bowlBottom, 7.5), kStroke),
                             Rect(x + kStroke, bowlTop - kStroke - 1, x + 19, bowlBottom + kStroke + 1));
      return {Union(Stem(x, b - kCapHeight, b), bowl), 18};
    }
    case 'a':
      return {Union(Bowl(x, b), Segment(cx + r, top + kStroke, cx + r, b - kStroke, kStroke)), kXHeight};
    case 'c':
      return {Subtract(Bowl(x, b), Polygon({{cx, cy}, {cx + r + 4, cy - r * 0.75}, {cx + r + 4, cy + r * 0.75}})),
              kXHeight - 2};
    case 'k':
      return {Union(Stem(x, b - kCapHeight, b), Union(Segment(x + kStroke, b - 7, x + 15, top + kStroke, kStroke),
                                                      Segment(x + 7, b - 11, x + 15, b - kStroke, kStroke))),
              17};
  }
  return {Rect(0, 0, 0, 0), 0};
}

// Draws the word from x on baseline b; returns where it ends.
double DrawWord(Picture& p, const std::string& word, double x, double b, const Paint& paint) {
  for (char c : word) {
    Letter letter = LetterOf(c, x, b);
    Fill(p, letter.shape, paint);
    x += letter.width + 5;
  }
  return x;
}

double WordWidth(const std::string& word) {
  double width = 0;
  for (char c : word) width += LetterOf(c, 0, 0).width + 5;
  return width - 5;
}

Picture Logo() {
  const int emblem = 64, gap = 16;
  Picture p = NewPicture(emblem + gap + static_cast<int>(WordWidth("VorelPack")) + 8, emblem + 4);
  DrawEmblem(p, Unit{2, 2, double(emblem)});
  double base = 2 + emblem / 2.0 + kCapHeight / 2;
  double x = DrawWord(p, "Vorel", emblem + gap, base, Solid(Rgb(240, 243, 250)));
  DrawWord(p, "Pack", x, base, VerticalGradient(base - kCapHeight, Lighter(kBlue, 0.3), base, Rgb(150, 130, 240)));
  return p;
}

// The archive icon: a blue parcel box.
Picture ArchiveIcon(int size) {
  Picture p = NewPicture(size, size);
  Unit u{0, 0, double(size)};
  Fill(p, u.rect(0.12, 0.3, 0.88, 0.93, 0.06), VerticalGradient(u.y(0.3), kBlue, u.y(0.93), kDeepBlue));
  Fill(p, u.rect(0.06, 0.14, 0.94, 0.36, 0.05), VerticalGradient(u.y(0.14), Lighter(kBlue, 0.25), u.y(0.36), kBlue));
  Fill(p, u.rect(0.12, 0.36, 0.88, 0.4), Solid(Rgb(0, 0, 0)), 0.18);
  Fill(p, u.rect(0.43, 0.14, 0.57, 0.93), Solid(Rgb(250, 246, 236)), 0.92);
  Fill(p, u.rect(0.18, 0.66, 0.36, 0.8, 0.02), Solid(kWhite), 0.8);
  return p;
}

// The job icon: a page with lines of text and a round start badge.
Picture JobIcon(int size) {
  Picture p = NewPicture(size, size);
  Unit u{0, 0, double(size)};
  Shape page = Subtract(u.rect(0.16, 0.06, 0.8, 0.94, 0.05),
                        Polygon({{u.x(0.6), u.y(0.0)}, {u.x(0.9), u.y(0.0)}, {u.x(0.9), u.y(0.3)}}));
  Fill(p, Grow(page, 0.04 * size > 1 ? 0.04 * size : 1), Solid(Rgb(120, 130, 150)));
  Fill(p, page, VerticalGradient(0, kWhite, size, Rgb(228, 233, 242)));
  Fill(p, Polygon({{u.x(0.6), u.y(0.06)}, {u.x(0.6), u.y(0.26)}, {u.x(0.8), u.y(0.26)}}), Solid(Rgb(200, 208, 222)));
  for (double v : {0.36, 0.48, 0.6})
    Fill(p, u.rect(0.27, v, v < 0.4 ? 0.55 : 0.69, v + 0.05, 0.02), Solid(Rgb(150, 160, 178)));
  Fill(p, Circle(u.x(0.72), u.y(0.74), 0.21 * size), VerticalGradient(u.y(0.53), kBlue, u.y(0.95), kViolet));
  Fill(p, Polygon({{u.x(0.66), u.y(0.64)}, {u.x(0.82), u.y(0.74)}, {u.x(0.66), u.y(0.84)}}), Solid(kWhite));
  return p;
}

std::vector<Picture> Sizes(Picture (*draw)(int)) {
  std::vector<Picture> pictures;
  for (int size : {48, 32, 16, 24, 64, 128}) pictures.push_back(draw(size));
  return pictures;
}

}  // namespace

void AddArtwork(Outputs& out) {
  AddVps(out, "Resources/lumora.vps", "lumora - the screensaver logo", Logo(), OnColour(Rgb(0, 0, 0)));
  out.push_back({"vrp.ico", IconFile(Sizes(ArchiveIcon))});
  out.push_back({"vrjob.ico", IconFile(Sizes(JobIcon))});
}

}  // namespace skingen
