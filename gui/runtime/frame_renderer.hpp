#pragma once
// Turns a frame's display list into pixels. SoftwareFrameRenderer is the SoftwareRenderer alone
// (the window's own, win32/window_renderer.hpp, may render with the GPU instead); the runtime's
// tests use a recorder.
#include <span>

#include "base/color.hpp"
#include "render/display_list.hpp"
#include "render/software_renderer.hpp"

namespace gui {

class FrameRenderer {
 public:
  virtual ~FrameRenderer() = default;
  // Inside each of the `damage` rectangles: fills `target` with `background`, then renders `list`
  // over it at `scale` device px per logical px. Pixels outside them stay as they were.
  virtual void render(const DisplayList& list, Surface& target, float scale, Color background,
                      std::span<const IRect> damage) = 0;
  // The renderer itself changed (another device took over): the next frame must be rendered
  // whole even when nothing in it changed.
  virtual bool wants_whole_frame() const { return false; }
};

class SoftwareFrameRenderer final : public FrameRenderer {
 public:
  explicit SoftwareFrameRenderer(const FontBook& fonts) : renderer_(fonts) {}
  void render(const DisplayList& list, Surface& target, float scale, Color background,
              std::span<const IRect> damage) override {
    for (const IRect& area : damage) {
      renderer_.clear(target, background, area);
      renderer_.render(list, target, scale, area);
    }
  }

 private:
  SoftwareRenderer renderer_;
};

}  // namespace gui
