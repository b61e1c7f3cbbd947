/*
 * Lays out, paints and routes input for layers that share one box. Layout sizes the box from a
 * first, loose pass over the layers, then lays each layer out again inside it. Painting, events
 * and probing take each layer's pointer from layer_cursors. kids_[i], tree.children[i] and
 * node.children[i] are always taken as the same layer, so the three must stay in the same order.
 */
#include "widget/stack.hpp"

#include <algorithm>

#include "layout/flex.hpp"

namespace gui {

LayoutNode StackWidget::layout(Tree& tree, const LayoutContext& ctx, const Limits& limits) {
  const Limits l = limits.width(width()).height(height());
  // The layers share the stack's box: first find it from the layers that do not fill...
  Size content;
  for (std::size_t i = 0; i < kids_.size(); ++i) {
    // Only the sizes from this pass are kept. Width and height are maxed separately, so layers of
    // 20x50 and 60x10 give a 60x50 content size even though no layer is that size.
    const LayoutNode n = kids_[i]->layout(tree.children[i], ctx, l.loose());
    content = {std::max(content.width, n.size().width), std::max(content.height, n.size().height)};
  }
  const Size size = l.resolve(width(), height(), content);
  // ...then lay every layer out inside it.
  std::vector<LayoutNode> nodes;
  for (std::size_t i = 0; i < kids_.size(); ++i)
    nodes.push_back(kids_[i]->layout(tree.children[i], ctx, Limits::up_to(size)));
  return LayoutNode(size, std::move(nodes));
}

std::vector<Cursor> StackWidget::layer_cursors(const Tree& tree, const LayoutNode& node, Cursor cursor) const {
  std::vector<Cursor> out(kids_.size());
  // Walks from the top layer down. Each layer gets the pointer as it stood before its own check,
  // so the layer that covers the pointer still sees it uncovered and only the layers below it see
  // it covered.
  for (std::size_t i = kids_.size(); i-- > 0;) {
    out[i] = cursor;
    if (kids_[i]->interaction(tree.children[i], node.children[i], cursor) != Interaction::None)
      cursor = cursor.covered();
  }
  return out;
}

void StackWidget::paint(const Tree& tree, PaintContext& ctx, const LayoutNode& node, Cursor cursor) const {
  const auto cursors = layer_cursors(tree, node, cursor);
  for (std::size_t i = 0; i < kids_.size(); ++i) kids_[i]->paint(tree.children[i], ctx, node.children[i], cursors[i]);
}

EventStatus StackWidget::on_event(Tree& tree, const Event& event, const LayoutNode& node, Cursor cursor,
                                  Shell& shell) {
  const auto cursors = layer_cursors(tree, node, cursor);
  // Walks from the top layer down, and a capture stops the walk, so layers under a capturing one
  // never see the event.
  for (std::size_t i = kids_.size(); i-- > 0;) {
    if (kids_[i]->on_event(tree.children[i], event, node.children[i], cursors[i], shell) == EventStatus::Captured)
      return EventStatus::Captured;
  }
  return EventStatus::Ignored;
}

Interaction StackWidget::interaction(const Tree& tree, const LayoutNode& node, Cursor cursor) const {
  for (std::size_t i = kids_.size(); i-- > 0;) {
    const Interaction it = kids_[i]->interaction(tree.children[i], node.children[i], cursor);
    if (it != Interaction::None) return it;
  }
  return Interaction::None;
}

void StackWidget::probe(const Tree& tree, const LayoutNode& node, Cursor cursor, Probe& probe) const {
  probe.add({.kind = WidgetKind::Stack, .bounds = node.bounds});
  const auto cursors = layer_cursors(tree, node, cursor);
  probe.enter();
  for (std::size_t i = 0; i < kids_.size(); ++i) kids_[i]->probe(tree.children[i], node.children[i], cursors[i], probe);
  probe.leave();
}

}  // namespace gui
