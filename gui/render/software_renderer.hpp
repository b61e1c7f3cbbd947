#pragma once
// The software renderer: display lists into the pixels of a Surface.
#include <memory>

#include "base/color.hpp"
#include "render/display_list.hpp"
#include "render/pixels.hpp"
#include "render/surface.hpp"

namespace gui {

class FontBook;

// Replays `list` onto `target` at `scale` device px per logical px. Keeps glyph, SVG and image
// caches between frames. With a `limit`, only the pixels inside it are rendered, each exactly
// as a whole frame renders it (what lies there must have been cleared first).
class SoftwareRenderer {
 public:
  explicit SoftwareRenderer(const FontBook& fonts);
  ~SoftwareRenderer();
  SoftwareRenderer(const SoftwareRenderer&) = delete;
  SoftwareRenderer& operator=(const SoftwareRenderer&) = delete;
  void clear(Surface& target, Color background);
  void render(const DisplayList& list, Surface& target, float scale);
  void render(const DisplayList& list, Surface& target, float scale, const IRect& limit);
  // Fills `area` with `background`.
  void clear(Surface& target, Color background, const IRect& area);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace gui
