/*
 * Declares FlexWidget, a GroupWidget with an axis, padding, spacing and cross-axis alignment, and
 * Flex<Msg, A>, its typed builder with the axis fixed by the template. Row and Column are the two
 * instances. row() and column() turn each argument into an Element<Msg> and push it, so a child of
 * another message type fails to compile.
 */
#pragma once
// Row and Column: children side by side or one under another (see layout/flex.hpp). Their size
// follows the children unless set; a filling child makes them fill along that axis.
#include "layout/flex.hpp"
#include "widget/element.hpp"
#include "widget/group.hpp"

namespace gui {

class FlexWidget : public GroupWidget {
 public:
  explicit FlexWidget(Axis axis) : axis_(axis) {}

  // Fixed at construction from the builder's template argument, and never changed by any setter.
  Axis axis_;
  Insets padding_;
  // Passed to flex together with the padding and alignment.
  float spacing_ = 0;
  Align align_ = Align::Start;  // on the cross axis
  bool clip_ = false;

  LayoutNode layout(Tree& tree, const LayoutContext& ctx, const Limits& limits) override;
  void paint(const Tree& tree, PaintContext& ctx, const LayoutNode& node, Cursor cursor) const override;
  EventStatus on_event(Tree& tree, const Event& event, const LayoutNode& node, Cursor cursor, Shell& shell) override;
  Interaction interaction(const Tree& tree, const LayoutNode& node, Cursor cursor) const override;
  void probe(const Tree& tree, const LayoutNode& node, Cursor cursor, Probe& probe) const override;
};

template <class Msg, Axis A>
class Flex : public FlexWidget {
 public:
  using message_type = Msg;
  Flex() : FlexWidget(A) {}
  // Each child is moved out in order, leaving the given vector's Elements emptied.
  explicit Flex(std::vector<Element<Msg>> children) : FlexWidget(A) {
    for (auto& c : children) push(std::move(c));
  }

  // The Element gives up its widget. kids_ keeps push order, which is the order flex receives.
  Flex&& push(Element<Msg> child) { kids_.push_back(std::move(child).release()); return std::move(*this); }
  Flex&& width(Length w) { width_ = w; return std::move(*this); }
  Flex&& height(Length h) { height_ = h; return std::move(*this); }
  Flex&& padding(Insets p) { padding_ = p; return std::move(*this); }
  Flex&& padding(float all) { padding_ = Insets::all(all); return std::move(*this); }
  Flex&& spacing(float s) { spacing_ = s; return std::move(*this); }
  Flex&& clip(bool on = true) { clip_ = on; return std::move(*this); }
  // Rows align their children vertically, columns horizontally.
  Flex&& align(Align a) { align_ = a; return std::move(*this); }
  // The requires clauses make align_y exist only on Row and align_x only on Column. Both write the
  // same align_.
  Flex&& align_y(Align a) requires(A == Axis::Horizontal) { align_ = a; return std::move(*this); }
  Flex&& align_x(Align a) requires(A == Axis::Vertical) { align_ = a; return std::move(*this); }
  using FlexWidget::height;
  using FlexWidget::width;
};

template <class Msg>
using Row = Flex<Msg, Axis::Horizontal>;
template <class Msg>
using Column = Flex<Msg, Axis::Vertical>;

// Msg has to be named explicitly, because it cannot be deduced from the children.
template <class Msg, class... Cs>
Row<Msg> row(Cs&&... children) {
  // The fold pushes the arguments left to right. Each conversion to Element<Msg> checks the
  // child's message type.
  Row<Msg> r;
  (r.push(Element<Msg>(std::forward<Cs>(children))), ...);
  return r;
}

template <class Msg, class... Cs>
Column<Msg> column(Cs&&... children) {
  Column<Msg> c;
  (c.push(Element<Msg>(std::forward<Cs>(children))), ...);
  return c;
}

}  // namespace gui
