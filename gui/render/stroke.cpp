/*
 * Turns polylines into stroke outlines. dash first cuts each polyline into its on-runs; stroke
 * then drops near-duplicate points from each run and hands Emitter one quad per segment, plus a
 * wedge at each inner vertex and a cap or dot at each open end. Emitter holds the output vector,
 * the half width and the tolerance. Every piece goes through Emitter::polygon, which drops
 * near-zero-area pieces and reverses negative ones, so all emitted pieces turn the same way.
 */
#include "render/stroke.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace gui {

namespace {

Point add(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
Point sub(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
Point mul(Point a, float k) { return {a.x * k, a.y * k}; }
float dot(Point a, Point b) { return a.x * b.x + a.y * b.y; }
float cross(Point a, Point b) { return a.x * b.y - a.y * b.x; }
float len(Point a) { return std::sqrt(dot(a, a)); }
// A zero vector gets the direction (1,0) rather than NaNs, so a degenerate segment still yields a
// finite quad.
Point unit(Point a) {
  const float l = len(a);
  return l > 0 ? mul(a, 1.f / l) : Point{1, 0};
}
Point normal(Point d) { return {-d.y, d.x}; }

struct Emitter {
  std::vector<Polyline>& out;
  float hw;
  float tolerance;

  // The loop sums twice the signed (shoelace) area. Pieces whose area is below 1e-12 are dropped,
  // and negative ones are reversed, because the nonzero union only comes out right when every
  // piece has the same winding.
  void polygon(std::vector<Point> pts) {
    if (pts.size() < 3) return;
    float area = 0;
    for (std::size_t i = 0; i < pts.size(); ++i) area += cross(pts[i], pts[(i + 1) % pts.size()]);
    if (std::fabs(area) < 1e-12f) return;
    if (area < 0) std::reverse(pts.begin(), pts.end());
    out.push_back({std::move(pts), true});
  }

  // A chord spanning angle `step` on radius r strays r(1 - cos(step/2)) from the arc, so this step
  // keeps that error at `tolerance`. Example: hw 4, tolerance 0.25 gives step 2·acos(0.9375) ≈
  // 0.711, so a full turn takes ceil(6.283 / 0.711) = 9 steps. When tolerance reaches the radius,
  // quarter turns are used. The count is kept within 1 to 256.
  int arc_steps(float angle) const {
    const float r = std::max(hw, 1e-6f);
    const float step = tolerance < r ? 2.f * std::acos(1.f - tolerance / r) : std::numbers::pi_v<float> / 2;
    return std::clamp(static_cast<int>(std::ceil(std::fabs(angle) / std::max(step, 0.01f))), 1, 256);
  }

  // Points of the arc around `c` from `from` (a vector of length hw), turning by `angle`.
  void arc(std::vector<Point>& pts, Point c, Point from, float angle) {
    // Only the interior points, i = 1..n-1, are pushed. The caller supplies the start and the end,
    // and the full circle in dot_at leaves out its end because it equals the start.
    const int n = arc_steps(angle);
    for (int i = 1; i < n; ++i) {
      const float t = angle * static_cast<float>(i) / static_cast<float>(n);
      const float cs = std::cos(t), sn = std::sin(t);
      pts.push_back(add(c, {from.x * cs - from.y * sn, from.x * sn + from.y * cs}));
    }
  }

  // A subpath that collapsed to one point has no direction. Butt draws nothing, Round draws a full
  // disc and Square draws an axis-aligned box of side 2·hw.
  void dot_at(Point p, LineCap cap) {
    if (cap == LineCap::Round) {
      std::vector<Point> pts{add(p, {hw, 0})};
      arc(pts, p, {hw, 0}, 2 * std::numbers::pi_v<float>);
      polygon(std::move(pts));
    } else if (cap == LineCap::Square) {
      polygon({{p.x - hw, p.y - hw}, {p.x + hw, p.y - hw}, {p.x + hw, p.y + hw}, {p.x - hw, p.y + hw}});
    }
  }

  // Cap at `p` for a line leaving in direction `d`.
  void cap_at(Point p, Point d, LineCap cap) {
    // n is the left half-width offset, so the cap spans p + n to p - n.
    const Point n = mul(normal(d), hw);
    if (cap == LineCap::Square) {
      const Point ext = mul(d, hw);
      polygon({add(p, n), add(add(p, n), ext), add(sub(p, n), ext), sub(p, n)});
    } else if (cap == LineCap::Round) {
      std::vector<Point> pts{add(p, n)};
      arc(pts, p, n, -std::numbers::pi_v<float>);
      pts.push_back(sub(p, n));
      // The half disc must bulge along d.
      const Point mid = pts[pts.size() / 2];
      // The sampled middle point shows which way the -π sweep bulged. If it lies behind p (against
      // d), the arc is rebuilt turning +π.
      if (dot(sub(mid, p), d) < 0) {
        pts.assign(1, add(p, n));
        arc(pts, p, n, std::numbers::pi_v<float>);
        pts.push_back(sub(p, n));
      }
      polygon(std::move(pts));
    }
  }

  // The sign of the cross product tells which way the path turns, and s picks the opposite, outer
  // side, where the two segment quads leave a gap. a and b are those quads' outer corners at p. A
  // straight continuation needs no wedge, but a reversal (cross near zero, dot negative) still
  // gets one.
  void join_at(Point p, Point d0, Point d1, const StrokeStyle& style) {
    const float cr = cross(d0, d1), dt = dot(d0, d1);
    if (std::fabs(cr) < 1e-6f && dt > 0) return;
    const float s = cr > 0 ? -1.f : 1.f;
    const Point n0 = normal(d0), n1 = normal(d1);
    const Point a = add(p, mul(n0, s * hw)), b = add(p, mul(n1, s * hw));
    switch (style.join) {
      case LineJoin::Bevel:
        polygon({p, a, b});
        break;
      case LineJoin::Miter: {
        const Point bis = add(n0, n1);
        const float bl = len(bis);
        // With a turn of θ, |n0 + n1| = 2cos(θ/2), and the miter length over the stroke width is
        // 1/cos(θ/2) = 2/bl. Example: a right-angle turn gives bl = √2 and ratio 1.414, under the
        // default limit of 4, so m lies hw·√2 from p. A reversal gives bl ≈ 0 and falls back to a
        // bevel.
        if (bl < 1e-6f || 2.f / bl > style.miter_limit) {
          polygon({p, a, b});
        } else {
          const Point m = add(p, mul(bis, s * hw * 2.f / (bl * bl)));
          polygon({p, a, m, b});
        }
        break;
      }
      case LineJoin::Round: {
        const Point u = sub(a, p), v = sub(b, p);
        float angle = std::atan2(cross(u, v), dot(u, v));
        // Sweep the outer side: the side the path came from points away from.
        const Point outward = unit(sub(d0, d1));
        const float half = angle / 2;
        const Point mid{u.x * std::cos(half) - u.y * std::sin(half), u.x * std::sin(half) + u.y * std::cos(half)};
        // atan2 gives the shorter turn from u to v. When that arc's midpoint faces inward, adding
        // ∓2π sweeps the complementary arc on the outer side.
        if (dot(mid, outward) < 0) angle += angle > 0 ? -2 * std::numbers::pi_v<float> : 2 * std::numbers::pi_v<float>;
        std::vector<Point> pts{p, a};
        arc(pts, p, u, angle);
        pts.push_back(b);
        polygon(std::move(pts));
        break;
      }
    }
  }
};

}  // namespace

void dash(const std::vector<Polyline>& in, std::span<const float> pattern, float offset, std::vector<Polyline>& out) {
  std::vector<float> pat(pattern.begin(), pattern.end());
  // An odd list is repeated once, so {3} becomes {3, 3} and even indices are always dashes.
  if (pat.size() % 2) pat.insert(pat.end(), pattern.begin(), pattern.end());
  float total = 0;
  for (float& d : pat) {
    d = std::max(0.f, d);
    total += d;
  }
  float path_length = 0;
  for (const Polyline& line : in)
    for (std::size_t i = 0; i + 1 < line.points.size(); ++i) path_length += len(sub(line.points[i + 1], line.points[i]));
  // A pattern too fine to see (or to store) draws the line whole.
  if (pat.empty() || !(total > 0) || !std::isfinite(total) || path_length / total > 100000.f) {
    out.insert(out.end(), in.begin(), in.end());
    return;
  }
  for (const Polyline& line : in) {
    std::vector<Point> pts = line.points;
    if (line.closed && !pts.empty()) pts.push_back(pts.front());
    // Phase at the start of this subpath.
    float phase = std::fmod(offset, total);
    if (phase < 0) phase += total;
    std::size_t idx = 0;
    // Entries that end before the phase are skipped. A phase landing exactly on a nonzero entry's
    // end starts the next entry. A zero-length entry at phase 0 is kept, which yields a two-point
    // run at one spot that stroke reduces to a dot.
    while (phase > pat[idx] || (phase == pat[idx] && pat[idx] > 0)) {
      phase -= pat[idx];
      idx = (idx + 1) % pat.size();
    }
    float left = pat[idx] - phase;  // of the current dash or gap
    bool on = idx % 2 == 0;
    Polyline cur;
    if (on) cur.points.push_back(pts.front());
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
      Point a = pts[i];
      const Point b = pts[i + 1];
      float seg = len(sub(b, a));
      // Each pass cuts where the current dash or gap runs out inside this segment, then flips on
      // and off. When the remainder equals the segment exactly, left becomes 0 and the cut happens
      // at the next segment's start.
      while (seg > left) {
        const Point cut = add(a, mul(sub(b, a), left / seg));
        if (on) {
          cur.points.push_back(cut);
          out.push_back(std::move(cur));
          cur = {};
        } else {
          cur.points.assign(1, cut);
        }
        on = !on;
        seg -= left;
        a = cut;
        idx = (idx + 1) % pat.size();
        left = pat[idx];
      }
      left -= seg;
      if (on) cur.points.push_back(b);
    }
    // A dash still open at the end of the subpath is emitted. A closed path's last and first dash
    // stay separate.
    if (on && cur.points.size() >= 2) out.push_back(std::move(cur));
  }
}

void stroke(const std::vector<Polyline>& lines, const StrokeStyle& style, float tolerance, std::vector<Polyline>& out) {
  // A zero, negative or NaN width produces no polygons.
  if (!(style.width > 0)) return;
  std::vector<Polyline> dashed;
  const std::vector<Polyline>* src = &lines;
  if (!style.dashes.empty()) {
    dash(lines, style.dashes, style.dash_offset, dashed);
    src = &dashed;
  }
  Emitter em{out, style.width / 2, std::max(tolerance, 1e-4f)};
  // Points closer than eps to the previous kept point are dropped, so unit() never sees a
  // zero-length segment. eps grows with the width.
  const float eps = 1e-5f * std::max(1.f, style.width);
  std::vector<Point> pts;
  for (const Polyline& line : *src) {
    pts.clear();
    for (const Point& p : line.points)
      if (pts.empty() || len(sub(p, pts.back())) > eps) pts.push_back(p);
    bool closed = line.closed;
    if (closed && pts.size() > 1 && len(sub(pts.back(), pts.front())) <= eps) pts.pop_back();
    if (pts.empty()) continue;
    if (pts.size() == 1) {
      em.dot_at(pts[0], style.cap);
      continue;
    }
    if (pts.size() == 2) closed = false;  // there and back: two caps, no joins
    const std::size_t segs = closed ? pts.size() : pts.size() - 1;
    std::vector<Point> dirs(segs);
    for (std::size_t i = 0; i < segs; ++i) {
      const Point a = pts[i], b = pts[(i + 1) % pts.size()];
      dirs[i] = unit(sub(b, a));
      const Point n = mul(normal(dirs[i]), em.hw);
      em.polygon({add(a, n), add(b, n), sub(b, n), sub(a, n)});
    }
    if (closed) {
      // A closed run joins at every vertex, including pts[0], between the wrap-around segment and
      // the first one.
      for (std::size_t i = 0; i < segs; ++i) em.join_at(pts[i], dirs[(i + segs - 1) % segs], dirs[i], style);
    } else {
      for (std::size_t i = 1; i < segs; ++i) em.join_at(pts[i], dirs[i - 1], dirs[i], style);
      // The start cap faces backward, against the first segment's direction.
      em.cap_at(pts.front(), mul(dirs.front(), -1), style.cap);
      em.cap_at(pts.back(), dirs.back(), style.cap);
    }
  }
}

}  // namespace gui
