#pragma once
// An empty box: a gap of fixed size, or a filler that takes the free room of its row or column.
#include "widget/leaf.hpp"

namespace gui {

class Space : public LeafWidget {
 public:
  Space(Length w, Length h) : LeafWidget(w, h) {}
  LayoutNode layout(Tree&, const LayoutContext&, const Limits& limits) override {
    return LayoutNode(size_within(limits, {}));
  }
  void paint(const Tree&, PaintContext&, const LayoutNode&, Cursor) const override {}
};

inline Space space(Length w, Length h) { return {w, h}; }
// Takes the free width of a row.
inline Space horizontal_space() { return {Fill, Shrink}; }
// Takes the free height of a column.
inline Space vertical_space() { return {Shrink, Fill}; }

}  // namespace gui
