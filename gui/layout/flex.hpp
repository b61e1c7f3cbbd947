#pragma once
// Rows and columns. Children that do not fill along the main axis are laid out first (fixed and
// shrinking ones, in order, each offered what is still free); what is left after them and the
// spacing is shared by the filling children in proportion to their portions. On the cross axis
// children are aligned start, centre or end.
#include <span>

#include "widget/widget.hpp"

namespace gui {

struct FlexParams {
  Axis axis = Axis::Horizontal;
  Length width = Shrink;
  Length height = Shrink;
  Insets padding;
  float spacing = 0;
  Align cross_align = Align::Start;
};

LayoutNode flex(const FlexParams& p, const LayoutContext& ctx, const Limits& limits,
                std::span<const WidgetPtr> items, std::span<Tree> trees);

// The length of a box around `items` that sets none along `axis`: it shrinks to them, and fills
// when one of them fills (rows, columns, stacks).
Length enclosing_length(std::span<const WidgetPtr> items, Axis axis);

// One child inside padding, aligned on both axes (containers, buttons).
LayoutNode padded(Widget& child, Tree& tree, const LayoutContext& ctx, const Limits& limits, Length width,
                  Length height, Insets padding, Align align_x, Align align_y);

}  // namespace gui
