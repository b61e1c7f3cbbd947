// Rounded rectangles: edges snapped to device pixels (shared edges stay shared, straight borders
// stay crisp), corners anti-aliased through the rasteriser. The fill covers the whole shape and
// the border ring is drawn over it.
#include <algorithm>
#include <cmath>

#include "render/blend.hpp"
#include "render/coverage_sinks.hpp"
#include "render/draw.hpp"
#include "render/radii.hpp"

namespace gui {

void fill_rect(Surface& target, const IRect& rect, std::uint32_t color) {
  if (rect.empty() || (color >> 24) == 0) return;
  const bool opaque = (color >> 24) == 255;
  for (int y = rect.y0; y < rect.y1; ++y) {
    std::uint32_t* row = &target.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(target.width)];
    if (opaque) std::fill(row + rect.x0, row + rect.x1, color);
    else blend_solid_row(row + rect.x0, rect.width(), color);
  }
}

namespace {

// Chords cut inside curves and lose about 2/3 x tolerance x perimeter of area; 0.02 px keeps a
// 4 px radius within 1 %.
constexpr float tolerance = 0.02f;

void add_shape(Rasterizer& raster, const Rect& r, const std::array<float, 4>& radii) {
  Path p;
  const Point corners[4] = {{radii[0], radii[0]}, {radii[1], radii[1]}, {radii[2], radii[2]}, {radii[3], radii[3]}};
  p.add_round_rect(r, corners);
  std::vector<Polyline> lines;
  flatten(p, tolerance, lines);
  raster.add_polylines(lines);
}

bool square(const std::array<float, 4>& r) { return r[0] <= 0 && r[1] <= 0 && r[2] <= 0 && r[3] <= 0; }

// Passes on only the coverage inside `limit`.
class LimitSink final : public CoverageSink {
 public:
  LimitSink(CoverageSink& inner, const IRect& limit) : inner_(inner), limit_(limit) {}
  void mask(int y, int x, int count, const float* coverage) override {
    const int x0 = std::max(x, limit_.x0), x1 = std::min(x + count, limit_.x1);
    if (y >= limit_.y0 && y < limit_.y1 && x0 < x1) inner_.mask(y, x0, x1 - x0, coverage + (x0 - x));
  }
  void solid(int y, int x, int count, float coverage) override {
    const int x0 = std::max(x, limit_.x0), x1 = std::min(x + count, limit_.x1);
    if (y >= limit_.y0 && y < limit_.y1 && x0 < x1) inner_.solid(y, x0, x1 - x0, coverage);
  }

 private:
  CoverageSink& inner_;
  IRect limit_;
};

// Shapes are made over their whole visible box, as a frame drawn whole makes them, so a damaged
// part drawn again gets exactly the same coverage; only pixels inside the limit are written.
void sweep_into(DrawContext& cx, FillRule rule, std::uint32_t color) {
  SolidSink solid(cx.target, color);
  LimitSink sink(solid, cx.limit);
  cx.raster.sweep(rule, sink);
}

}  // namespace

void draw_quad(DrawContext& cx, const FillQuad& q) {
  const IRect box = snap(q.bounds, cx.scale);
  if (box.empty()) return;
  const IRect visible = box.intersect(cx.clip);
  const IRect written = visible.intersect(cx.limit);
  if (written.empty()) return;
  cx.mark(written);
  const Rect r{static_cast<float>(box.x0), static_cast<float>(box.y0), static_cast<float>(box.width()),
               static_cast<float>(box.height())};
  std::array<float, 4> radii = q.radii;
  for (float& v : radii) v *= cx.scale;
  fit_radii(r.width, r.height, radii);

  const std::uint32_t fill = to_premul(q.fill);
  if (fill >> 24) {
    if (square(radii)) {
      fill_rect(cx.target, written, fill);
    } else {
      cx.raster.reset(visible);
      add_shape(cx.raster, r, radii);
      sweep_into(cx, FillRule::NonZero, fill);
    }
  }

  const std::uint32_t border = to_premul(q.border_color);
  if (!(q.border_width > 0) || (border >> 24) == 0) return;
  // Whole device pixels, rounded down as browsers do: a 1 px border stays 1 px at 150 %.
  const float bw = std::max(1.f, std::floor(q.border_width * cx.scale + 1e-3f));
  const Rect inner{r.x + bw, r.y + bw, r.width - 2 * bw, r.height - 2 * bw};
  if (square(radii)) {
    if (inner.empty()) {
      fill_rect(cx.target, written, border);
      return;
    }
    const int b = static_cast<int>(bw);
    const IRect sides[4] = {{box.x0, box.y0, box.x1, box.y0 + b},
                            {box.x0, box.y1 - b, box.x1, box.y1},
                            {box.x0, box.y0 + b, box.x0 + b, box.y1 - b},
                            {box.x1 - b, box.y0 + b, box.x1, box.y1 - b}};
    for (const IRect& s : sides) fill_rect(cx.target, s.intersect(written), border);
    return;
  }
  cx.raster.reset(visible);
  add_shape(cx.raster, r, radii);
  if (!inner.empty()) {
    std::array<float, 4> inner_radii;
    for (int i = 0; i < 4; ++i) inner_radii[static_cast<std::size_t>(i)] = std::max(0.f, radii[static_cast<std::size_t>(i)] - bw);
    add_shape(cx.raster, inner, inner_radii);
  }
  sweep_into(cx, FillRule::EvenOdd, border);
}

}  // namespace gui
