#pragma once
// Small painting helpers shared by the widgets.
#include <optional>

#include "widget/style.hpp"
#include "widget/widget.hpp"

namespace gui {

// A box with an optional fill and a border; nothing is recorded when both are invisible.
void paint_box(PaintContext& ctx, Rect bounds, std::optional<Color> background, const Border& border, bool snap);

// The focus ring: 2 px of the theme's primary colour 2 px outside `bounds`, following its corner
// radius. Drawn only once the user has moved the focus with the keyboard.
void paint_focus_ring(PaintContext& ctx, Rect bounds, float radius);

// Records a clip and narrows the context's clip until the returned guard ends.
class ClipScope {
 public:
  ClipScope(PaintContext& ctx, Rect bounds);
  ~ClipScope();
  ClipScope(const ClipScope&) = delete;
  ClipScope& operator=(const ClipScope&) = delete;

 private:
  PaintContext& ctx_;
  Rect saved_;
};

// The text style of a text that may set its own size and face.
TextStyle resolve_text_style(const LayoutContext& ctx, std::optional<float> size, const std::optional<FontSpec>& font,
                             float line_height);

// Measures through the font book (an empty layout when no book is given).
TextLayout measure_text(const LayoutContext& ctx, std::string_view text, const TextStyle& style, float max_width);

}  // namespace gui
