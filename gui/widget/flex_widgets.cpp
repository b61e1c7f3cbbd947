/*
 * FlexWidget hands its kids and tree children to flex for layout. For paint, events, interaction
 * and probe it defers to Widget's default walk over the children, adding a clip when clip_ is set.
 * With clipping, the cursor is restricted to the widget's bounds so that children do not react to
 * a pointer outside the visible area.
 */
#include "widget/flex_widgets.hpp"

#include "widget/paint.hpp"

namespace gui {

LayoutNode FlexWidget::layout(Tree& tree, const LayoutContext& ctx, const Limits& limits) {
  const FlexParams p{axis_, width(), height(), padding_, spacing_, align_};
  return flex(p, ctx, limits, kids_, tree.children);
}

void FlexWidget::paint(const Tree& tree, PaintContext& ctx, const LayoutNode& node, Cursor cursor) const {
  if (clip_) {
    // The scope lasts for this block, so the clip covers exactly the painting of the children.
    ClipScope scope(ctx, node.bounds);
    Widget::paint(tree, ctx, node, cursor.within(node.bounds));
  } else {
    Widget::paint(tree, ctx, node, cursor);
  }
}

EventStatus FlexWidget::on_event(Tree& tree, const Event& event, const LayoutNode& node, Cursor cursor, Shell& shell) {
  return Widget::on_event(tree, event, node, clip_ ? cursor.within(node.bounds) : cursor, shell);
}

Interaction FlexWidget::interaction(const Tree& tree, const LayoutNode& node, Cursor cursor) const {
  return Widget::interaction(tree, node, clip_ ? cursor.within(node.bounds) : cursor);
}

void FlexWidget::probe(const Tree& tree, const LayoutNode& node, Cursor cursor, Probe& probe) const {
  // The row or column is added before its children, so a probe lists the parent first.
  probe.add({.kind = axis_ == Axis::Horizontal ? WidgetKind::Row : WidgetKind::Column, .bounds = node.bounds});
  // The push and pop bracket the children's probes, so only they are clipped.
  if (clip_) probe.push_clip(node.bounds);
  Widget::probe(tree, node, clip_ ? cursor.within(node.bounds) : cursor, probe);
  if (clip_) probe.pop_clip();
}

}  // namespace gui
