#include "widget/element.hpp"

namespace gui {

MapWidget::MapWidget(WidgetPtr content, std::function<std::any(std::any)> f) : f_(std::move(f)) {
  kids_.push_back(std::move(content));
}

LayoutNode MapWidget::layout(Tree& tree, const LayoutContext& ctx, const Limits& limits) {
  return kids_[0]->layout(tree, ctx, limits);
}

void MapWidget::paint(const Tree& tree, PaintContext& ctx, const LayoutNode& node, Cursor cursor) const {
  kids_[0]->paint(tree, ctx, node, cursor);
}

EventStatus MapWidget::on_event(Tree& tree, const Event& event, const LayoutNode& node, Cursor cursor, Shell& shell) {
  Shell local;
  const EventStatus status = kids_[0]->on_event(tree, event, node, cursor, local);
  forward(local, shell);
  return status;
}

void MapWidget::walk_focus(Tree& tree, const LayoutNode& node, FocusWalk& walk, Shell& shell) {
  Shell local;
  kids_[0]->walk_focus(tree, node, walk, local);
  forward(local, shell);
}

void MapWidget::forward(Shell& local, Shell& shell) const {
  for (auto& m : local.messages()) shell.publish(f_(std::move(m)));
  if (local.clipboard()) shell.copy_to_clipboard(std::move(*local.clipboard()));
  if (local.focus_taker()) shell.take_focus(local.focus_taker());
  if (local.layout_invalidated()) shell.invalidate_layout();
  if (local.redraw_requested()) shell.request_redraw();
}

Interaction MapWidget::interaction(const Tree& tree, const LayoutNode& node, Cursor cursor) const {
  return kids_[0]->interaction(tree, node, cursor);
}

void MapWidget::probe(const Tree& tree, const LayoutNode& node, Cursor cursor, Probe& probe) const {
  kids_[0]->probe(tree, node, cursor, probe);
}

}  // namespace gui
