#pragma once
// The frame the software renderer renders into: premultiplied BGRA8 (a top-down DIB's layout).
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "render/pixels.hpp"

namespace gui {

struct Surface {
  int width = 0, height = 0;       // device px
  std::vector<std::uint32_t> pixels;  // 0xAARRGGBB premultiplied, row-major
  Surface() = default;
  // A negative side makes an empty surface.
  Surface(int w, int h)
      : width(std::max(0, w)), height(std::max(0, h)),
        pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0) {}
};

// Straight-alpha RGBA8 copy of a surface, and PNG output (for tests and pictures).
std::vector<std::uint8_t> to_rgba8(const Surface& surface);
bool write_png(const Surface& surface, const std::string& path);

}  // namespace gui
