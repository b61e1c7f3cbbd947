/*
 * MapWidget runs its content's event handling and focus walk against a private Shell. It then
 * replays everything collected there onto the outer shell. Each message passes through f_ on the
 * way, so the content's message type becomes the outer one.
 */
#include "widget/element.hpp"

namespace gui {

MapWidget::MapWidget(WidgetPtr content, std::function<std::any(std::any)> f)
    : ForwardingWidget(std::move(content)), f_(std::move(f)) {}

EventStatus MapWidget::on_event(Tree& tree, const Event& event, const LayoutNode& node, Cursor cursor, Shell& shell) {
  // Messages must be collected here first, because the outer shell expects the converted type.
  Shell local;
  const EventStatus status = ForwardingWidget::on_event(tree, event, node, cursor, local);
  forward(local, shell);
  return status;
}

void MapWidget::walk_focus(Tree& tree, const LayoutNode& node, FocusWalk& walk, Shell& shell) {
  Shell local;
  ForwardingWidget::walk_focus(tree, node, walk, local);
  forward(local, shell);
}

void MapWidget::forward(Shell& local, Shell& shell) const {
  // Messages keep their publish order. The clipboard text, focus taker, layout invalidation and
  // redraw request are passed on unchanged.
  for (auto& m : local.messages()) shell.publish(f_(std::move(m)));
  if (local.clipboard()) shell.copy_to_clipboard(std::move(*local.clipboard()));
  if (local.focus_taker()) shell.take_focus(local.focus_taker());
  if (local.layout_invalidated()) shell.invalidate_layout();
  if (local.redraw_requested()) shell.request_redraw();
}

}  // namespace gui
