/*
 * Measures and draws a Text leaf. layout resolves the text style and records the width the text
 * may wrap to, and paint reuses both, so the text is drawn exactly as it was measured. The colour
 * is worked out at paint time from the current theme.
 */
#include "widget/text.hpp"

#include "widget/paint.hpp"

namespace gui {

Text& Text::color(Color c) {
  style_ = [c](const Theme&) { return TextAppearance{c}; };
  return *this;
}

LayoutNode Text::layout(Tree&, const LayoutContext& ctx, const Limits& limits) {
  resolved_ = resolve_text_style(ctx, size_, font_, line_height_);
  max_width_ = room(limits).max.width;
  const TextLayout measured = measure_text(ctx, content_, resolved_, max_width_);
  return LayoutNode(size_within(limits, measured.size));
}

void Text::paint(const Tree&, PaintContext& ctx, const LayoutNode& node, Cursor) const {
  if (content_.empty() || node.bounds.intersect(ctx.clip).empty()) return;
  // A style function, when set, takes the place of the theme default. A colour it leaves empty
  // falls back to the colour the paint context passes down.
  const TextAppearance look = style_ ? style_(ctx.theme) : defaults::text(ctx.theme);
  DrawTextRun t;
  t.text = content_;
  t.style = resolved_;
  t.bounds = node.bounds;
  t.max_width = max_width_;
  t.color = look.color.value_or(ctx.text_color);
  ctx.list.commands.emplace_back(std::move(t));
}

void Text::probe(const Tree&, const LayoutNode& node, Cursor, Probe& probe) const {
  probe.add({.kind = WidgetKind::Text, .text = content_, .bounds = node.bounds});
}

}  // namespace gui
