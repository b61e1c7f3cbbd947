/*
 * Implements ButtonWidget's hooks. status derives the look from whether a message is set, whether
 * the cursor is over the bounds, and the PressState created by make_state; paint, probe and
 * interaction read it. on_event and walk_focus update that PressState through press_event and
 * press_focus_walk, and publish on_press_ when these report a press. The content sees each event
 * before the button does.
 */
#include "widget/button.hpp"

#include "layout/flex.hpp"
#include "widget/paint.hpp"
#include "widget/pressable.hpp"

namespace gui {
namespace {

WidgetStatus to_probe(ButtonStatus s) {
  switch (s) {
    case ButtonStatus::Active: return WidgetStatus::Active;
    case ButtonStatus::Hovered: return WidgetStatus::Hovered;
    case ButtonStatus::Pressed: return WidgetStatus::Pressed;
    case ButtonStatus::Disabled: return WidgetStatus::Disabled;
  }
  // Reached only for a ButtonStatus value that no case names.
  return WidgetStatus::None;
}

}  // namespace

// Every tree.get<PressState>() below reads the state made here, so the button's tree node must
// have been created from it.
std::unique_ptr<WidgetState> ButtonWidget::make_state() const { return std::make_unique<PressState>(); }

ButtonStatus ButtonWidget::status(const Tree& tree, const LayoutNode& node, Cursor cursor) const {
  // Disabled is checked first, so a button without a message never looks hovered or pressed.
  if (!enabled()) return ButtonStatus::Disabled;
  if (!cursor.is_over(node.bounds)) return ButtonStatus::Active;
  // A press dragged outside the bounds shows Active, not Pressed, because the cursor test comes
  // first.
  return tree.get<PressState>().pressed ? ButtonStatus::Pressed : ButtonStatus::Hovered;
}

LayoutNode ButtonWidget::layout(Tree& tree, const LayoutContext& ctx, const Limits& limits) {
  // tree.children[0] holds the content's own state, matching node.children[0] used by the other
  // hooks.
  LayoutNode node =
      padded(content(), tree.children[0], ctx, limits, width(), height(), padding_, Align::Start, Align::Start);
  return node;
}

void ButtonWidget::walk_focus(Tree& tree, const LayoutNode& node, FocusWalk& walk, Shell& shell) {
  const FocusInfo info{
      .bounds = node.bounds, .enabled = enabled(), .tab_stop = tab_stop_, .role = role_, .arrow_group = arrow_group_};
  // When the focus walk reports a press, e.g. from Space or Enter, the message is published just
  // as for a click.
  if (press_focus_walk(tree.get<PressState>(), info, walk, shell)) shell.publish(on_press_());
}

void ButtonWidget::paint(const Tree& tree, PaintContext& ctx, const LayoutNode& node, Cursor cursor) const {
  const ButtonStatus st = status(tree, node, cursor);
  // A style set with style() replaces the theme's default look for every status.
  const ButtonStyle s = style_ ? style_(ctx.theme, st) : defaults::button(ctx.theme, st);
  paint_box(ctx, node.bounds, s.background, s.border, s.snap);
  if (tree.get<PressState>().focused) paint_focus_ring(ctx, node.bounds, s.border.radius);
  paint_content(tree, ctx, node, clip_ ? cursor.within(node.bounds) : cursor, s.text_color, clip_);
}

EventStatus ButtonWidget::on_event(Tree& tree, const Event& event, const LayoutNode& node, Cursor cursor,
                                   Shell& shell) {
  // If the content captures the event, the button neither arms nor changes its press state.
  if (content().on_event(tree.children[0], event, node.children[0], cursor, shell) == EventStatus::Captured)
    return EventStatus::Captured;
  const Pressable pressable{.enabled = enabled(), .takes_focus = tab_stop_, .shows_press = true};
  const PressOutcome out = press_event(tree.get<PressState>(), pressable, event, cursor.is_over(node.bounds), shell);
  if (out.clicked) shell.publish(on_press_());
  return out.status;
}

Interaction ButtonWidget::interaction(const Tree& tree, const LayoutNode& node, Cursor cursor) const {
  // A disabled button falls through to its content's interaction, so it never shows the hand
  // pointer itself.
  if (enabled() && cursor.is_over(node.bounds)) return Interaction::Pointer;
  return content().interaction(tree.children[0], node.children[0], cursor);
}

void ButtonWidget::probe(const Tree& tree, const LayoutNode& node, Cursor cursor, Probe& probe) const {
  probe.add({.kind = WidgetKind::Button,
             .bounds = node.bounds,
             .enabled = enabled(),
             .focused = tree.get<PressState>().focused,
             .status = to_probe(status(tree, node, cursor))});
  // The button's own probe entry is added before its content's entries.
  probe_content(tree, node, cursor, probe, clip_);
}

}  // namespace gui
