/*
 * Implements Limits' narrowing and sizing, one axis at a time. width and height pin a fixed
 * length, shrink takes padding off, and resolve and clamp fit a size between min and max.
 * resolve_axis holds the per-axis rule: fixed and shrinking lengths are clamped, and fill takes a
 * finite maximum.
 */
#include "layout/limits.hpp"

#include <algorithm>
#include <cmath>

namespace gui {
namespace {

// If lo exceeds hi, lo wins.
float clamp_axis(float v, float lo, float hi) { return std::max(lo, std::min(v, hi)); }

float resolve_axis(Length len, float lo, float hi, float content) {
  switch (len.kind) {
    case Length::Kind::Fixed: return clamp_axis(len.value, lo, hi);
    case Length::Kind::Fill:
      // A bounded fill takes the maximum as it is, without clamping.
      if (std::isfinite(hi)) return hi;
      return clamp_axis(content, lo, hi);
    case Length::Kind::Shrink: return clamp_axis(content, lo, hi);
  }
  return content;
}

}  // namespace

Limits Limits::width(Length w) const {
  Limits out = *this;
  // The fixed value is clamped into the current range, then pins both bounds: a fixed 300 in
  // 0..200 pins to 200.
  if (w.kind == Length::Kind::Fixed) out.min.width = out.max.width = clamp_axis(w.value, min.width, max.width);
  return out;
}

Limits Limits::height(Length h) const {
  Limits out = *this;
  if (h.kind == Length::Kind::Fixed) out.min.height = out.max.height = clamp_axis(h.value, min.height, max.height);
  return out;
}

Limits Limits::shrink(Insets in) const {
  Limits out;
  // Each bound loses the padding, floored at 0; an infinite maximum stays infinite.
  out.min = {std::max(0.f, min.width - in.horizontal()), std::max(0.f, min.height - in.vertical())};
  out.max = {std::max(0.f, max.width - in.horizontal()), std::max(0.f, max.height - in.vertical())};
  return out;
}

Size Limits::resolve(Length w, Length h, Size content) const {
  return {resolve_axis(w, min.width, max.width, content.width),
          resolve_axis(h, min.height, max.height, content.height)};
}

Size Limits::clamp(Size s) const {
  return {clamp_axis(s.width, min.width, max.width), clamp_axis(s.height, min.height, max.height)};
}

}  // namespace gui
