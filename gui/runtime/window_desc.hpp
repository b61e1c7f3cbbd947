#pragma once
// How the program's one window looks when it opens.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/geometry.hpp"

namespace gui {

// Straight-alpha RGBA8 pixels, row-major.
struct IconPixels {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
};

struct WindowDesc {
  Size size{960, 640};  // logical px of the inner area; the window has no frame of its own
  std::string title;
  bool dark = false;
  std::optional<IconPixels> icon;
};

}  // namespace gui
