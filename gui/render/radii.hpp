#pragma once
// Corner radii as both renderers fit them to a box.
#include <algorithm>
#include <array>

namespace gui {

// CSS rule: when adjacent radii overflow a side, all shrink by the same factor.
inline void fit_radii(float w, float h, std::array<float, 4>& r) {
  for (float& v : r) v = std::max(0.f, v);
  float f = 1;
  const auto limit = [&](float side, float a, float b) {
    if (a + b > side && a + b > 0) f = std::min(f, side / (a + b));
  };
  limit(w, r[0], r[1]);
  limit(w, r[3], r[2]);
  limit(h, r[0], r[3]);
  limit(h, r[1], r[2]);
  for (float& v : r) v *= f;
}

}  // namespace gui
