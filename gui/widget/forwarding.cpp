/*
 * Out-of-line bodies for the forwarding calls. Each one passes its arguments unchanged to
 * content_, with the same tree and node, so the wrapper takes no tree level of its own and the
 * content keeps its state.
 */
#include "widget/forwarding.hpp"

namespace gui {

// Layout goes to the content with the wrapper's own limits, unaltered.
LayoutNode ForwardingWidget::layout(Tree& tree, const LayoutContext& ctx, const Limits& limits) {
  return content_->layout(tree, ctx, limits);
}

void ForwardingWidget::paint(const Tree& tree, PaintContext& ctx, const LayoutNode& node, Cursor cursor) const {
  content_->paint(tree, ctx, node, cursor);
}

EventStatus ForwardingWidget::on_event(Tree& tree, const Event& event, const LayoutNode& node, Cursor cursor,
                                       Shell& shell) {
  return content_->on_event(tree, event, node, cursor, shell);
}

Interaction ForwardingWidget::interaction(const Tree& tree, const LayoutNode& node, Cursor cursor) const {
  return content_->interaction(tree, node, cursor);
}

void ForwardingWidget::probe(const Tree& tree, const LayoutNode& node, Cursor cursor, Probe& probe) const {
  content_->probe(tree, node, cursor, probe);
}

// The focus walk is forwarded too, so focusable content stays reachable through the wrapper.
void ForwardingWidget::walk_focus(Tree& tree, const LayoutNode& node, FocusWalk& walk, Shell& shell) {
  content_->walk_focus(tree, node, walk, shell);
}

}  // namespace gui
