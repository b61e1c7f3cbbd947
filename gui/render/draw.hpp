#pragma once
// The renderer's drawing steps, one per command kind, and the caches that keep them cheap
// between frames: shaped texts, glyph bitmaps, parsed and rasterised SVGs, premultiplied images.
// Every cache entry remembers the frame it was last used in; entries unused for a while go.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "render/display_list.hpp"
#include "render/font_face.hpp"
#include "render/pixels.hpp"
#include "render/raster.hpp"
#include "render/surface.hpp"
#include "render/svg.hpp"

namespace gui {

struct DrawContext {
  Surface& target;
  IRect clip;  // inside the target: shapes are made as if only this limited them
  IRect limit;  // inside `clip`: the only pixels written (a damaged part of the frame, or all of it)
  float scale;
  Rasterizer& raster;
  std::uint64_t frame;
  IRect touched{};  // grows to hold every pixel a step may have changed

  void mark(const IRect& r) { touched = touched.unite(r); }
};

void fill_rect(Surface& target, const IRect& rect, std::uint32_t premul_color);
void draw_quad(DrawContext& cx, const FillQuad& quad);

struct Glyph {
  int x0 = 0, y0 = 0, width = 0, height = 0;  // box relative to the pen on the baseline
  std::vector<std::uint8_t> coverage;
  std::uint64_t used = 0;
};

class GlyphCache {
 public:
  // Glyph of face id `face` (FontBook::Impl::face_by_id) at `px` (em size in device px), shifted
  // right by `subpixel` quarters.
  const Glyph& get(const FontBook::Impl& fonts, int face, float px, int glyph, int subpixel, std::uint64_t frame);
  void evict(std::uint64_t older_than);
  std::size_t size() const { return glyphs_.size(); }

 private:
  std::unordered_map<std::uint64_t, Glyph> glyphs_;
};

class TextCache {
 public:
  const ShapedText& get(const FontBook::Impl& fonts, const DrawTextRun& text, float scale, std::uint64_t frame);
  void evict(std::uint64_t older_than);

 private:
  struct Entry {
    std::string text;
    TextStyle style;
    float max_width;
    float scale;
    ShapedText shaped;
    std::uint64_t used;
  };
  std::unordered_multimap<std::uint64_t, Entry> entries_;
};

void draw_text(DrawContext& cx, const DrawTextRun& text, const FontBook::Impl& fonts, TextCache& texts, GlyphCache& glyphs);

// Where line `line` of a shaped text stands: its pen start and baseline in device px, and the
// box its glyphs are kept in (an em beside the line, two above the baseline and one below).
struct LinePlace {
  float x;
  int baseline;
  IRect box;
};
LinePlace place_line(const DrawTextRun& text, const ShapedText& shaped, std::size_t line, float scale);

// Where a destination column of a stretched image samples its source (at pixel centres): the
// two source columns and the weight of the right one, or the one column in `x0` (Nearest).
struct ImageTap {
  int x0, x1;
  std::uint32_t w;
};

class PictureCache {
 public:
  struct Picture {
    Surface pixels;  // premultiplied, device size
    bool opaque = false;
    std::uint64_t used = 0;
  };
  // The SVG rasterised at `width` x `height` device px; null when the document is unreadable.
  const Picture* svg(const SvgHandle& svg, int width, int height, std::uint64_t frame);
  struct Source {
    std::vector<std::uint32_t> pixels;  // premultiplied, the image's own size
    bool opaque = false;
    std::uint64_t used = 0;
  };
  // The image's pixels premultiplied; null for an empty handle.
  const Source* image(const ImageHandle& image, std::uint64_t frame);
  // Buffers that draw_image reuses from draw to draw, each holding at least `width` pixels.
  struct Scratch {
    std::vector<ImageTap> taps;
    std::vector<std::uint32_t> upper, lower, row;
  };
  Scratch& scratch(int width) {
    const std::size_t n = static_cast<std::size_t>(width);
    for (auto* v : {&scratch_.upper, &scratch_.lower, &scratch_.row})
      if (v->size() < n) v->resize(n);
    return scratch_;
  }
  void evict(std::uint64_t older_than);

 private:
  struct Document {
    std::optional<SvgDocument> doc;
    std::uint64_t used = 0;
  };
  std::unordered_map<std::uint64_t, Document> documents_;
  std::unordered_map<std::uint64_t, Picture> pictures_;
  std::unordered_map<std::uint64_t, Source> sources_;
  Scratch scratch_;
};

void draw_image(DrawContext& cx, const DrawImage& image, PictureCache& pictures);
void draw_svg(DrawContext& cx, const DrawSvg& svg, PictureCache& pictures);

// Scales straight-alpha RGBA8 to premultiplied pixels (bilinear on premultiplied values, or
// nearest), sampling at pixel centres.
Surface scale_image(const ImageHandle& image, int width, int height, ImageFilter filter);

}  // namespace gui
