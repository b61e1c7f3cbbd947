#pragma once
// How far two renderers' frames of the same list lie apart: the mean difference over every
// channel of every pixel, and the largest difference away from edges. A pixel is on an edge when
// the reference frame is not flat around it (some pixel within two px differs from it by more
// than 2 in a channel): there curves and glyph strokes are estimated differently by each
// renderer; elsewhere both must give the same colour within blending's rounding.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "render/surface.hpp"

namespace gui::gpu {

struct FrameDiff {
  bool same_size = false;
  double mean = 0;        // channel units (0..255)
  int flat_max = 0;       // largest channel difference away from edges
  int flat_x = -1, flat_y = -1;  // where it is
  int edge_max = 0;

  std::string describe() const {
    return "mean " + std::to_string(mean) + ", largest away from edges " + std::to_string(flat_max) + " at (" +
           std::to_string(flat_x) + ", " + std::to_string(flat_y) + "), largest on edges " + std::to_string(edge_max);
  }
};

inline int channel_diff(std::uint32_t a, std::uint32_t b) {
  int d = 0;
  for (int s = 0; s < 32; s += 8)
    d = std::max(d, std::abs(static_cast<int>((a >> s) & 0xFF) - static_cast<int>((b >> s) & 0xFF)));
  return d;
}

inline FrameDiff diff_frames(const Surface& reference, const Surface& other) {
  FrameDiff r;
  r.same_size = reference.width == other.width && reference.height == other.height;
  if (!r.same_size || reference.pixels.empty()) return r;
  const int w = reference.width, h = reference.height;
  const auto at = [&](const Surface& s, int x, int y) {
    return s.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)];
  };
  double total = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::uint32_t a = at(reference, x, y), b = at(other, x, y);
      for (int s = 0; s < 32; s += 8)
        total += std::abs(static_cast<int>((a >> s) & 0xFF) - static_cast<int>((b >> s) & 0xFF));
      const int d = channel_diff(a, b);
      if (d == 0) continue;
      bool edge = false;
      for (int dy = -2; dy <= 2 && !edge; ++dy)
        for (int dx = -2; dx <= 2 && !edge; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx >= 0 && ny >= 0 && nx < w && ny < h && channel_diff(at(reference, nx, ny), a) > 2) edge = true;
        }
      if (edge) {
        r.edge_max = std::max(r.edge_max, d);
      } else if (d > r.flat_max) {
        r.flat_max = d;
        r.flat_x = x;
        r.flat_y = y;
      }
    }
  }
  r.mean = total / (4.0 * w * h);
  return r;
}

}  // namespace gui::gpu
