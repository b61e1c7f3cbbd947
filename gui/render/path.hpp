#pragma once
// Vector paths and their flattening into polylines. Curves become line runs whose distance from
// the curve stays under a tolerance (Wang's formula for the segment count); arcs become cubics
// of at most a quarter turn first.
#include <vector>

#include "base/geometry.hpp"

namespace gui {

// x' = a x + c y + e, y' = b x + d y + f (the SVG matrix order).
struct Transform {
  float a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

  static Transform translate(float x, float y) { return {1, 0, 0, 1, x, y}; }
  static Transform scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
  static Transform rotate(float degrees);
  Point apply(Point p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
  Point apply_vector(Point p) const { return {a * p.x + c * p.y, b * p.x + d * p.y}; }
  // This transform applied after `inner`.
  Transform then_after(const Transform& inner) const;
  Transform inverse() const;  // identity when singular
  float max_scale() const;     // largest stretch of any direction
};

class Path {
 public:
  enum class Verb : unsigned char { Move, Line, Quad, Cubic, Close };

  void move_to(Point p);
  void line_to(Point p);
  void quad_to(Point c, Point p);
  void cubic_to(Point c1, Point c2, Point p);
  // SVG elliptical arc from the current point.
  void arc_to(float rx, float ry, float x_rotation_deg, bool large_arc, bool sweep, Point p);
  void close();

  void add_rect(const Rect& r);
  // Rounded rectangle, radii per corner (top-left, top-right, bottom-right, bottom-left) as
  // (rx, ry) pairs already clamped to fit.
  void add_round_rect(const Rect& r, const Point radii[4]);
  void add_ellipse(Point center, float rx, float ry);

  bool empty() const { return verbs_.empty(); }
  Point current() const { return current_; }
  const std::vector<Verb>& verbs() const { return verbs_; }
  const std::vector<Point>& points() const { return points_; }

 private:
  std::vector<Verb> verbs_;
  std::vector<Point> points_;
  Point current_{}, start_{};
};

struct Polyline {
  std::vector<Point> points;
  bool closed = false;
};

// Flattens with `tolerance` in the path's own units; the transform is applied to the results.
void flatten(const Path& path, float tolerance, std::vector<Polyline>& out, const Transform& t = {});

}  // namespace gui
