// The drawing helpers of the picture generator. A picture is a grid of
// colours with coverage (straight alpha); shapes are signed distance
// functions (negative inside, in pixels), so every edge comes out
// anti-aliased from the same few lines. Pixel (x, y) covers the square
// [x, x+1) × [y, y+1); its centre is (x + 0.5, y + 0.5).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace skingen {

struct Colour {
  double r = 0, g = 0, b = 0;  // 0..255
};

Colour Rgb(int r, int g, int b);
Colour Mix(Colour from, Colour to, double t);  // t = 0 gives from, 1 gives to
Colour Lighter(Colour c, double t);            // towards white
Colour Darker(Colour c, double t);             // towards black

struct Pixel {
  Colour colour;
  double alpha = 0;  // 0 clear .. 1 opaque
};

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<Pixel> pixels;  // row by row
  Pixel& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
  const Pixel& at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

Picture NewPicture(int width, int height);
// The part [x, x + width) × [y, y + height) of a picture.
Picture Crop(const Picture& from, int x, int y, int width, int height);

// ---- Shapes ----
using Shape = std::function<double(double x, double y)>;

Shape Rect(double x0, double y0, double x1, double y1);
Shape RoundRect(double x0, double y0, double x1, double y1, double radius);
// Top corners and bottom corners rounded by their own radius.
Shape RoundRect2(double x0, double y0, double x1, double y1, double topRadius, double bottomRadius);
Shape Circle(double cx, double cy, double radius);
// A stroke from a to b with round ends.
Shape Segment(double ax, double ay, double bx, double by, double halfWidth);
// A closed polygon, corners given in order.
Shape Polygon(std::vector<std::pair<double, double>> corners);
Shape Union(Shape a, Shape b);
Shape Intersect(Shape a, Shape b);
Shape Subtract(Shape from, Shape cut);
Shape Grow(Shape s, double by);            // negative shrinks
Shape Outline(Shape s, double halfWidth);  // a band along the edge
Shape Shift(Shape s, double dx, double dy);

// ---- Paints ----
using Paint = std::function<Colour(double x, double y)>;

Paint Solid(Colour c);
// From c0 at y0 to c1 at y1 (clamped beyond).
Paint VerticalGradient(double y0, Colour c0, double y1, Colour c1);

// ---- Painting ----
// Paints the shape over the picture; softness widens the edge (1 = crisp).
void Fill(Picture& picture, const Shape& shape, const Paint& paint, double opacity = 1, double softness = 1);
// Makes the pixels inside the rectangle clear.
void Clear(Picture& picture, int x0, int y0, int x1, int y1);

// ---- Text in a small built-in pixel font (cap height 7) ----
int TextWidth(const std::string& text, int scale = 1);
// Draws text with its top-left at (x, y); each font dot is scale × scale pixels.
void DrawText(Picture& picture, int x, int y, const std::string& text, Colour colour, int scale = 1);

// ---- Flattening to plain colours ----
// 8-bit colours, or the transparent colour where nothing shows.
struct Rgb8 {
  int r = 0, g = 0, b = 0;
  bool operator==(const Rgb8& o) const { return r == o.r && g == o.g && b == o.b; }
};
constexpr Rgb8 kTransparent{123, 123, 0};

// What lies behind a picture where it is partly covered.
struct Backdrop {
  bool known = false;   // false: an edge pixel shows when it is at least half covered
  Paint colour;         // when known: the colour behind each pixel
  bool opaque = false;  // when known: clear pixels show the backdrop instead of the transparent colour
};
Backdrop UnknownBackdrop();
Backdrop OnColour(Colour c, bool opaque = false);
Backdrop OnPaint(Paint p);

std::vector<Rgb8> Flatten(const Picture& picture, const Backdrop& backdrop);

}  // namespace skingen
