/*
 * Builds vector paths as a verb list plus a parallel point list, and turns them into polylines.
 * Each builder appends one verb and the points it consumes (Move and Line one, Quad two, Cubic
 * three, Close none), and tracks the current point and the subpath start. Arcs, rounded rectangles
 * and ellipses are made only through those builders, so every path begins with a Move. flatten
 * walks the verbs in order with a single point cursor, so the two lists must stay in step.
 * Transform is a 2x3 affine matrix; flatten applies it to each point after subdividing.
 */
#include "render/path.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace gui {

Transform Transform::rotate(float degrees) {
  // Degrees to radians; a positive angle turns x toward y, which is clockwise on a y-down screen.
  // For 90 the result is about {0, 1, -1, 0}, which maps (1,0) to (0,1).
  const float r = degrees * std::numbers::pi_v<float> / 180.f;
  const float cs = std::cos(r), sn = std::sin(r);
  return {cs, sn, -sn, cs, 0, 0};
}

Transform Transform::then_after(const Transform& m) const {
  // m's output is fed through this matrix, so m's translation is mapped by this linear part before
  // e and f are added. For example, scale(2,2).then_after(translate(3,0)) has e = 2*3 + 0 = 6.
  return {a * m.a + c * m.b, b * m.a + d * m.b, a * m.c + c * m.d, b * m.c + d * m.d,
          a * m.e + c * m.f + e, b * m.e + d * m.f + f};
}

Transform Transform::inverse() const {
  const float det = a * d - b * c;
  // A near-zero determinant returns the default identity instead of dividing by almost nothing.
  if (std::fabs(det) < 1e-12f) return {};
  const float id = 1.f / det;
  // Linear part is the 2x2 inverse; the translation is the old (e, f) mapped back through it and
  // negated.
  return {d * id, -b * id, -c * id, a * id, (c * f - d * e) * id, (b * e - a * f) * id};
}

float Transform::max_scale() const {
  // Largest singular value of the linear part.
  const float p = a * a + b * b, q = c * c + d * d, r = a * c + b * d;
  // p and q are the squared lengths of the images of the x and y axes and r is their dot product;
  // mid + diff is the larger eigenvalue of that 2x2 form. The max(0, ...) keeps rounding from
  // making the root negative. For scale(3,2): p=9, q=4, r=0, mid 6.5, diff 2.5, result 3.
  const float mid = (p + q) / 2, diff = std::sqrt(std::max(0.f, (p - q) * (p - q) / 4 + r * r));
  return std::sqrt(mid + diff);
}

void Path::move_to(Point p) {
  verbs_.push_back(Verb::Move);
  points_.push_back(p);
  current_ = start_ = p;
}

void Path::line_to(Point p) {
  // A drawing verb on an empty path first opens a subpath at current_, so the verb list always
  // starts with Move.
  if (verbs_.empty()) move_to(current_);
  verbs_.push_back(Verb::Line);
  points_.push_back(p);
  current_ = p;
}

void Path::quad_to(Point c, Point p) {
  if (verbs_.empty()) move_to(current_);
  verbs_.push_back(Verb::Quad);
  points_.push_back(c);
  points_.push_back(p);
  current_ = p;
}

void Path::cubic_to(Point c1, Point c2, Point p) {
  if (verbs_.empty()) move_to(current_);
  verbs_.push_back(Verb::Cubic);
  points_.push_back(c1);
  points_.push_back(c2);
  points_.push_back(p);
  current_ = p;
}

void Path::close() {
  // Repeated close() adds only one Close. current_ returns to the subpath start, so a later
  // line_to continues from there without a new Move.
  if (verbs_.empty() || verbs_.back() == Verb::Close) return;
  verbs_.push_back(Verb::Close);
  current_ = start_;
}

// Endpoint to centre form (SVG implementation notes F.6.5), then cubics of <= 90 degrees each.
void Path::arc_to(float rx, float ry, float x_rotation_deg, bool large_arc, bool sweep, Point p) {
  const Point p0 = current_;
  // An arc that ends where it starts draws nothing.
  if (p0 == p) return;
  rx = std::fabs(rx);
  ry = std::fabs(ry);
  if (rx < 1e-6f || ry < 1e-6f) {
    line_to(p);
    return;
  }
  const double phi = x_rotation_deg * std::numbers::pi / 180.0;
  const double cs = std::cos(phi), sn = std::sin(phi);
  const double dx = (p0.x - p.x) / 2.0, dy = (p0.y - p.y) / 2.0;
  // Half the chord, rotated by -phi into the ellipse's own axes: the start point relative to the
  // chord midpoint.
  const double x1 = cs * dx + sn * dy, y1 = -sn * dx + cs * dy;
  double Rx = rx, Ry = ry;
  const double lambda = (x1 * x1) / (Rx * Rx) + (y1 * y1) / (Ry * Ry);
  // lambda > 1 means the radii cannot reach p, so both grow until the ellipse just fits. For
  // example, rx=ry=1 with endpoints 4 apart gives x1=2, lambda=4, and radii 2: a half circle.
  if (lambda > 1) {
    Rx *= std::sqrt(lambda);
    Ry *= std::sqrt(lambda);
  }
  const double num = Rx * Rx * Ry * Ry - Rx * Rx * y1 * y1 - Ry * Ry * x1 * x1;
  const double den = Rx * Rx * y1 * y1 + Ry * Ry * x1 * x1;
  // max(0, ...) absorbs a slightly negative num after the radii grow. The sign flip picks which of
  // the two possible centres lies on the side the flags ask for.
  double k = den > 0 ? std::sqrt(std::max(0.0, num / den)) : 0;
  if (large_arc == sweep) k = -k;
  const double cxp = k * Rx * y1 / Ry, cyp = -k * Ry * x1 / Rx;
  const double cx = cs * cxp - sn * cyp + (p0.x + p.x) / 2.0;
  const double cy = sn * cxp + cs * cyp + (p0.y + p.y) / 2.0;
  const auto angle = [](double ux, double uy, double vx, double vy) {
    return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
  };
  const double theta1 = angle(1, 0, (x1 - cxp) / Rx, (y1 - cyp) / Ry);
  // The end point relative to the midpoint is (-x1, -y1). atan2 gives delta in (-pi, pi];
  // large_arc is already settled by the centre choice.
  double delta = angle((x1 - cxp) / Rx, (y1 - cyp) / Ry, (-x1 - cxp) / Rx, (-y1 - cyp) / Ry);
  // sweep only fixes the direction: delta becomes positive when sweep is set and negative
  // otherwise, by adding or removing a full turn.
  if (!sweep && delta > 0) delta -= 2 * std::numbers::pi;
  if (sweep && delta < 0) delta += 2 * std::numbers::pi;

  // The number of pieces of at most a quarter turn. The 1e-9 stops an exact quarter from rounding
  // up to two. delta = pi gives 2 pieces.
  const int n = std::max(1, static_cast<int>(std::ceil(std::fabs(delta) / (std::numbers::pi / 2) - 1e-9)));
  const double step = delta / n;
  // Handle length per unit of tangent for a cubic spanning `step`. It scales the ellipse
  // derivative, which already carries the radii. A quarter turn gives about 0.5523, the same as k
  // below.
  const double t = 4.0 / 3.0 * std::tan(step / 4);
  const auto on_ellipse = [&](double th, double& x, double& y) {
    const double ex = Rx * std::cos(th), ey = Ry * std::sin(th);
    x = cs * ex - sn * ey + cx;
    y = sn * ex + cs * ey + cy;
  };
  const auto tangent = [&](double th, double& x, double& y) {
    const double ex = -Rx * std::sin(th), ey = Ry * std::cos(th);
    x = cs * ex - sn * ey;
    y = sn * ex + cs * ey;
  };
  double th = theta1;
  for (int i = 0; i < n; ++i) {
    const double th2 = th + step;
    double ax, ay, bx, by, tax, tay, tbx, tby;
    on_ellipse(th, ax, ay);
    on_ellipse(th2, bx, by);
    tangent(th, tax, tay);
    tangent(th2, tbx, tby);
    // The last piece ends exactly on p, so rounding leaves no gap before the next verb.
    const Point end = i == n - 1 ? p : Point{static_cast<float>(bx), static_cast<float>(by)};
    // Handles sit along the tangents at each end. With a negative step, t is negative, so they
    // flip with the direction.
    cubic_to({static_cast<float>(ax + t * tax), static_cast<float>(ay + t * tay)},
             {static_cast<float>(bx - t * tbx), static_cast<float>(by - t * tby)}, end);
    th = th2;
  }
}

void Path::add_rect(const Rect& r) {
  move_to({r.x, r.y});
  line_to({r.right(), r.y});
  line_to({r.right(), r.bottom()});
  line_to({r.x, r.bottom()});
  close();
}

void Path::add_round_rect(const Rect& r, const Point radii[4]) {
  constexpr float k = 0.5522847498f;  // quarter circle as one cubic
  const float l = r.x, t = r.y, rt = r.right(), b = r.bottom();
  const Point tl = radii[0], tr = radii[1], br = radii[2], bl = radii[3];
  // Starts after the top-left curve and runs right along the top, down the right side and back,
  // ending with the top-left curve before close.
  move_to({l + tl.x, t});
  line_to({rt - tr.x, t});
  // A corner with both radii zero gets no curve; its two lines meet at the square corner.
  if (tr.x > 0 && tr.y > 0) cubic_to({rt - tr.x * (1 - k), t}, {rt, t + tr.y * (1 - k)}, {rt, t + tr.y});
  line_to({rt, b - br.y});
  if (br.x > 0 && br.y > 0) cubic_to({rt, b - br.y * (1 - k)}, {rt - br.x * (1 - k), b}, {rt - br.x, b});
  line_to({l + bl.x, b});
  if (bl.x > 0 && bl.y > 0) cubic_to({l + bl.x * (1 - k), b}, {l, b - bl.y * (1 - k)}, {l, b - bl.y});
  line_to({l, t + tl.y});
  if (tl.x > 0 && tl.y > 0) cubic_to({l, t + tl.y * (1 - k)}, {l + tl.x * (1 - k), t}, {l + tl.x, t});
  close();
}

// Starts at the rightmost point and turns clockwise on screen, as SVG's circle does (dashes
// begin there).
void Path::add_ellipse(Point c, float rx, float ry) {
  constexpr float k = 0.5522847498f;
  const float kx = rx * k, ky = ry * k;
  // Four quarter cubics run right, bottom (y grows down), left, top and back to the right.
  move_to({c.x + rx, c.y});
  cubic_to({c.x + rx, c.y + ky}, {c.x + kx, c.y + ry}, {c.x, c.y + ry});
  cubic_to({c.x - kx, c.y + ry}, {c.x - rx, c.y + ky}, {c.x - rx, c.y});
  cubic_to({c.x - rx, c.y - ky}, {c.x - kx, c.y - ry}, {c.x, c.y - ry});
  cubic_to({c.x + kx, c.y - ry}, {c.x + rx, c.y - ky}, {c.x + rx, c.y});
  close();
}

namespace {

float length(Point p) { return std::sqrt(p.x * p.x + p.y * p.y); }

// Line segments for a curve from an estimate that may be NaN or infinite (for absurd coordinates).
int segment_count(float estimate, int most) {
  // The negated comparisons are also true for NaN (giving one segment) and for infinity (giving
  // `most`), so the cast only sees finite values in (1, most).
  if (!(estimate > 1)) return 1;
  if (!(estimate < static_cast<float>(most))) return most;
  return static_cast<int>(std::ceil(estimate));
}

}  // namespace

void flatten(const Path& path, float tolerance, std::vector<Polyline>& out, const Transform& tr) {
  // The floor keeps a zero or negative tolerance from dividing by zero in the segment counts.
  tolerance = std::max(tolerance, 1e-4f);
  const auto& pts = path.points();
  // Only polylines added by this call are pruned at the end; earlier contents of `out` stay.
  const std::size_t first = out.size();
  std::size_t pi = 0;
  Point last{}, start{};
  bool open = false;  // a polyline takes points
  const auto begin_at = [&](Point p) {
    out.emplace_back();
    out.back().points.push_back(tr.apply(p));
    open = true;
  };
  for (Path::Verb v : path.verbs()) {
    switch (v) {
      case Path::Verb::Move:
        // Each Move starts a new polyline even while one is open.
        last = start = pts[pi++];
        begin_at(last);
        out.back().closed = false;
        // A lone move draws nothing; it is dropped below unless something follows.
        break;
      case Path::Verb::Line:
        // After a Close, a drawing verb with no Move reopens at the subpath start, because Close
        // reset `last`.
        if (!open) begin_at(last);
        last = pts[pi++];
        out.back().points.push_back(tr.apply(last));
        break;
      case Path::Verb::Quad: {
        if (!open) begin_at(last);
        const Point p0 = last, p1 = pts[pi], p2 = pts[pi + 1];
        pi += 2;
        const float dd = length({p0.x - 2 * p1.x + p2.x, p0.y - 2 * p1.y + p2.y});
        // dd is the size of the second difference, and the count grows with its square root. For
        // example, dd=100 and tolerance 0.25 give sqrt(100/1) = 10 segments, capped at 256.
        const int n = segment_count(std::sqrt(dd / (4 * tolerance)), 256);
        for (int i = 1; i <= n; ++i) {
          // i starts at 1 because the start point is already in the polyline; at i=n, u is 0 and
          // the point is exactly p2.
          const float t = static_cast<float>(i) / static_cast<float>(n), u = 1 - t;
          out.back().points.push_back(tr.apply({u * u * p0.x + 2 * u * t * p1.x + t * t * p2.x,
                                                u * u * p0.y + 2 * u * t * p1.y + t * t * p2.y}));
        }
        last = p2;
        break;
      }
      case Path::Verb::Cubic: {
        if (!open) begin_at(last);
        const Point p0 = last, p1 = pts[pi], p2 = pts[pi + 1], p3 = pts[pi + 2];
        pi += 3;
        const float dd = std::max(length({p0.x - 2 * p1.x + p2.x, p0.y - 2 * p1.y + p2.y}),
                                  length({p1.x - 2 * p2.x + p3.x, p1.y - 2 * p2.y + p3.y}));
        // Same rule for degree three: the larger of the two second differences, factor 0.75, cap
        // 512.
        const int n = segment_count(std::sqrt(0.75f * dd / tolerance), 512);
        for (int i = 1; i <= n; ++i) {
          const float t = static_cast<float>(i) / static_cast<float>(n), u = 1 - t;
          // Bernstein weights of the cubic at t.
          const float w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
          out.back().points.push_back(tr.apply({w0 * p0.x + w1 * p1.x + w2 * p2.x + w3 * p3.x,
                                                w0 * p0.y + w1 * p1.y + w2 * p2.y + w3 * p3.y}));
        }
        last = p3;
        break;
      }
      case Path::Verb::Close:
        if (open) {
          out.back().closed = true;
          // A closed lone point still shows as a dot when stroked with caps.
          if (out.back().points.size() == 1) out.back().points.push_back(out.back().points[0]);
        }
        // Closing ends the polyline; the next drawing verb starts a fresh one at the subpath
        // start.
        open = false;
        last = start;
        break;
    }
  }
  // remove_if keeps the order; it drops moves that nothing followed, which still have one point.
  const auto keep_end = std::remove_if(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
                                       [](const Polyline& p) { return p.points.size() < 2; });
  out.erase(keep_end, out.end());
}

}  // namespace gui
