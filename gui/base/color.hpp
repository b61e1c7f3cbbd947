#pragma once
// A colour is four floats in 0..1, straight (not premultiplied) alpha.
#include <cstdint>

namespace gui {

struct Color {
  float r = 0, g = 0, b = 0, a = 1;

  static constexpr Color rgb8(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return {r / 255.f, g / 255.f, b / 255.f, 1.f};
  }
  static constexpr Color transparent() { return {0, 0, 0, 0}; }
  constexpr Color with_alpha(float alpha) const { return {r, g, b, alpha}; }
  // a + (b - a) * t on all four channels, alpha included.
  constexpr Color mix(const Color& o, float t) const {
    return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
  }
  bool operator==(const Color&) const = default;
};

}  // namespace gui
