/*
 * Pads and aligns a single child through padded. Paint, events, interaction and probe then all
 * reach that child as tree.children[0] and node.children[0]. The style is resolved again on each
 * paint. The pointer passes through inner, so with clip_ set the child sees it only inside the
 * container's bounds.
 */
#include "widget/container.hpp"

#include "layout/flex.hpp"
#include "widget/paint.hpp"

namespace gui {

LayoutNode ContainerWidget::layout(Tree& tree, const LayoutContext& ctx, const Limits& limits) {
  return padded(content(), tree.children[0], ctx, limits, width(), height(), padding_, align_x_, align_y_);
}

void ContainerWidget::paint(const Tree& tree, PaintContext& ctx, const LayoutNode& node, Cursor cursor) const {
  const ContainerStyle s = style_ ? style_(ctx.theme) : defaults::container(ctx.theme);
  paint_box(ctx, node.bounds, s.background, s.border, s.snap);
  // The styled box is painted before the content so that the content lies on top. The style's text
  // colour and the clip flag go to paint_content.
  paint_content(tree, ctx, node, inner(node, cursor), s.text_color, clip_);
}

EventStatus ContainerWidget::on_event(Tree& tree, const Event& event, const LayoutNode& node, Cursor cursor,
                                      Shell& shell) {
  // The child gets the event with the clipped cursor when clip_ is on, so it ignores a pointer
  // outside the container.
  return content().on_event(tree.children[0], event, node.children[0], inner(node, cursor), shell);
}

Interaction ContainerWidget::interaction(const Tree& tree, const LayoutNode& node, Cursor cursor) const {
  return content().interaction(tree.children[0], node.children[0], inner(node, cursor));
}

void ContainerWidget::probe(const Tree& tree, const LayoutNode& node, Cursor cursor, Probe& probe) const {
  probe.add({.kind = WidgetKind::Container, .bounds = node.bounds});
  probe_content(tree, node, inner(node, cursor), probe, clip_);
}

}  // namespace gui
