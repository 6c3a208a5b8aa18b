/*
 * Implements the colours, signed-distance shapes, paints, anti-aliased filling, pixel font and
 * flattening declared in canvas.h. Shape builders return closures that give a signed distance at a
 * point, and combinators such as Union, Grow and Shift wrap those closures in new ones. Fill
 * samples a shape at every pixel centre, turns the distance into coverage and composites the
 * paint's colour with the straight-alpha Over. DrawText is a series of Fill calls, one square per
 * font dot. Flatten runs last and reduces the float pixels to 8-bit colours, keeping kTransparent
 * for pixels that show nothing.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace skingen {

Colour Rgb(int r, int g, int b) { return {double(r), double(g), double(b)}; }

// Linear per channel and t is not clamped, so values outside 0..1 extrapolate; Mix(Rgb(0,0,0),
// Rgb(200,100,50), 0.25) gives (50, 25, 12.5).
Colour Mix(Colour from, Colour to, double t) {
  return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t};
}

// For example Lighter(Rgb(100,0,0), 0.5) moves each channel halfway to 255, giving (177.5, 127.5,
// 127.5).
Colour Lighter(Colour c, double t) { return Mix(c, Rgb(255, 255, 255), t); }
Colour Darker(Colour c, double t) { return Mix(c, Rgb(0, 0, 0), t); }

Picture NewPicture(int width, int height) {
  Picture p;
  p.width = width;
  p.height = height;
  // The size_t cast makes the product width * height in size_t rather than int; every pixel starts
  // as Pixel{}, colour 0 and alpha 0, so a new picture is fully clear.
  p.pixels.assign(static_cast<std::size_t>(width) * height, Pixel{});
  return p;
}

Picture Crop(const Picture& from, int x, int y, int width, int height) {
  Picture p = NewPicture(width, height);
  // Reads the source with at(), which does no bounds check, so the rectangle must lie inside the
  // source picture.
  for (int j = 0; j < height; ++j)
    for (int i = 0; i < width; ++i) p.at(i, j) = from.at(x + i, y + j);
  return p;
}

// ---- Shapes ----

namespace {

double Length(double x, double y) { return std::sqrt(x * x + y * y); }

// A box centred at (cx, cy) with half sizes (hx, hy) and corners of radius r.
double BoxDistance(double x, double y, double cx, double cy, double hx, double hy, double r) {
  // q is the point's offset beyond an inner box shrunk by r on each side; outside, the distance is
  // the length of the positive part, inside it is the larger (least negative) component, and
  // subtracting r rounds the corners. With centre (0,0), half sizes (10,5), r 0: point (13,9)
  // gives qx 3, qy 4, distance 5; point (2,1) gives qx -8, qy -4, distance -4, four pixels inside
  // the nearer horizontal edge.
  double qx = std::abs(x - cx) - (hx - r);
  double qy = std::abs(y - cy) - (hy - r);
  return Length(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - r;
}

}  // namespace

Shape Rect(double x0, double y0, double x1, double y1) { return RoundRect(x0, y0, x1, y1, 0); }

Shape RoundRect(double x0, double y0, double x1, double y1, double radius) {
  return RoundRect2(x0, y0, x1, y1, radius, radius);
}

Shape RoundRect2(double x0, double y0, double x1, double y1, double topRadius, double bottomRadius) {
  double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hx = (x1 - x0) / 2, hy = (y1 - y0) / 2;
  // The radius is chosen per query point: for a box from y 0 to 10, cy is 5, so a point at y 2
  // uses topRadius and one at y 8 uses bottomRadius. [=] copies every value, so the shape does not
  // depend on the caller's variables.
  return [=](double x, double y) { return BoxDistance(x, y, cx, cy, hx, hy, y < cy ? topRadius : bottomRadius); };
}

Shape Circle(double cx, double cy, double radius) {
  return [=](double x, double y) { return Length(x - cx, y - cy) - radius; };
}

Shape Segment(double ax, double ay, double bx, double by, double halfWidth) {
  return [=](double x, double y) {
    double ex = bx - ax, ey = by - ay, wx = x - ax, wy = y - ay;
    // t is the projection of the point onto a→b as a fraction of its length, clamped to 0..1 so
    // points past either end measure to that end, which gives the round caps. With a (0,0), b
    // (10,0), halfWidth 2, point (13,4): t 1.3 clamps to 1, offset (3,4), length 5, distance 3.
    double t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0, 1.0);
    return Length(wx - ex * t, wy - ey * t) - halfWidth;
  };
}

Shape Polygon(std::vector<std::pair<double, double>> corners) {
  return [corners](double x, double y) {
    std::size_t n = corners.size();
    // best holds the smallest squared edge distance so far, starting huge so the first edge
    // replaces it; the square root is taken once at the end.
    double best = 1e18, sign = 1;
    // j trails i by one, so the edges visited are (n-1, 0), (0, 1), (1, 2) and so on, closing the
    // polygon.
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
      auto [vix, viy] = corners[i];
      auto [vjx, vjy] = corners[j];
      double ex = vjx - vix, ey = vjy - viy, wx = x - vix, wy = y - viy;
      double t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0, 1.0);
      double bx = wx - ex * t, by = wy - ey * t;
      best = std::min(best, bx * bx + by * by);
      // Even-odd test: the sign flips for each edge that crosses the horizontal line through the
      // point on one side of it, so an odd count of flips leaves the point inside with a negative
      // result; the order of the corners, clockwise or not, makes no difference.
      bool c1 = y >= viy, c2 = y<vjy, c3 = ex * wy> ey * wx;
      if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
    }
    return sign * std::sqrt(best);
  };
}

Shape Union(Shape a, Shape b) {
  return [=](double x, double y) { return std::min(a(x, y), b(x, y)); };
}
Shape Intersect(Shape a, Shape b) {
  return [=](double x, double y) { return std::max(a(x, y), b(x, y)); };
}
Shape Subtract(Shape from, Shape cut) {
  // Negating cut turns its inside positive, so the max is negative only where the point is inside
  // from and outside cut.
  return [=](double x, double y) { return std::max(from(x, y), -cut(x, y)); };
}
Shape Grow(Shape s, double by) {
  // Moves the zero line outward by by pixels; Grow(Circle(0,0,5), 2) is negative wherever the
  // circle of radius 7 would be.
  return [=](double x, double y) { return s(x, y) - by; };
}
Shape Outline(Shape s, double halfWidth) {
  // abs makes the original edge the middle of the band, so the band is 2 × halfWidth wide.
  return [=](double x, double y) { return std::abs(s(x, y)) - halfWidth; };
}
Shape Shift(Shape s, double dx, double dy) {
  // Evaluating at (x - dx, y - dy) moves the shape by (+dx, +dy).
  return [=](double x, double y) { return s(x - dx, y - dy); };
}

// ---- Paints ----

Paint Solid(Colour c) {
  return [=](double, double) { return c; };
}

Paint VerticalGradient(double y0, Colour c0, double y1, Colour c1) {
  // The fraction is clamped: with y0 0 and y1 10, y 2.5 gives a quarter of the way to c1 and y -3
  // gives c0.
  return [=](double, double y) { return Mix(c0, c1, std::clamp((y - y0) / (y1 - y0), 0.0, 1.0)); };
}

// ---- Painting ----

namespace {

// Straight-alpha "over": the new colour with its coverage on top of the pixel.
void Over(Pixel& under, Colour c, double a) {
  // Straight alpha: the result coverage adds the part of the old pixel the new coverage leaves
  // visible. With an old red pixel at alpha 0.5 and blue at a 0.5, out is 0.75 and keep is 0.25,
  // so red becomes 255 × 0.25 / 0.75 = 85 and blue 255 × 0.5 / 0.75 = 170.
  double out = a + under.alpha * (1 - a);
  // out is zero only when both coverages are zero; returning then leaves the pixel unchanged and
  // avoids dividing by zero.
  if (out <= 0) return;
  double keep = under.alpha * (1 - a);
  under.colour = {(c.r * a + under.colour.r * keep) / out, (c.g * a + under.colour.g * keep) / out,
                  (c.b * a + under.colour.b * keep) / out};
  under.alpha = out;
}

}  // namespace

void Fill(Picture& picture, const Shape& shape, const Paint& paint, double opacity, double softness) {
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      double cx = x + 0.5, cy = y + 0.5;
      // With softness 1, a distance of -0.5 at the centre gives full coverage, 0 gives 0.5 and
      // +0.5 gives none, so the edge ramps across one pixel; softness 2.2 spreads it over 2.2
      // pixels. Pixels with zero coverage are never written.
      double cover = std::clamp(0.5 - shape(cx, cy) / softness, 0.0, 1.0) * opacity;
      if (cover > 0) Over(picture.at(x, y), paint(cx, cy), cover);
    }
  }
}

void Clear(Picture& picture, int x0, int y0, int x1, int y1) {
  // The bounds are clamped to the picture and x1, y1 are exclusive; cleared pixels return to
  // colour 0, alpha 0.
  for (int y = std::max(y0, 0); y < std::min(y1, picture.height); ++y)
    for (int x = std::max(x0, 0); x < std::min(x1, picture.width); ++x) picture.at(x, y) = Pixel{};
}

// ---- Text ----

namespace {

// Seven rows per letter, '#' for a dot; the width of a letter is the length of its rows.
const std::map<char, std::vector<std::string>>& Font() {
  // Built once, on the first call, as a function-local static; every glyph has seven rows, which
  // DrawText relies on.
  static const std::map<char, std::vector<std::string>> font = {
      {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
      {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
      {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
      {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
      {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
      {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
      {'N', {"#...#", "##..#", "##..#", "#.#.#", "#..##", "#..##", "#...#"}},
      {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
      {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
      {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
      {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
      {'a', {".....", ".....", ".###.", "....#", ".####", "#...#", ".####"}},
      {'c', {"....", "....", ".###", "#...", "#...", "#...", ".###"}},
      {'e', {".....", ".....", ".###.", "#...#", "#####", "#....", ".###."}},
      {'f', {"..##", ".#..", "####", ".#..", ".#..", ".#..", ".#.."}},
      {'h', {"#....", "#....", "#.##.", "##..#", "#...#", "#...#", "#...#"}},
      {'i', {"#", ".", "#", "#", "#", "#", "#"}},
      {'k', {"#...", "#...", "#..#", "#.#.", "##..", "#.#.", "#..#"}},
      {'l', {"#.", "#.", "#.", "#.", "#.", "#.", ".#"}},
      {'o', {".....", ".....", ".###.", "#...#", "#...#", "#...#", ".###."}},
      {'r', {"....", "....", "#.##", "##..", "#...", "#...", "#..."}},
      {'t', {".#.", ".#.", "###", ".#.", ".#.", ".#.", "..#"}},
      {'+', {".....", "..#..", "..#..", "#####", "..#..", "..#..", "....."}},
      {' ', {"..", "..", "..", "..", "..", "..", ".."}},
  };
  return font;
}

const std::vector<std::string>& Glyph(char c) {
  auto found = Font().find(c);
  // Characters missing from the map, such as digits or 'b', fall back to the space glyph and draw
  // as a two-dot gap.
  return found == Font().end() ? Font().at(' ') : found->second;
}

}  // namespace

int TextWidth(const std::string& text, int scale) {
  int width = 0;
  for (char c : text) width += static_cast<int>(Glyph(c)[0].size()) + 1;
  // Each glyph adds its width plus a one-dot gap and the last gap is dropped: "Ai" at scale 2 is
  // (5+1)+(1+1) = 8, minus 1, times 2 = 14 pixels. Empty text is 0.
  return text.empty() ? 0 : (width - 1) * scale;
}

void DrawText(Picture& picture, int x, int y, const std::string& text, Colour colour, int scale) {
  for (char c : text) {
    const std::vector<std::string>& rows = Glyph(c);
    for (int row = 0; row < 7; ++row) {
      for (int col = 0; col < static_cast<int>(rows[row].size()); ++col) {
        if (rows[row][col] != '#') continue;
        double left = x + col * scale, top = y + row * scale;
        // The square has integer edges, so with softness 1 every pixel centre inside it lies at
        // least 0.5 inside and gets full coverage, and every centre outside gets none: each dot
        // fills exactly scale × scale pixels with no soft edge.
        Fill(picture, Rect(left, top, left + scale, top + scale), Solid(colour));
      }
    }
    // The pen advances by the glyph width plus one dot of gap, times scale, matching TextWidth.
    x += (static_cast<int>(rows[0].size()) + 1) * scale;
  }
}

// ---- Flattening ----

Backdrop UnknownBackdrop() { return Backdrop{}; }

Backdrop OnColour(Colour c, bool opaque) { return Backdrop{true, Solid(c), opaque}; }

Backdrop OnPaint(Paint p) { return Backdrop{true, std::move(p), false}; }

namespace {

Rgb8 ToRgb8(Colour c) {
  // Each channel is clamped to 0..255 and rounded to the nearest integer.
  auto channel = [](double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 255.0))); };
  Rgb8 out{channel(c.r), channel(c.g), channel(c.b)};
  // Blue is nudged from 0 to 1 so kTransparent reaches the output only from Flatten's explicit
  // clear cases.
  if (out == kTransparent) out.b = 1;  // a visible pixel never takes the transparent colour
  return out;
}

}  // namespace

std::vector<Rgb8> Flatten(const Picture& picture, const Backdrop& backdrop) {
  std::vector<Rgb8> out;
  out.reserve(picture.pixels.size());
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const Pixel& p = picture.at(x, y);
      double cx = x + 0.5, cy = y + 0.5;
      // With no backdrop, coverage is cut at one half and the colour is written unblended, which
      // gives hard edges.
      if (!backdrop.known) {
        out.push_back(p.alpha >= 0.5 ? ToRgb8(p.colour) : kTransparent);
      } else if (p.alpha < 0.5 / 255 && !backdrop.opaque) {
        out.push_back(kTransparent);
      } else {
        // The pixel is blended over the backdrop by its coverage: black at alpha 0.25 over white
        // gives 191.25, written as 191. On an opaque backdrop a clear pixel gives the backdrop's
        // colour.
        out.push_back(ToRgb8(Mix(backdrop.colour(cx, cy), p.colour, p.alpha)));
      }
    }
  }
  return out;
}

}  // namespace skingen
