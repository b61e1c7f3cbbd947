#include "widget/button.hpp"

#include "layout/flex.hpp"
#include "widget/paint.hpp"

namespace gui {
namespace {

struct ButtonState : WidgetState {
  bool pressed = false;
  bool hovered = false;
  bool focused = false;
  bool holds_focus() const override { return focused; }
};

WidgetStatus to_probe(ButtonStatus s) {
  switch (s) {
    case ButtonStatus::Active: return WidgetStatus::Active;
    case ButtonStatus::Hovered: return WidgetStatus::Hovered;
    case ButtonStatus::Pressed: return WidgetStatus::Pressed;
    case ButtonStatus::Disabled: return WidgetStatus::Disabled;
  }
  return WidgetStatus::None;
}

}  // namespace

std::unique_ptr<WidgetState> ButtonWidget::make_state() const { return std::make_unique<ButtonState>(); }

ButtonStatus ButtonWidget::status(const Tree& tree, const LayoutNode& node, Cursor cursor) const {
  if (!enabled()) return ButtonStatus::Disabled;
  if (!cursor.is_over(node.bounds)) return ButtonStatus::Active;
  return tree.get<ButtonState>().pressed ? ButtonStatus::Pressed : ButtonStatus::Hovered;
}

LayoutNode ButtonWidget::layout(Tree& tree, const LayoutContext& ctx, const Limits& limits) {
  LayoutNode node =
      padded(content(), tree.children[0], ctx, limits, width(), height(), padding_, Align::Start, Align::Start);
  return node;
}

void ButtonWidget::walk_focus(Tree& tree, const LayoutNode& node, FocusWalk& walk, Shell& shell) {
  auto& st = tree.get<ButtonState>();
  const FocusInfo info{.id = &st,
                       .bounds = node.bounds,
                       .enabled = enabled(),
                       .focused = st.focused,
                       .pressable = true,
                       .tab_stop = tab_stop_,
                       .role = role_,
                       .arrow_group = arrow_group_};
  switch (walk.visit(info)) {
    case FocusAction::Focus:
      st.focused = true;
      walk.focused_bounds = node.bounds;
      shell.request_redraw();
      break;
    case FocusAction::Blur:
      st.focused = false;
      shell.request_redraw();
      break;
    case FocusAction::Press:
      if (enabled()) shell.publish(on_press_());
      break;
    case FocusAction::None: break;
  }
}

void ButtonWidget::paint(const Tree& tree, PaintContext& ctx, const LayoutNode& node, Cursor cursor) const {
  const ButtonStatus st = status(tree, node, cursor);
  const ButtonStyle s = style_ ? style_(ctx.theme, st) : defaults::button(ctx.theme, st);
  paint_box(ctx, node.bounds, s.background, s.border, s.snap);
  if (tree.get<ButtonState>().focused) paint_focus_ring(ctx, node.bounds, s.border.radius);
  paint_content(tree, ctx, node, clip_ ? cursor.within(node.bounds) : cursor, s.text_color, clip_);
}

EventStatus ButtonWidget::on_event(Tree& tree, const Event& event, const LayoutNode& node, Cursor cursor,
                                   Shell& shell) {
  if (content().on_event(tree.children[0], event, node.children[0], cursor, shell) == EventStatus::Captured)
    return EventStatus::Captured;
  auto& st = tree.get<ButtonState>();
  const bool over = cursor.is_over(node.bounds);
  if (const auto* p = std::get_if<MousePressed>(&event); p && p->button == MouseButton::Left && over) {
    // A disabled button arms too, so that the release is swallowed with the press.
    st.pressed = true;
    if (enabled()) {
      shell.request_redraw();
      if (tab_stop_) {
        st.focused = true;
        shell.take_focus(&st);
      }
    }
    return EventStatus::Captured;
  }
  if (const auto* r = std::get_if<MouseReleased>(&event); r && r->button == MouseButton::Left && st.pressed) {
    st.pressed = false;
    shell.request_redraw();
    if (enabled() && over) shell.publish(on_press_());
    return EventStatus::Captured;
  }
  if (std::holds_alternative<FocusLost>(event) && st.pressed) {
    st.pressed = false;
    shell.request_redraw();
  }
  if (std::holds_alternative<MouseMoved>(event) || std::holds_alternative<MouseLeft>(event)) {
    if (over != st.hovered) {
      st.hovered = over;
      shell.request_redraw();
    }
  }
  return EventStatus::Ignored;
}

Interaction ButtonWidget::interaction(const Tree& tree, const LayoutNode& node, Cursor cursor) const {
  if (enabled() && cursor.is_over(node.bounds)) return Interaction::Pointer;
  return content().interaction(tree.children[0], node.children[0], cursor);
}

void ButtonWidget::probe(const Tree& tree, const LayoutNode& node, Cursor cursor, Probe& probe) const {
  probe.add({.kind = WidgetKind::Button,
             .bounds = node.bounds,
             .enabled = enabled(),
             .focused = tree.get<ButtonState>().focused,
             .status = to_probe(status(tree, node, cursor))});
  probe_content(tree, node, cursor, probe, clip_);
}

}  // namespace gui
