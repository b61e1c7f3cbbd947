#pragma once
// Turns a frame's display list into pixels. RendererPainter is the software Renderer alone (the window's
// own painter, win32/window_painter.hpp, may draw with the GPU instead); the runtime's tests use a recorder.
#include <span>

#include "base/color.hpp"
#include "render/display_list.hpp"
#include "render/surface.hpp"

namespace gui {

class Painter {
 public:
  virtual ~Painter() = default;
  // Inside each of the `damage` rectangles: fills `target` with `background`, then draws `list`
  // over it at `scale` device px per logical px. Pixels outside them stay as they were.
  virtual void paint(const DisplayList& list, Surface& target, float scale, Color background,
                     std::span<const IRect> damage) = 0;
};

class RendererPainter final : public Painter {
 public:
  explicit RendererPainter(const FontBook& fonts) : renderer_(fonts) {}
  void paint(const DisplayList& list, Surface& target, float scale, Color background,
             std::span<const IRect> damage) override {
    for (const IRect& area : damage) {
      renderer_.clear(target, background, area);
      renderer_.render(list, target, scale, area);
    }
  }

 private:
  Renderer renderer_;
};

}  // namespace gui
