/*
 * Plain value types in logical pixels: points, sizes, insets, and rectangles given by their
 * top-left corner and extent, with the rectangle helpers that hit tests, padding and clipping use.
 */
#pragma once
// Logical-pixel geometry shared by layout, widgets and the renderer.
#include <algorithm>

namespace gui {

struct Point {
  float x = 0, y = 0;
  bool operator==(const Point&) const = default;
};

struct Size {
  float width = 0, height = 0;
  bool operator==(const Size&) const = default;
};

// Inner spacing in the order the pages give it: top, right, bottom, left.
struct Insets {
  float top = 0, right = 0, bottom = 0, left = 0;
  static constexpr Insets all(float v) { return {v, v, v, v}; }
  static constexpr Insets symmetric(float vertical, float horizontal) {
    return {vertical, horizontal, vertical, horizontal};
  }
  constexpr float horizontal() const { return left + right; }
  constexpr float vertical() const { return top + bottom; }
  bool operator==(const Insets&) const = default;
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  constexpr float right() const { return x + width; }
  constexpr float bottom() const { return y + height; }
  constexpr Point center() const { return {x + width / 2, y + height / 2}; }
  constexpr Size size() const { return {width, height}; }
  // Half-open: a point on the right or bottom edge is outside, so two rectangles sharing an edge
  // never both contain it.
  constexpr bool contains(Point p) const { return p.x >= x && p.x < right() && p.y >= y && p.y < bottom(); }
  constexpr bool empty() const { return width <= 0 || height <= 0; }
  // Width and height stop at zero: {0,0,10,10} shrunk by all(8) gives {8,8,0,0}, which empty()
  // then reports.
  constexpr Rect shrink(Insets in) const {
    return {x + in.left, y + in.top, std::max(0.f, width - in.horizontal()), std::max(0.f, height - in.vertical())};
  }
  // Disjoint rectangles give a zero-sized rect at the larger left and top: {0,0,5,5} with
  // {10,10,5,5} gives {10,10,0,0}.
  constexpr Rect intersect(const Rect& o) const {
    const float l = std::max(x, o.x), t = std::max(y, o.y);
    const float r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
    return {l, t, std::max(0.f, r - l), std::max(0.f, b - t)};
  }
  bool operator==(const Rect&) const = default;
};

}  // namespace gui
