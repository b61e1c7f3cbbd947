/*
 * Lays out, paints and drives a checkbox: a square box of size_ beside its label, with the press
 * and focus flags kept in a PressState on the widget's tree. layout makes the box child 0 and the
 * label child 1, and paint reads the two back by those indexes, so their order must stay in step.
 * Events and focus walks go through the shared press helpers. A completed click or a focus
 * activation publishes on_toggle_ with the negation of checked_. Status is worked out again from
 * the cursor on every paint and probe.
 */
#include "widget/checkbox.hpp"

#include <algorithm>

#include "widget/paint.hpp"
#include "widget/pressable.hpp"

namespace gui {
namespace {

// The tick, drawn in the style's icon colour.
const SvgHandle& check_mark() {
  // A function-local static, so the mark is built once on first use and shared by every checkbox.
  static const SvgHandle mark = SvgHandle::from_memory(
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16" fill="none" )"
      R"(stroke="#000" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"><path d="M3.5 8.5l3 3 6-7"/></svg>)");
  return mark;
}

}  // namespace

std::unique_ptr<WidgetState> CheckboxWidget::make_state() const { return std::make_unique<PressState>(); }

// Disabled comes first: a checkbox without on_toggle_ reports Disabled even under the pointer.
// Hover tests the whole node, so the label counts as well as the box.
CheckboxStatus CheckboxWidget::status(const LayoutNode& node, Cursor cursor) const {
  if (!enabled()) return CheckboxStatus::Disabled;
  return cursor.is_over(node.bounds) ? CheckboxStatus::Hovered : CheckboxStatus::Active;
}

LayoutNode CheckboxWidget::layout(Tree& tree, const LayoutContext& ctx, const Limits& limits) {
  const Limits l = limits.width(width_);
  // The label gets the width left after the box and the gap, clamped at zero. For example, a max
  // width of 100 with size 16 and spacing 8 gives 76, and a max width of 20 gives 0.
  const float label_max = std::max(0.f, l.max.width - size_ - spacing_);
  LayoutNode label = label_.layout(tree, ctx, Limits{{}, {label_max, l.max.height}});
  // The row is as tall as the taller of box and label. A 16 px box beside a 20 px label gives 20.
  const float h = std::max(size_, label.size().height);
  const Size size = l.resolve(width_, Shrink, {size_ + spacing_ + label.size().width, h});
  // Clearing focus here means a checkbox that has lost on_toggle_ no longer draws the focus ring.
  if (!enabled()) tree.get<PressState>().focused = false;
  LayoutNode box(Size{size_, size_});
  // Both children are centred vertically. With height 20 and size 16, the box sits at y = (20 -
  // 16) / 2 = 2.
  box.move_to({0, (size.height - size_) / 2});
  label.move_to({size_ + spacing_, (size.height - label.size().height) / 2});
  // The order box then label is what paint relies on with children[0] and children[1].
  std::vector<LayoutNode> kids;
  kids.push_back(std::move(box));
  kids.push_back(std::move(label));
  return LayoutNode(size, std::move(kids));
}

void CheckboxWidget::paint(const Tree& tree, PaintContext& ctx, const LayoutNode& node, Cursor cursor) const {
  const CheckboxStatus st = status(node, cursor);
  const CheckboxStyle s = style_ ? style_(ctx.theme, st, checked_) : defaults::checkbox(ctx.theme, st, checked_);
  const Rect box = node.children[0].bounds;
  paint_box(ctx, box, s.background, s.border, true);
  // The ring goes round the whole node, label included, using the box's corner radius.
  if (tree.get<PressState>().focused) paint_focus_ring(ctx, node.bounds, s.border.radius);
  if (checked_) ctx.list.commands.emplace_back(DrawSvg{check_mark(), box, s.icon_color, 1.f});
  // The previous text colour is restored after the label so that the style's label colour does not
  // carry over to widgets painted later with the same context.
  const Color saved = ctx.text_color;
  if (s.text_color) ctx.text_color = *s.text_color;
  label_.paint(tree, ctx, node.children[1], cursor);
  ctx.text_color = saved;
}

EventStatus CheckboxWidget::on_event(Tree& tree, const Event& event, const LayoutNode& node, Cursor cursor,
                                     Shell& shell) {
  // As a button, but its look does not change while it is held: only the hover redraws it.
  const Pressable pressable{.enabled = enabled(), .takes_focus = true, .shows_press = false};
  const PressOutcome out = press_event(tree.get<PressState>(), pressable, event, cursor.is_over(node.bounds), shell);
  // Only the toggled value is published. checked_ itself is left unchanged here.
  if (out.clicked) shell.publish(on_toggle_(!checked_));
  return out.status;
}

Interaction CheckboxWidget::interaction(const Tree&, const LayoutNode& node, Cursor cursor) const {
  return enabled() && cursor.is_over(node.bounds) ? Interaction::Pointer : Interaction::None;
}

void CheckboxWidget::walk_focus(Tree& tree, const LayoutNode& node, FocusWalk& walk, Shell& shell) {
  // When the helper reports an activation during the walk, for example from Space or Enter, the
  // same toggle as a click is published.
  if (press_focus_walk(tree.get<PressState>(), {.bounds = node.bounds, .enabled = enabled()}, walk, shell))
    shell.publish(on_toggle_(!checked_));
}

void CheckboxWidget::probe(const Tree& tree, const LayoutNode& node, Cursor cursor, Probe& probe) const {
  const CheckboxStatus st = status(node, cursor);
  // Maps the checkbox status onto the generic widget status.
  probe.add({.kind = WidgetKind::Checkbox,
             .text = label_.content(),
             .bounds = node.bounds,
             .enabled = enabled(),
             .checked = checked_,
             .focused = tree.get<PressState>().focused,
             .status = st == CheckboxStatus::Disabled  ? WidgetStatus::Disabled
                       : st == CheckboxStatus::Hovered ? WidgetStatus::Hovered
                                                       : WidgetStatus::Active});
}

}  // namespace gui
