/*
 * Builds anti-aliased coverage for one shape at a time in dense float cells laid out relative to
 * the region, then emits it row by row. Calls go in this order: reset(region), any number of
 * add_line or add_polyline(s), then sweep, which zeroes each cell and chunk flag it reads so the
 * buffers are clear for the next shape. add_line moves edges into region coordinates and clips
 * them. accumulate spreads each edge's signed area over the cells it crosses and flags the
 * 32-pixel chunks it touches. min_row_ and max_row_ bound the rows sweep visits.
 */
#include "render/raster.hpp"

#include <algorithm>
#include <cmath>

namespace gui {

namespace {
constexpr int chunk_shift = 5;
constexpr int chunk = 1 << chunk_shift;
}  // namespace

void Rasterizer::reset(const IRect& region) {
  if (max_row_ >= 0) {  // a shape that was never swept
    std::fill(acc_.begin(), acc_.end(), 0.f);
    std::fill(touched_.begin(), touched_.end(), std::uint8_t{0});
  }
  region_ = region;
  width_ = std::max(0, region.width());
  // Two spare cells per row take the spill at columns width_ and width_+1, since clamped x can
  // reach width_ and accumulate also writes the next cell.
  stride_ = width_ + 2;
  chunks_ = (width_ + chunk - 1) / chunk;
  const std::size_t h = static_cast<std::size_t>(std::max(0, region.height()));
  // Buffers only grow. New cells start at zero; old ones are zero because sweep or the clear above
  // left them so.
  if (acc_.size() < h * static_cast<std::size_t>(stride_)) acc_.resize(h * static_cast<std::size_t>(stride_), 0.f);
  if (touched_.size() < h * static_cast<std::size_t>(chunks_)) touched_.resize(h * static_cast<std::size_t>(chunks_), 0);
  if (row_.size() < static_cast<std::size_t>(width_)) row_.resize(static_cast<std::size_t>(width_));
  // min_row_ > max_row_ marks an empty shape, so sweep's row loop does nothing.
  min_row_ = region.height();
  max_row_ = -1;
}

void Rasterizer::add_polyline(std::span<const Point> points, bool close) {
  if (points.size() < 2) return;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) add_line(points[i], points[i + 1]);
  if (close) add_line(points.back(), points.front());
}

void Rasterizer::add_polylines(const std::vector<Polyline>& lines) {
  // Each polyline is closed whatever its flag, since a fill needs closed contours.
  for (const Polyline& l : lines) add_polyline(l.points, true);
}

// Clips to the region: rows outside are dropped, parts left of it become a vertical edge on its
// left side (they still cover everything to their right), parts right of it are dropped.
void Rasterizer::add_line(Point a, Point b) {
  if (width_ <= 0 || region_.height() <= 0) return;
  a = {a.x - static_cast<float>(region_.x0), a.y - static_cast<float>(region_.y0)};
  b = {b.x - static_cast<float>(region_.x0), b.y - static_cast<float>(region_.y0)};
  // Edges with a non-finite end are dropped.
  if (!(std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(b.x) && std::isfinite(b.y))) return;
  // Points ten million px away are pulled in to that distance, so that the clipping below cannot
  // overflow into inf or NaN; within the region such an edge moves by far less than a pixel.
  constexpr float far = 1e7f;
  a = {std::clamp(a.x, -far, far), std::clamp(a.y, -far, far)};
  b = {std::clamp(b.x, -far, far), std::clamp(b.y, -far, far)};
  // Horizontal edges add no area.
  if (a.y == b.y) return;
  const float h = static_cast<float>(region_.height()), w = static_cast<float>(width_);
  // Vertical clip.
  const auto at_y = [](Point p, Point q, float y) {
    return Point{p.x + (q.x - p.x) * (y - p.y) / (q.y - p.y), y};
  };
  {
    // top and bot are references into a and b, so clipping moves the endpoints but keeps the
    // edge's direction and thus its winding sign. Edges wholly above or below the region are
    // dropped.
    Point& top = a.y < b.y ? a : b;
    Point& bot = a.y < b.y ? b : a;
    if (bot.y <= 0 || top.y >= h) return;
    if (top.y < 0) top = at_y(top, bot, 0);
    if (bot.y > h) bot = at_y(top, bot, h);
  }
  const auto at_x = [](Point p, Point q, float x) {
    return Point{x, p.y + (q.y - p.y) * (x - p.x) / (q.x - p.x)};
  };
  // Horizontal: split at x = 0 and x = w.
  Point pieces[4];
  int n = 0;
  pieces[n++] = a;
  // Pieces run from a to b and are split where the edge crosses x=0 or x=w, so there are at most 4
  // points. For example, a.x=-5 and b.x=w+5 give a, the point at 0, the point at w, then b.
  const float lo = std::min(a.x, b.x), hi = std::max(a.x, b.x);
  const bool cross0 = lo < 0 && hi > 0, crossw = lo < w && hi > w;
  if (a.x <= b.x) {
    if (cross0) pieces[n++] = at_x(a, b, 0);
    if (crossw) pieces[n++] = at_x(a, b, w);
  } else {
    if (crossw) pieces[n++] = at_x(a, b, w);
    if (cross0) pieces[n++] = at_x(a, b, 0);
  }
  pieces[n++] = b;
  for (int i = 0; i + 1 < n; ++i) {
    Point p = pieces[i], q = pieces[i + 1];
    // Each piece is classified by its midpoint. Pieces right of the region are dropped; pieces
    // left of it become vertical at x=0. The clamps remove drift from at_x.
    const float mid = (p.x + q.x) / 2;
    if (mid >= w) continue;
    if (mid <= 0) p.x = q.x = 0;
    p.x = std::clamp(p.x, 0.f, w);
    q.x = std::clamp(q.x, 0.f, w);
    accumulate(p, q);
  }
}

void Rasterizer::touch(int row, int x) {
  // Spill columns at or beyond width_ belong to no chunk.
  if (x >= width_) return;
  touched_[static_cast<std::size_t>(row) * static_cast<std::size_t>(chunks_) + static_cast<std::size_t>(x >> chunk_shift)] = 1;
}

// Signed trapezoid areas of one edge into the cells of each row it crosses (after font-rs).
void Rasterizer::accumulate(Point p0, Point p1) {
  if (p0.y == p1.y) return;
  float dir = 1;
  // Edges are made to run downward; dir keeps the original direction so upward edges subtract.
  if (p0.y > p1.y) {
    std::swap(p0, p1);
    dir = -1;
  }
  float dxdy = (p1.x - p0.x) / (p1.y - p0.y);
  // A tiny y span can overflow the slope; treating it as vertical keeps the cells finite.
  if (!std::isfinite(dxdy)) dxdy = 0;
  float x = p0.x;
  const int y0 = std::max(0, static_cast<int>(std::floor(p0.y)));
  const int y1 = std::min(region_.height(), static_cast<int>(std::ceil(p1.y)));
  min_row_ = std::min(min_row_, y0);
  max_row_ = std::max(max_row_, y1 - 1);
  for (int y = y0; y < y1; ++y) {
    float* line = &acc_[static_cast<std::size_t>(y) * static_cast<std::size_t>(stride_)];
    // The part of the edge's height inside row y.
    const float dy = std::min(static_cast<float>(y + 1), p1.y) - std::max(static_cast<float>(y), p0.y);
    // fmin/fmax also turn a NaN from float trouble into an edge of the region.
    const float xnext = std::fmin(std::fmax(x + dxdy * dy, 0.f), static_cast<float>(width_));
    const float d = dy * dir;
    const float xa = std::min(x, xnext), xb = std::max(x, xnext);
    const float xa_floor = std::floor(xa);
    const int xa_i = static_cast<int>(xa_floor);
    const float xb_ceil = std::ceil(xb);
    const int xb_i = static_cast<int>(xb_ceil);
    // The edge stays within one cell in this row, so its area splits between that cell and the
    // next by its mean x. For x 2.25 to 2.75 and d=1, cells 2 and 3 get 0.5 each; the running sum
    // gives pixel 2 half and pixel 3 full.
    if (xb_i <= xa_i + 1) {
      const float xmf = 0.5f * (x + xnext) - xa_floor;
      line[xa_i] += d - d * xmf;
      line[xa_i + 1] += d * xmf;
      touch(y, xa_i);
      touch(y, xa_i + 1);
    } else {
      // s is the height gained per unit of x. The first and last cells get triangles (a0, am) and
      // middle cells get s each, so the row's deltas total d and the running sum reaches d after
      // the edge.
      const float s = 1.f / (xb - xa);
      const float xa_f = xa - xa_floor;
      const float a0 = 0.5f * s * (1 - xa_f) * (1 - xa_f);
      const float xb_f = xb - xb_ceil + 1;
      const float am = 0.5f * s * xb_f * xb_f;
      line[xa_i] += d * a0;
      if (xb_i == xa_i + 2) {
        line[xa_i + 1] += d * (1 - a0 - am);
      } else {
        const float a1 = s * (1.5f - xa_f);
        line[xa_i + 1] += d * (a1 - a0);
        for (int xi = xa_i + 2; xi < xb_i - 1; ++xi) line[xi] += d * s;
        const float a2 = a1 + static_cast<float>(xb_i - xa_i - 3) * s;
        line[xb_i - 1] += d * (1 - a2 - am);
      }
      line[xb_i] += d * am;
      // Flags every chunk from the first cell to the last real column.
      for (int c = xa_i >> chunk_shift; c <= (std::min(xb_i, width_ - 1) >> chunk_shift); ++c)
        touched_[static_cast<std::size_t>(y) * static_cast<std::size_t>(chunks_) + static_cast<std::size_t>(c)] = 1;
    }
    x = xnext;
  }
}

void Rasterizer::sweep(FillRule rule, CoverageSink& sink) {
  // Even-odd folds |sum| with period 2, so 1.5 gives 0.5 and 2 gives 0; nonzero caps at 1.
  const auto coverage = [rule](float sum) {
    float t = std::fabs(sum);
    if (rule == FillRule::EvenOdd) {
      t -= 2.f * std::floor(t * 0.5f);
      return t > 1.f ? 2.f - t : t;
    }
    return std::min(t, 1.f);
  };
  for (int y = min_row_; y <= max_row_; ++y) {
    float* line = &acc_[static_cast<std::size_t>(y) * static_cast<std::size_t>(stride_)];
    std::uint8_t* flags = &touched_[static_cast<std::size_t>(y) * static_cast<std::size_t>(chunks_)];
    const int dev_y = region_.y0 + y;
    // sum carries across chunks. An untouched chunk adds nothing, so its coverage equals the sum
    // at its start.
    float sum = 0;
    int c = 0;
    while (c < chunks_) {
      const int start = c * chunk;
      if (!flags[c]) {
        int e = c;
        while (e < chunks_ && !flags[e]) ++e;
        const int end = std::min(width_, e * chunk);
        const float cov = coverage(sum);
        // Runs under 1/1024 coverage are not sent.
        if (cov > 1.f / 1024) sink.solid(dev_y, region_.x0 + start, end - start, cov);
        c = e;
        continue;
      }
      int e = c;
      while (e < chunks_ && flags[e]) flags[e++] = 0;
      const int end = std::min(width_, e * chunk);
      for (int x = start; x < end; ++x) {
        sum += line[x];
        line[x] = 0;
        row_[static_cast<std::size_t>(x - start)] = coverage(sum);
      }
      sink.mask(dev_y, region_.x0 + start, end - start, row_.data());
      c = e;
    }
    // The spill cells are never read, but they are zeroed here for each row.
    line[width_] = 0;
    line[width_ + 1] = 0;
  }
  // Emptying the row range lets the next reset skip the full clear.
  min_row_ = region_.height();
  max_row_ = -1;
}

}  // namespace gui
