#pragma once
// LeafWidget: a widget without children whose box follows a width and a height of its own (texts,
// pictures, progress bars, spaces).
#include "widget/widget.hpp"

namespace gui {

class LeafWidget : public Widget {
 public:
  Length width() const override { return width_; }
  Length height() const override { return height_; }

 protected:
  LeafWidget(Length w, Length h) : width_(w), height_(h) {}
  // The room `limits` leave once its own width and height apply.
  Limits room(const Limits& limits) const { return limits.width(width_).height(height_); }
  // Its size within `limits` around content of size `content`.
  Size size_within(const Limits& limits, Size content) const {
    return room(limits).resolve(width_, height_, content);
  }

  Length width_, height_;
};

}  // namespace gui
