/*
 * Lays out, paints and reports a progress bar: the track is painted first, then the bar, whose
 * width is the track's width times the clamped fraction.
 */
#include "widget/progress_bar.hpp"

#include <algorithm>

#include "widget/paint.hpp"

namespace gui {

float ProgressBar::fraction() const {
  // An empty or reversed range, or a NaN bound, shows no fill and avoids dividing by zero.
  if (!(max_ > min_)) return 0;
  return std::clamp((value_ - min_) / (max_ - min_), 0.f, 1.f);
}

LayoutNode ProgressBar::layout(Tree&, const LayoutContext&, const Limits& limits) {
  return LayoutNode(size_within(limits, {}));
}

void ProgressBar::paint(const Tree&, PaintContext& ctx, const LayoutNode& node, Cursor) const {
  const ProgressBarStyle s = style_ ? style_(ctx.theme) : defaults::progress_bar(ctx.theme);
  const Rect b = node.bounds;
  paint_box(ctx, b, s.background, s.border, true);
  // A range of 0..200 at value 50 on a 120 px track gives a 30 px bar.
  const float w = b.width * fraction();
  // The bar takes the track's radius and has no border.
  if (w > 0) paint_box(ctx, {b.x, b.y, w, b.height}, s.bar, {Color::transparent(), 0, s.border.radius}, true);
}

void ProgressBar::probe(const Tree&, const LayoutNode& node, Cursor, Probe& probe) const {
  probe.add({.kind = WidgetKind::ProgressBar, .bounds = node.bounds});
}

}  // namespace gui
