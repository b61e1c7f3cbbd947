/*
 * Records boxes, focus rings and clips as commands on the paint context's list, and resolves and
 * measures text for layout. The focus ring is drawn through paint_box as a snapped border with no
 * fill. ClipScope pushes a clip and narrows ctx.clip until it is destroyed, so nested scopes
 * unwind in reverse order.
 */
#include "widget/paint.hpp"

namespace gui {

void paint_box(PaintContext& ctx, Rect bounds, std::optional<Color> background, const Border& border, bool snap) {
  const bool fill = background && background->a > 0;
  const bool stroke = border.width > 0 && border.color.a > 0;
  if (!fill && !stroke) return;
  // A box lying wholly outside the current clip records nothing.
  if (bounds.intersect(ctx.clip).empty()) return;
  FillQuad q;
  q.bounds = snap ? ctx.snap(bounds) : bounds;
  q.radii = {border.radius, border.radius, border.radius, border.radius};
  q.fill = fill ? *background : Color::transparent();
  q.border_width = stroke ? border.width : 0;
  q.border_color = stroke ? border.color : Color::transparent();
  ctx.list.commands.emplace_back(q);
}

void paint_focus_ring(PaintContext& ctx, Rect bounds, float radius) {
  if (!ctx.focus_visible) return;
  // The gap keeps the ring apart from a button filled in the same colour.
  constexpr float width = 2, gap = 2, out = width + gap;
  // Grows the box by 4 on every side: a 100 x 30 box at (10, 10) gives a ring at (6, 6), 108 x 38,
  // with its radius also grown by 4 so the corners stay concentric.
  const Rect ring{bounds.x - out, bounds.y - out, bounds.width + 2 * out, bounds.height + 2 * out};
  paint_box(ctx, ring, std::nullopt, Border{ctx.theme.palette().primary, width, radius + out}, true);
}

ClipScope::ClipScope(PaintContext& ctx, Rect bounds) : ctx_(ctx), saved_(ctx.clip) {
  ctx_.list.commands.emplace_back(PushClip{bounds});
  ctx_.clip = ctx_.clip.intersect(bounds);
}

ClipScope::~ClipScope() {
  ctx_.list.commands.emplace_back(PopClip{});
  ctx_.clip = saved_;
}

TextStyle resolve_text_style(const LayoutContext& ctx, std::optional<float> size, const std::optional<FontSpec>& font,
                             float line_height) {
  TextStyle s = ctx.default_text;
  if (size) s.size = *size;
  if (font) s.font = *font;
  s.line_height = line_height;
  return s;
}

TextLayout measure_text(const LayoutContext& ctx, std::string_view text, const TextStyle& style, float max_width) {
  // Without a font book the layout is zero wide and one line high.
  if (ctx.fonts == nullptr) return TextLayout{{0, style.size * style.line_height}, {}};
  return ctx.fonts->layout(text, style, max_width, ctx.scale);
}

}  // namespace gui
