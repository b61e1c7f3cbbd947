#pragma once
// Where a glyph's pen lands in device pixels: the whole pixel, and which of the subpixel_steps
// bitmaps (each shifted by a fraction of a pixel) draws it. Both renderers place glyphs by this, so
// their text matches.
#include <cmath>

namespace gui {

inline constexpr int subpixel_steps = 4;

struct GlyphPen {
  int px = 0;
  int sub = 0;
};

inline GlyphPen glyph_pen(float x) {
  const float fx = std::floor(x);
  GlyphPen pen{static_cast<int>(fx), static_cast<int>((x - fx) * subpixel_steps + 0.5f)};
  if (pen.sub == subpixel_steps) {
    pen.sub = 0;
    ++pen.px;
  }
  return pen;
}

}  // namespace gui
