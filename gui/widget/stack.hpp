#pragma once
// Stack: layers over one another, the first at the bottom. Layers paint bottom to top and receive
// events top to bottom, stopping at the first that captures. Under a layer that takes pointer
// input at the pointer's place, the pointer is covered for the layers below: they show no hover
// and take no click. A layer that takes no pointer input (a picture, say) lets everything through.
#include "widget/element.hpp"
#include "widget/group.hpp"

namespace gui {

class StackWidget : public GroupWidget {
 public:
  LayoutNode layout(Tree& tree, const LayoutContext& ctx, const Limits& limits) override;
  void paint(const Tree& tree, PaintContext& ctx, const LayoutNode& node, Cursor cursor) const override;
  EventStatus on_event(Tree& tree, const Event& event, const LayoutNode& node, Cursor cursor, Shell& shell) override;
  Interaction interaction(const Tree& tree, const LayoutNode& node, Cursor cursor) const override;
  void probe(const Tree& tree, const LayoutNode& node, Cursor cursor, Probe& probe) const override;

 private:
  // The pointer as each layer sees it.
  std::vector<Cursor> layer_cursors(const Tree& tree, const LayoutNode& node, Cursor cursor) const;
};

template <class Msg>
class Stack : public StackWidget {
 public:
  using message_type = Msg;
  Stack&& push(Element<Msg> layer) { kids_.push_back(std::move(layer).release()); return std::move(*this); }
  Stack&& width(Length w) { width_ = w; return std::move(*this); }
  Stack&& height(Length h) { height_ = h; return std::move(*this); }
  using StackWidget::height;
  using StackWidget::width;
};

template <class Msg, class... Ls>
Stack<Msg> stack(Ls&&... layers) {
  Stack<Msg> s;
  (s.push(Element<Msg>(std::forward<Ls>(layers))), ...);
  return s;
}

}  // namespace gui
