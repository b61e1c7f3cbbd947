#pragma once
// Turns a frame's display list into pixels. A renderer either leaves the pixels for the platform
// to present, or presents the frame itself (a swap chain of its own) and leaves none: the
// result of each render says which. SoftwareFrameRenderer is the SoftwareRenderer with a frame of
// its own (the window's renderer, win32/window_renderer.hpp, may render with the GPU instead); the
// runtime's tests use a recorder.
#include <span>

#include "base/color.hpp"
#include "render/display_list.hpp"
#include "render/software_renderer.hpp"

namespace gui {

class FrameRenderer {
 public:
  virtual ~FrameRenderer() = default;
  // Inside each of the `damage` rectangles of a `width` x `height` frame (device px): fills it
  // with `background`, then renders `list` over it at `scale` device px per logical px. Pixels
  // outside them stay as they were. Returns the frame for the platform to present, or null when
  // the renderer presented it itself.
  virtual const Surface* render(const DisplayList& list, int width, int height, float scale, Color background,
                                std::span<const IRect> damage) = 0;
  // The renderer itself changed (another device took over): the next frame must be rendered
  // whole even when nothing in it changed.
  virtual bool wants_whole_frame() const { return false; }
};

class SoftwareFrameRenderer final : public FrameRenderer {
 public:
  explicit SoftwareFrameRenderer(const FontBook& fonts) : renderer_(fonts) {}
  // A frame of another size is made anew and rendered whole.
  const Surface* render(const DisplayList& list, int width, int height, float scale, Color background,
                        std::span<const IRect> damage) override {
    const IRect whole{0, 0, width, height};
    if (frame_.width != width || frame_.height != height) {
      frame_ = Surface(width, height);
      damage = std::span<const IRect>(&whole, 1);
    }
    for (const IRect& area : damage) {
      renderer_.clear(frame_, background, area);
      renderer_.render(list, frame_, scale, area);
    }
    return &frame_;
  }
  // Lets the frame go while another renderer shows the window; the next render makes it anew.
  void drop_frame() { frame_ = Surface(); }

 private:
  SoftwareRenderer renderer_;
  Surface frame_;
};

}  // namespace gui
