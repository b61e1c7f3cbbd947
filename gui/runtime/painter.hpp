#pragma once
// Turns a frame's display list into pixels. RendererPainter is the software Renderer alone (the window's
// own painter, win32/window_painter.hpp, may draw with the GPU instead); the runtime's tests use a recorder.
#include "base/color.hpp"
#include "render/display_list.hpp"
#include "render/surface.hpp"

namespace gui {

class Painter {
 public:
  virtual ~Painter() = default;
  // Fills `target` with `background`, then draws `list` over it at `scale` device px per logical px.
  virtual void paint(const DisplayList& list, Surface& target, float scale, Color background) = 0;
};

class RendererPainter final : public Painter {
 public:
  explicit RendererPainter(const FontBook& fonts) : renderer_(fonts) {}
  void paint(const DisplayList& list, Surface& target, float scale, Color background) override {
    renderer_.clear(target, background);
    renderer_.render(list, target, scale);
  }

 private:
  Renderer renderer_;
};

}  // namespace gui
