#include "widget/container.hpp"

#include "layout/flex.hpp"
#include "widget/paint.hpp"

namespace gui {

LayoutNode ContainerWidget::layout(Tree& tree, const LayoutContext& ctx, const Limits& limits) {
  return padded(*kids_[0], tree.children[0], ctx, limits, width(), height(), padding_, align_x_, align_y_);
}

void ContainerWidget::paint(const Tree& tree, PaintContext& ctx, const LayoutNode& node, Cursor cursor) const {
  const ContainerStyle s = style_ ? style_(ctx.theme) : defaults::container(ctx.theme);
  paint_box(ctx, node.bounds, s.background, s.border, s.snap);
  const Color saved = ctx.text_color;
  if (s.text_color) ctx.text_color = *s.text_color;
  if (clip_) {
    ClipScope scope(ctx, node.bounds);
    kids_[0]->paint(tree.children[0], ctx, node.children[0], cursor.within(node.bounds));
  } else {
    kids_[0]->paint(tree.children[0], ctx, node.children[0], cursor);
  }
  ctx.text_color = saved;
}

EventStatus ContainerWidget::on_event(Tree& tree, const Event& event, const LayoutNode& node, Cursor cursor,
                                      Shell& shell) {
  return kids_[0]->on_event(tree.children[0], event, node.children[0], clip_ ? cursor.within(node.bounds) : cursor,
                            shell);
}

Interaction ContainerWidget::interaction(const Tree& tree, const LayoutNode& node, Cursor cursor) const {
  return kids_[0]->interaction(tree.children[0], node.children[0], clip_ ? cursor.within(node.bounds) : cursor);
}

void ContainerWidget::probe(const Tree& tree, const LayoutNode& node, Cursor cursor, Probe& probe) const {
  probe.add({.kind = WidgetKind::Container, .bounds = node.bounds});
  probe.enter();
  if (clip_) probe.push_clip(node.bounds);
  kids_[0]->probe(tree.children[0], node.children[0], clip_ ? cursor.within(node.bounds) : cursor, probe);
  if (clip_) probe.pop_clip();
  probe.leave();
}

}  // namespace gui
