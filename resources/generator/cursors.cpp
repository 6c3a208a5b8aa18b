// The mouse cursors: 32 × 32, a dark shape with a light rim and a soft
// shadow, each with the hot spot where it points.
#include <cmath>

#include "formats.h"
#include "generator.h"

namespace skingen {

namespace {

const Colour kInk = Rgb(30, 32, 38);
const Colour kRim = Rgb(255, 255, 255);
const Colour kAccent = Rgb(46, 110, 214);
constexpr double kPi = 3.14159265358979323846;

// Layers from the bottom up: a shadow of the rimmed shape moved 1 right and 1.5 down, in black at
// 32% with a soft 2.2-pixel edge, then the white rim 1.3 pixels wider than the shape, then the
// dark shape. Fill composites over what is there, so this order is what puts the ink on top.
Picture Cursor(const Shape& shape) {
  Picture p = NewPicture(32, 32);
  Shape rimmed = Grow(shape, 1.3);
  Fill(p, Shift(rimmed, 1, 1.5), Solid(Rgb(0, 0, 0)), 0.32, 2.2);
  Fill(p, rimmed, Solid(kRim));
  Fill(p, shape, Solid(kInk));
  return p;
}

using Points = std::vector<std::pair<double, double>>;

// The right-pointing arrow turned to point another way about the centre.
Points Turned(const Points& right, int dx, int dy) {
  // For each of the four unit directions exactly one branch runs per point. (1,0) keeps the arrow,
  // (-1,0) mirrors it across x = 16, and (0,1) maps (x, y) to (32 - y, x), moving the tip (26.5,
  // 16) to (16, 26.5) so it points down; (0,-1) moves the tip to (16, 5.5). Polygon's sign test
  // ignores corner order, so the mirror's reversed order is harmless.
  Points out;
  for (auto [x, y] : right) {
    if (dx == 1) out.push_back({x, y});
    if (dx == -1) out.push_back({32 - x, y});
    if (dy == 1) out.push_back({32 - y, x});
    if (dy == -1) out.push_back({y, 32 - x});
  }
  return out;
}

Picture Pointer() {
  return Cursor(Polygon({{2, 2}, {2, 21.5}, {6.6, 17.2}, {9.6, 24.6}, {12.7, 23.3}, {9.8, 16.2}, {15.8, 16.2}}));
}

Picture Direction(int dx, int dy) {
  Points right = {{6, 13}, {17, 13}, {17, 7.5}, {26.5, 16}, {17, 24.5}, {17, 19}, {6, 19}};
  return Cursor(Polygon(Turned(right, dx, dy)));
}

Picture Forward() {
  // One chevron from two strokes meeting at (15,16); the union with a copy 8 pixels to the right
  // makes the double chevron.
  Shape first = Union(Segment(8, 9, 15, 16, 2), Segment(15, 16, 8, 23, 2));
  return Cursor(Union(first, Shift(first, 8, 0)));
}

Picture Busy() {
  Picture p = NewPicture(32, 32);
  // A band 4.8 wide around radius 9; the accent colours only the part of the ring inside the
  // polygon, from straight up round towards the lower right.
  Shape ring = Outline(Circle(16, 16, 9), 2.4);
  Fill(p, Shift(Grow(ring, 1.3), 1, 1.5), Solid(Rgb(0, 0, 0)), 0.32, 2.2);
  Fill(p, Grow(ring, 1.3), Solid(kInk), 0.85);
  Fill(p, ring, Solid(Rgb(226, 230, 238)));
  Fill(p, Intersect(ring, Polygon({{16, 16}, {16, 0}, {32, 0}, {32, 26}})), Solid(kAccent));
  return p;
}

Picture Hand() {
  Shape fingers = Union(Union(Segment(13, 4.6, 13, 17, 2.4), Segment(17.6, 12, 17.6, 18, 2.3)),
                        Union(Segment(22, 13, 22, 19, 2.2), Segment(26, 15, 26, 20, 2)));
  Shape hand = Union(Union(fingers, RoundRect(10.6, 15, 28, 29, 4)), Segment(6.6, 17.6, 11, 22.6, 2.2));
  Picture p = Cursor(hand);
  Colour crease = Rgb(110, 116, 128);
  // The creases are filled after Cursor so they lie over the dark hand.
  for (double x : {15.3, 19.8, 24.1}) Fill(p, Segment(x, 15.5, x, 19, 0.45), Solid(crease));
  return p;
}

Picture TextBeam() {
  Shape stem = Rect(15, 7, 17, 25);
  Shape serifs = Union(Segment(12.5, 6, 19.5, 6, 1), Segment(12.5, 26, 19.5, 26, 1));
  return Cursor(Union(stem, serifs));
}

Picture Magnifier() {
  Picture p = Cursor(Union(Outline(Circle(13, 13, 7.5), 1.6), Segment(19, 19, 26.5, 26.5, 2.4)));
  Fill(p, Circle(13, 13, 5.9), Solid(Lighter(kAccent, 0.55)), 0.6);
  return p;
}

Picture Gear() {
  Shape gear = Circle(16, 16, 8.2);
  // Eight teeth at 45° steps, each a stroke from radius 6 to 10.5; the centre hole of radius 3.3
  // is cut out after all of them are joined.
  for (int k = 0; k < 8; ++k) {
    double a = k * kPi / 4;
    gear = Union(gear, Segment(16 + 6 * std::cos(a), 16 + 6 * std::sin(a), 16 + 10.5 * std::cos(a),
                               16 + 10.5 * std::sin(a), 2.1));
  }
  return Cursor(Subtract(gear, Circle(16, 16, 3.3)));
}

Picture Crosshair() {
  Shape lines = Union(Union(Segment(16, 2.5, 16, 10, 1), Segment(16, 22, 16, 29.5, 1)),
                      Union(Segment(2.5, 16, 10, 16, 1), Segment(22, 16, 29.5, 16, 1)));
  return Cursor(Union(Union(Outline(Circle(16, 16, 7), 1), lines), Circle(16, 16, 1.3)));
}

Picture Bell() {
  Shape body = Union(Circle(16, 12.5, 6.5), Polygon({{9.5, 12.5}, {22.5, 12.5}, {24, 22}, {8, 22}}));
  Shape bell = Union(Union(body, RoundRect(6, 21, 26, 24.5, 1.7)), Union(Circle(16, 26.6, 2.3), Circle(16, 5.4, 1.8)));
  return Cursor(bell);
}

void AddCursor(Outputs& out, const std::string& name, const Picture& p, int hotX, int hotY) {
  // Each cursor becomes a .cur file under Resources/Pointers, holding the picture and its hot
  // spot.
  out.push_back({"Resources/Pointers/" + name + ".cur", CursorFile(p, hotX, hotY)});
}

}  // namespace

void AddCursors(Outputs& out) {
  // Most hot spots sit at the centre (16,16); the arrow's sits near its tip at (2,2), the hand's
  // near the top of the raised finger and the magnifier's at the lens centre (13,13). The names
  // match those DrawCursorsAndArtwork draws on the contact sheet.
  AddCursor(out, "Arrow", Pointer(), 1, 1);
  AddCursor(out, "Wait", Busy(), 16, 16);
  AddCursor(out, "Forward", Forward(), 16, 16);
  AddCursor(out, "Right", Direction(1, 0), 16, 16);
  AddCursor(out, "Left", Direction(-1, 0), 16, 16);
  AddCursor(out, "Down", Direction(0, 1), 16, 16);
  AddCursor(out, "Up", Direction(0, -1), 16, 16);
  AddCursor(out, "Select", Hand(), 13, 2);
  AddCursor(out, "Type", TextBeam(), 16, 16);
  AddCursor(out, "Magnify", Magnifier(), 13, 13);
  AddCursor(out, "Use", Gear(), 16, 16);
  AddCursor(out, "Pick", Crosshair(), 16, 16);
  AddCursor(out, "Ring", Bell(), 16, 16);
}

}  // namespace skingen
