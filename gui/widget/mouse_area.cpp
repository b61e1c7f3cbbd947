/*
 * MouseAreaWidget gives its child the first chance at each event and at the pointer shape. It
 * publishes messages only when the child has not captured the event and the pointer is over the
 * area. A left press or release is captured when a message is set for it. Moves publish a position
 * relative to the area, but the event stays Ignored.
 */
#include "widget/mouse_area.hpp"

namespace gui {

LayoutNode MouseAreaWidget::layout(Tree& tree, const LayoutContext& ctx, const Limits& limits) {
  return layout_content(tree, ctx, limits);
}

EventStatus MouseAreaWidget::on_event(Tree& tree, const Event& event, const LayoutNode& node, Cursor cursor,
                                      Shell& shell) {
  // If the child captured the event, the area sends nothing. A button inside a mouse area
  // therefore keeps its own click.
  if (content().on_event(tree.children[0], event, node.children[0], cursor, shell) == EventStatus::Captured)
    return EventStatus::Captured;
  // over gives the pointer position, or nothing when the pointer is outside the area. Outside,
  // every handler is skipped.
  const auto pos = cursor.over(node.bounds);
  if (!pos) return EventStatus::Ignored;
  if (const auto* p = std::get_if<MousePressed>(&event); p && p->button == MouseButton::Left && on_press_) {
    shell.publish(on_press_());
    return EventStatus::Captured;
  }
  if (const auto* r = std::get_if<MouseReleased>(&event); r && r->button == MouseButton::Left && on_release_) {
    shell.publish(on_release_());
    return EventStatus::Captured;
  }
  // A move is never captured, so other widgets still see it. For example, with the area at (100,
  // 40) and the pointer at (130, 50), the message gets (30, 10).
  if (std::holds_alternative<MouseMoved>(event) && on_move_)
    shell.publish(on_move_({pos->x - node.bounds.x, pos->y - node.bounds.y}));
  return EventStatus::Ignored;
}

Interaction MouseAreaWidget::interaction(const Tree& tree, const LayoutNode& node, Cursor cursor) const {
  const Interaction inner = content().interaction(tree.children[0], node.children[0], cursor);
  // Any pointer shape the child asks for wins over the area's own.
  if (inner != Interaction::None) return inner;
  if (interaction_ && cursor.is_over(node.bounds)) return *interaction_;
  return Interaction::None;
}

void MouseAreaWidget::probe(const Tree& tree, const LayoutNode& node, Cursor cursor, Probe& probe) const {
  // The area counts as enabled when at least one of the three handlers is set.
  probe.add({.kind = WidgetKind::MouseArea, .bounds = node.bounds, .enabled = on_press_ || on_release_ || on_move_});
  Widget::probe(tree, node, cursor, probe);
}

}  // namespace gui
