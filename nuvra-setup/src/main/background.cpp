#include <algorithm>
#include <cmath>

#include "main/state.hpp"
#include "main/window_size.hpp"

namespace nuvra_setup {

// The wizard's window at a fifth of its size: the backdrop lifted toward white at the top left,
// fading to the plain backdrop at the bottom and dimmer toward the right.
std::vector<std::uint8_t> make_background(gui::Color backdrop) {
  constexpr int kShrink = 5;
  constexpr int kWidth = static_cast<int>(kWizardWindowSize.width) / kShrink;
  constexpr int kHeight = static_cast<int>(kWizardWindowSize.height) / kShrink;
  const float c[3] = {backdrop.r, backdrop.g, backdrop.b};
  float d[3];
  for (int k = 0; k < 3; ++k) {
    const float w = (1.0f - c[k]) * 0.62f + c[k];
    d[k] = w - c[k];
  }
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kWidth) * kHeight * 4);
  std::size_t at = 0;
  for (int y = 0; y < kHeight; ++y) {
    const float t = std::min(1.0f, (static_cast<float>(y) + 0.5f) * kShrink / kWizardWindowSize.height);
    const float v = 1.0f - (3.0f - 2.0f * t) * t * t;
    for (int x = 0; x < kWidth; ++x) {
      const float u = std::min(1.0f, (static_cast<float>(x) + 0.5f) * kShrink / kWizardWindowSize.width);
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
