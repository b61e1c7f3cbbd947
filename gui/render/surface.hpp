#pragma once
// The frame the software renderer draws into: premultiplied BGRA8 (a top-down DIB's layout).
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/color.hpp"
#include "render/display_list.hpp"
#include "render/pixels.hpp"

namespace gui {

class FontBook;

struct Surface {
  int width = 0, height = 0;       // device px
  std::vector<std::uint32_t> pixels;  // 0xAARRGGBB premultiplied, row-major
  Surface() = default;
  // A negative side makes an empty surface.
  Surface(int w, int h)
      : width(std::max(0, w)), height(std::max(0, h)),
        pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0) {}
};

// Replays `list` onto `target` at `scale` device px per logical px. Keeps glyph, SVG and image
// caches between frames. With a `limit`, only the pixels inside it are drawn, each exactly as a
// whole frame draws it (what lies there must have been cleared first).
class Renderer {
 public:
  explicit Renderer(const FontBook& fonts);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;
  void clear(Surface& target, Color background);
  void render(const DisplayList& list, Surface& target, float scale);
  void render(const DisplayList& list, Surface& target, float scale, const IRect& limit);
  // Fills `area` with `background`.
  void clear(Surface& target, Color background, const IRect& area);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Straight-alpha RGBA8 copy of a surface, and PNG output (for tests and pictures).
std::vector<std::uint8_t> to_rgba8(const Surface& surface);
bool write_png(const Surface& surface, const std::string& path);

}  // namespace gui
