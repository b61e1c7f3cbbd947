/*
 * Turns coverage from rasterizing into pixels on a Surface. SolidSink paints one premultiplied
 * colour, and GradientSink paints a linear gradient read from a 256-entry table. mask takes one
 * coverage per pixel of a row run, and solid takes one coverage for the whole run; both write row
 * y from column x. Coverage becomes 0..255 before being blended with over. composite blends one
 * surface onto another at one alpha.
 */
#include "render/coverage_sinks.hpp"

#include "render/blend.hpp"

#include <algorithm>
#include <cmath>

namespace gui {

namespace {
// Rounds coverage 0..1 to 0..255: 0.5 gives 128.
inline std::uint32_t coverage8(float c) { return static_cast<std::uint32_t>(c * 255.f + 0.5f); }
}  // namespace

void SolidSink::mask(int y, int x, int count, const float* coverage) {
  std::uint32_t* row = &target_.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(target_.width) + static_cast<std::size_t>(x)];
  const bool opaque = (color_ >> 24) == 255;
  for (int i = 0; i < count; ++i) {
    const std::uint32_t c = coverage8(coverage[i]);
    if (c == 0) continue;
    // Full coverage of an opaque colour is written directly, with no blend.
    if (c == 255 && opaque) row[i] = color_;
    else row[i] = over(scale_px(color_, c), row[i]);
  }
}

void SolidSink::solid(int y, int x, int count, float coverage) {
  std::uint32_t* row = &target_.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(target_.width) + static_cast<std::size_t>(x)];
  const std::uint32_t c = coverage8(coverage);
  if (c == 0) return;
  const std::uint32_t src = c == 255 ? color_ : scale_px(color_, c);
  // A fully opaque result fills the run; anything else is blended along the row.
  if ((src >> 24) == 255) std::fill(row, row + count, src);
  else blend_solid_row(row, count, src);
}

GradientSink::GradientSink(Surface& target, const SvgGradient& g, const Transform& to_device, float opacity)
    : target_(target), spread_(g.spread) {
  // t is the pixel centre, mapped back into gradient space, projected onto p1 to p2: 0 at p1 and 1
  // at p2.
  const Transform inv = to_device.inverse();
  const Point d{g.p2.x - g.p1.x, g.p2.y - g.p1.y};
  const float dd = d.x * d.x + d.y * d.y;
  const auto t_at = [&](float x, float y) {
    if (dd <= 0) return 1.f;  // coincident ends: the last stop everywhere
    const Point q = inv.apply({x, y});
    return ((q.x - g.p1.x) * d.x + (q.y - g.p1.y) * d.y) / dd;
  };
  // t is linear in device space, so it is sampled at one pixel centre and one step along x and y;
  // each run then adds tx_ per pixel.
  t0_ = t_at(0.5f, 0.5f);
  tx_ = t_at(1.5f, 0.5f) - t0_;
  ty_ = t_at(0.5f, 1.5f) - t0_;
  // Before the first stop the first colour is kept, and at or after the last stop the last colour
  // is used. In between, the two neighbouring stops are mixed, and a zero-width span takes the
  // later stop: with stops at 0 and 1, entry 128 mixes at about 0.502.
  for (int i = 0; i < 256; ++i) {
    const float t = static_cast<float>(i) / 255.f;
    Color c = g.stops.front().color;
    if (t >= g.stops.back().offset) {
      c = g.stops.back().color;
    } else {
      for (std::size_t k = 1; k < g.stops.size(); ++k) {
        const auto& a = g.stops[k - 1];
        const auto& b = g.stops[k];
        if (t < b.offset) {
          if (t >= a.offset) {
            const float span = b.offset - a.offset;
            c = span > 0 ? a.color.mix(b.color, (t - a.offset) / span) : b.color;
          }
          break;
        }
      }
    }
    // Entries are stored premultiplied, with opacity applied.
    lut_[static_cast<std::size_t>(i)] = to_premul(c, opacity);
  }
}

std::uint32_t GradientSink::at(float t) const {
  switch (spread_) {
    case SvgGradient::Spread::Pad:
      t = std::clamp(t, 0.f, 1.f);
      break;
    case SvgGradient::Spread::Repeat:
      t -= std::floor(t);
      break;
    case SvgGradient::Spread::Reflect:
      // Folds t into 0..1: 1.3 gives floor(1.15) = 1, then |1.3 - 2| = 0.7.
      t = std::fabs(t - 2.f * std::floor(t * 0.5f + 0.5f));
      break;
  }
  // A non-finite t falls back to the first entry.
  if (!std::isfinite(t)) t = 0;
  // The nearest of the 256 entries is used.
  return lut_[static_cast<std::size_t>(std::clamp(static_cast<int>(t * 255.f + 0.5f), 0, 255))];
}

void GradientSink::mask(int y, int x, int count, const float* coverage) {
  std::uint32_t* row = &target_.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(target_.width) + static_cast<std::size_t>(x)];
  float t = t0_ + tx_ * static_cast<float>(x) + ty_ * static_cast<float>(y);
  for (int i = 0; i < count; ++i, t += tx_) {
    const std::uint32_t c = coverage8(coverage[i]);
    if (c == 0) continue;
    row[i] = over(scale_px(at(t), c), row[i]);
  }
}

void GradientSink::solid(int y, int x, int count, float coverage) {
  std::uint32_t* row = &target_.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(target_.width) + static_cast<std::size_t>(x)];
  const std::uint32_t c = coverage8(coverage);
  float t = t0_ + tx_ * static_cast<float>(x) + ty_ * static_cast<float>(y);
  // Unlike mask, this path does not skip zero coverage.
  for (int i = 0; i < count; ++i, t += tx_) row[i] = over(scale_px(at(t), c), row[i]);
}

// Source and destination share coordinates, so area must lie inside both surfaces.
void composite(const Surface& src, Surface& dst, const IRect& area, std::uint32_t alpha) {
  for (int y = area.y0; y < area.y1; ++y) {
    const std::uint32_t* s = &src.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(src.width)];
    std::uint32_t* d = &dst.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(dst.width)];
    blend_row(d + area.x0, s + area.x0, area.width(), alpha);
  }
}

}  // namespace gui
