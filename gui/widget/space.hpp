#pragma once
// An empty box: a gap of fixed size, or a filler that takes the free room of its row or column.
#include "widget/widget.hpp"

namespace gui {

class Space : public Widget {
 public:
  Space(Length w, Length h) : width_(w), height_(h) {}
  Length width() const override { return width_; }
  Length height() const override { return height_; }
  LayoutNode layout(Tree&, const LayoutContext&, const Limits& limits) override {
    return LayoutNode(limits.width(width_).height(height_).resolve(width_, height_, {}));
  }
  void paint(const Tree&, PaintContext&, const LayoutNode&, Cursor) const override {}

 private:
  Length width_, height_;
};

inline Space space(Length w, Length h) { return {w, h}; }
// Takes the free width of a row.
inline Space horizontal_space() { return {Fill, Shrink}; }
// Takes the free height of a column.
inline Space vertical_space() { return {Shrink, Fill}; }

}  // namespace gui
