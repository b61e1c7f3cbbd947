#include <algorithm>
#include <cmath>

#include "main/state.hpp"

namespace nuvra_setup {

// The 960 x 640 window at a fifth of its size: the backdrop lifted toward white at the top left,
// fading to the plain backdrop at the bottom and dimmer toward the right.
std::vector<std::uint8_t> make_background(gui::Color backdrop) {
  constexpr int kWidth = 192, kHeight = 128;
  const float c[3] = {backdrop.r, backdrop.g, backdrop.b};
  float d[3];
  for (int k = 0; k < 3; ++k) {
    const float w = (1.0f - c[k]) * 0.62f + c[k];
    d[k] = w - c[k];
  }
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kWidth) * kHeight * 4);
  std::size_t at = 0;
  for (int y = 0; y < kHeight; ++y) {
    const float t = std::min(1.0f, (static_cast<float>(y) + 0.5f) * 5.0f / 640.0f);
    const float v = 1.0f - (3.0f - 2.0f * t) * t * t;
    for (int x = 0; x < kWidth; ++x) {
      const float u = std::min(1.0f, (static_cast<float>(x) + 0.5f) * 5.0f / 960.0f);
      const float h = 1.0f + (3.0f - 2.0f * u) * u * u * -0.35f;
      const float o = h * v;
      for (int k = 0; k < 3; ++k) {
        const float channel = std::clamp(d[k] * o + c[k], 0.0f, 1.0f) * 255.0f;
        rgba[at++] = static_cast<std::uint8_t>(std::clamp(std::round(channel), 0.0f, 255.0f));
      }
      rgba[at++] = 255;
    }
  }
  return rgba;
}

}  // namespace nuvra_setup
