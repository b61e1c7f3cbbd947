#pragma once
// Device-pixel helpers: integer rectangles and premultiplied 0xAARRGGBB arithmetic.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/color.hpp"
#include "base/geometry.hpp"

namespace gui {

struct IRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // half-open
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  int width() const { return x1 - x0; }
  int height() const { return y1 - y0; }
  IRect intersect(const IRect& o) const {
    IRect r{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    if (r.empty()) r = {r.x0, r.y0, r.x0, r.y0};
    return r;
  }
  // The smallest rectangle holding both; an empty side counts for nothing.
  IRect unite(const IRect& o) const {
    if (o.empty()) return *this;
    if (empty()) return o;
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
  }
  bool operator==(const IRect&) const = default;
};

// A device coordinate, kept within a range where int arithmetic cannot overflow.
inline int device_px(float v) {
  if (!(v == v)) return 0;
  return static_cast<int>(std::lround(std::clamp(v, -1e8f, 1e8f)));
}

// Both edges rounded, so neighbours that share an edge in logical px share it on the device too.
inline IRect snap(const Rect& r, float scale) {
  return {device_px(r.x * scale), device_px(r.y * scale), device_px(r.right() * scale), device_px(r.bottom() * scale)};
}

inline std::uint32_t to_premul(const Color& c, float opacity = 1) {
  const float a = std::clamp(c.a * opacity, 0.f, 1.f);
  const auto ch = [a](float v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.f, 1.f) * a * 255.f)); };
  return (static_cast<std::uint32_t>(std::lround(a * 255.f)) << 24) | (ch(c.r) << 16) | (ch(c.g) << 8) | ch(c.b);
}

// An opacity as an 8-bit alpha: 0 for none (and for NaN, whose cast would be undefined), 255 for
// 1 or more.
inline std::uint32_t alpha_of(float opacity) {
  if (!(opacity > 0)) return 0;
  return static_cast<std::uint32_t>(std::min(opacity, 1.f) * 255.f + 0.5f);
}

// Every channel times a/255, rounded.
inline std::uint32_t scale_px(std::uint32_t x, std::uint32_t a) {
  std::uint32_t rb = (x & 0x00FF00FFu) * a + 0x00800080u;
  rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  std::uint32_t ag = ((x >> 8) & 0x00FF00FFu) * a + 0x00800080u;
  ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
  return rb | ag;
}

// Source over destination, both premultiplied.
inline std::uint32_t over(std::uint32_t src, std::uint32_t dst) {
  const std::uint32_t inv = 255 - (src >> 24);
  return src + scale_px(dst, inv);
}

inline void blend(std::uint32_t& dst, std::uint32_t src) {
  const std::uint32_t a = src >> 24;
  if (a == 255) dst = src;
  else if (a != 0) dst = over(src, dst);
}

}  // namespace gui
