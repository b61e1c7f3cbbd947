/*
 * Declares ContainerWidget together with Container<Msg>, its typed builder. ContainerWidget's
 * optional width_ and height_ override the size otherwise taken from its child. The builder's
 * setters each write one field and return the builder as an rvalue, so calls chain on a temporary
 * and end by moving into an Element. container() wraps an Element in that builder.
 */
#pragma once
// Container: one child inside padding, aligned on both axes, with an optional styled box behind it
// and an optional clip. Its size follows the child unless set (a filling child makes it fill).
#include <optional>

#include "widget/element.hpp"
#include "widget/style.hpp"
#include "widget/wrapper.hpp"

namespace gui {

class ContainerWidget : public WrapperWidget {
 public:
  explicit ContainerWidget(WidgetPtr content) : WrapperWidget(std::move(content)) {}

  // Unset means the size comes from the child (see width() and height()).
  std::optional<Length> width_, height_;
  Insets padding_;
  // Where the child sits inside the padded area on each axis when it is smaller than that area.
  Align align_x_ = Align::Start, align_y_ = Align::Start;
  bool clip_ = false;
  ContainerStyleFn style_;

  // When no width is set, the child's width passed through fluid() decides. A filling child
  // therefore makes the container fill.
  Length width() const override { return width_.value_or(content().width().fluid()); }
  Length height() const override { return height_.value_or(content().height().fluid()); }
  LayoutNode layout(Tree& tree, const LayoutContext& ctx, const Limits& limits) override;
  void paint(const Tree& tree, PaintContext& ctx, const LayoutNode& node, Cursor cursor) const override;
  EventStatus on_event(Tree& tree, const Event& event, const LayoutNode& node, Cursor cursor, Shell& shell) override;
  Interaction interaction(const Tree& tree, const LayoutNode& node, Cursor cursor) const override;
  void probe(const Tree& tree, const LayoutNode& node, Cursor cursor, Probe& probe) const override;

 private:
  // The pointer as the content sees it.
  Cursor inner(const LayoutNode& node, Cursor cursor) const { return clip_ ? cursor.within(node.bounds) : cursor; }
};

template <class Msg>
class Container : public ContainerWidget {
 public:
  using message_type = Msg;
  // Consumes the Element: its widget moves into the wrapper, so the Element cannot be used again.
  explicit Container(Element<Msg> content) : ContainerWidget(std::move(content).release()) {}

  Container&& width(Length w) { width_ = w; return std::move(*this); }
  Container&& height(Length h) { height_ = h; return std::move(*this); }
  Container&& padding(Insets p) { padding_ = p; return std::move(*this); }
  Container&& padding(float all) { padding_ = Insets::all(all); return std::move(*this); }
  Container&& align_x(Align a) { align_x_ = a; return std::move(*this); }
  Container&& align_y(Align a) { align_y_ = a; return std::move(*this); }
  // Sets both axes at once, the same as calling align_x and align_y with Center.
  Container&& center() { align_x_ = align_y_ = Align::Center; return std::move(*this); }
  // The default argument means clip() turns clipping on, and clip(false) turns it off again.
  Container&& clip(bool on = true) { clip_ = on; return std::move(*this); }
  Container&& style(ContainerStyleFn f) { style_ = std::move(f); return std::move(*this); }
  using ContainerWidget::height;
  using ContainerWidget::width;
};

template <class Msg>
Container<Msg> container(Element<Msg> content) {
  return Container<Msg>(std::move(content));
}

}  // namespace gui
