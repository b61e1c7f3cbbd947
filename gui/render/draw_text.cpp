// Text: shaped once per (text, style, width, scale) and drawn from glyph bitmaps rasterised at
// the device size by stb_truetype. Baselines snap to whole device pixels; pen positions keep
// quarter-pixel steps horizontally, so spacing stays even without blurring stems more than needed.
#include <cmath>
#include <cstring>

#include "render/draw.hpp"
#include "render/hash.hpp"

namespace gui {

namespace {

// Every field that shaping depends on is hashed, with weight and italic folded into floats; a
// collision is harmless because TextCache::get compares the full fields before reusing an entry.
std::uint64_t text_key(const DrawTextRun& t, float scale) {
  std::uint64_t h = fnv1a(t.text.data(), t.text.size());
  h = fnv1a(t.style.font.family.data(), t.style.font.family.size(), h);
  const float nums[] = {t.style.size, t.style.line_height, t.max_width, scale,
                        static_cast<float>(t.style.font.weight), t.style.font.italic ? 1.f : 0.f};
  return fnv1a(nums, sizeof nums, h);
}

}  // namespace

// Misses are inserted default-built by try_emplace and rasterised once; each call stamps `used`
// with the frame, so evict keeps glyphs drawn recently.
const Glyph& GlyphCache::get(const FontBook::Impl& fonts, int face, float px, int glyph, int subpixel, std::uint64_t frame) {
  auto [it, fresh] = glyphs_.try_emplace(glyph_key(face, px, glyph, subpixel));
  Glyph& g = it->second;
  g.used = frame;
  if (!fresh) return g;
  const FontFace& f = fonts.face_by_id(face);
  const float s = px / f.units_per_em;
  // The subpixel index becomes a fraction of a pixel: with four steps, index 3 shifts the outline
  // 0.75 px right.
  const float shift = static_cast<float>(subpixel) / subpixel_steps;
  int x0, y0, x1, y1;
  stbtt_GetGlyphBitmapBoxSubpixel(&f.info, glyph, s, s, shift, 0, &x0, &y0, &x1, &y1);
  g.x0 = x0;
  g.y0 = y0;
  // Glyphs without ink, such as a space, get a zero box and an empty coverage buffer, and they are
  // never rasterised.
  g.width = std::max(0, x1 - x0);
  g.height = std::max(0, y1 - y0);
  if (g.width > 0 && g.height > 0) {
    g.coverage.assign(static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height), 0);
    // One byte of coverage per pixel, rows packed with a stride equal to the width.
    stbtt_MakeGlyphBitmapSubpixel(&f.info, g.coverage.data(), g.width, g.height, g.width, s, s, shift, 0, glyph);
  }
  return g;
}

// Drops every glyph last used before `older_than`, which makes references that get returned for
// those glyphs dangle.
void GlyphCache::evict(std::uint64_t older_than) {
  std::erase_if(glyphs_, [&](const auto& kv) { return kv.second.used < older_than; });
}

const ShapedText& TextCache::get(const FontBook::Impl& fonts, const DrawTextRun& t, float scale, std::uint64_t frame) {
  const std::uint64_t key = text_key(t, scale);
  // Several texts can share a hash, so each candidate is checked field by field.
  auto [first, last] = entries_.equal_range(key);
  for (auto it = first; it != last; ++it) {
    Entry& e = it->second;
    if (e.text == t.text && e.style == t.style && e.max_width == t.max_width && e.scale == scale) {
      e.used = frame;
      return e.shaped;
    }
  }
  // The entry is inserted before shaping so that shape writes straight into the cached ShapedText.
  auto it = entries_.emplace(key, Entry{t.text, t.style, t.max_width, scale, {}, frame});
  fonts.shape(t.text, t.style, t.max_width, scale, it->second.shaped);
  return it->second.shaped;
}

void TextCache::evict(std::uint64_t older_than) {
  std::erase_if(entries_, [&](const auto& kv) { return kv.second.used < older_than; });
}

LinePlace place_line(const DrawTextRun& t, const ShapedText& shaped, std::size_t li, float scale) {
  const ShapedLine& line = shaped.lines[li];
  float x = t.bounds.x * scale;
  const float width = t.bounds.width * scale;
  if (t.align == TextAlign::Center) x += (width - line.width) / 2;
  else if (t.align == TextAlign::Right) x += width - line.width;
  const int baseline = static_cast<int>(
      std::lround(t.bounds.y * scale + static_cast<float>(li) * shaped.line_height + shaped.baseline));
  const float em = shaped.px;
  // The box reaches one em to each side, two above the baseline and one below, so overhanging ink
  // stays inside it.
  const Rect box{x - em, static_cast<float>(baseline) - 2 * em, line.width + 2 * em, 3 * em};
  return {x, baseline, IRect{device_px(std::floor(box.x)), device_px(std::floor(box.y)), device_px(std::ceil(box.right())),
                             device_px(std::ceil(box.bottom()))}};
}

void draw_text(DrawContext& cx, const DrawTextRun& t, const FontBook::Impl& fonts, TextCache& texts, GlyphCache& glyphs) {
  const std::uint32_t color = to_premul(t.color);
  if ((color >> 24) == 0 || t.text.empty()) return;
  for_each_glyph(t, cx.scale, cx.limit, fonts, texts, glyphs, cx.frame, [&](const PlacedGlyph& pg) {
    const Glyph& g = pg.bitmap;
    // Only the part inside the line's clip is marked and written.
    const IRect box = pg.box.intersect(pg.line_clip);
    cx.mark(box);
    for (int y = box.y0; y < box.y1; ++y) {
      // The source row is taken relative to the unclipped glyph box, because the clipped box can
      // start below the bitmap's top.
      const std::uint8_t* src = &g.coverage[static_cast<std::size_t>(y - pg.box.y0) * static_cast<std::size_t>(g.width)];
      std::uint32_t* dst = &cx.target.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(cx.target.width)];
      for (int xx = box.x0; xx < box.x1; ++xx) {
        const std::uint32_t c = src[xx - pg.box.x0];
        if (c == 0) continue;
        // Full coverage writes the colour unchanged; partial coverage scales the premultiplied
        // colour before compositing it over the pixel.
        dst[xx] = over(c == 255 ? color : scale_px(color, c), dst[xx]);
      }
    }
  });
}

}  // namespace gui
