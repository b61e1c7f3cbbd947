#include "widget/user_interface.hpp"

namespace gui {

UserInterface::UserInterface(WidgetPtr root, Size size, LayoutContext ctx, Tree tree)
    : root_(std::move(root)), size_(size), ctx_(std::move(ctx)), tree_(std::move(tree)) {
  tree_.diff(*root_);
  relayout();
}

void UserInterface::relayout() { layout_ = root_->layout(tree_, ctx_, Limits::up_to(size_)); }

EventOutcome UserInterface::dispatch(const Event& event) {
  if (const auto* m = std::get_if<MouseMoved>(&event)) cursor_ = Cursor::available(m->position);
  if (std::holds_alternative<MouseLeft>(event)) cursor_ = Cursor::unavailable();
  Shell shell;
  EventOutcome out;
  out.status = root_->on_event(tree_, event, layout_, cursor_, shell);
  if (shell.layout_invalidated()) relayout();
  out.messages = std::move(shell.messages());
  out.clipboard = std::move(shell.clipboard());
  out.redraw = shell.redraw_requested();
  return out;
}

DisplayList UserInterface::draw(const Theme& theme, bool caret_visible) const {
  DisplayList list;
  DrawContext ctx{list, theme, ctx_, theme.palette().text, Rect{0, 0, size_.width, size_.height}, caret_visible};
  root_->draw(tree_, ctx, layout_, cursor_);
  return list;
}

Interaction UserInterface::interaction() const { return root_->interaction(tree_, layout_, cursor_); }

std::vector<ProbeEntry> UserInterface::probe() const {
  Probe p(Rect{0, 0, size_.width, size_.height});
  root_->probe(tree_, layout_, cursor_, p);
  return p.entries();
}

}  // namespace gui
