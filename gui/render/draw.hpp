#pragma once
// The renderer's drawing steps, one per command kind, and the caches that keep them cheap
// between frames: shaped texts, glyph bitmaps, parsed and rasterised SVGs, premultiplied images.
// Every cache entry remembers the frame it was last used in; entries unused for a while go.
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "render/display_list.hpp"
#include "render/font_face.hpp"
#include "render/glyph_pen.hpp"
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

// Glyph bitmaps are made for em sizes up to this many device px; larger text is not drawn
// (stb_truetype's integer boxes overflow long before memory for such bitmaps runs out).
inline constexpr float kMaxGlyphPx = 2048;

// A glyph bitmap's key: face id, em size in 1/64 px, glyph and subpixel shift.
inline std::uint64_t glyph_key(int face, float px, int glyph, int subpixel) {
  const std::uint64_t px64 = static_cast<std::uint64_t>(std::lround(px * 64.f)) & 0xFFFFFF;
  return (static_cast<std::uint64_t>(face & 0xFF) << 56) | (px64 << 32) |
         (static_cast<std::uint64_t>(glyph & 0x3FFFFFFF) << 2) | static_cast<std::uint64_t>(subpixel & 3);
}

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

// A glyph of a text as both renderers draw it: its bitmap's box on the device and the part of the
// frame its line may change (the line's box within the clip); glyphs never reach beyond their
// line's box, so damage found from those boxes holds everything a text changes.
struct PlacedGlyph {
  const Glyph& bitmap;
  IRect box;
  IRect line_clip;
  std::uint64_t key;  // glyph_key
};

// Calls `f(const PlacedGlyph&)` for each glyph of `t` that has ink and may reach into `clip`, from
// the caches at `frame`. Lines outside `clip` cost nothing; text larger than kMaxGlyphPx is skipped.
template <class F>
void for_each_glyph(const DrawTextRun& t, float scale, const IRect& clip, const FontBook::Impl& fonts, TextCache& texts,
                    GlyphCache& glyphs, std::uint64_t frame, F&& f) {
  const ShapedText& shaped = texts.get(fonts, t, scale, frame);
  if (shaped.face < 0 || !(shaped.px > 0 && shaped.px <= kMaxGlyphPx)) return;
  for (std::size_t li = 0; li < shaped.lines.size(); ++li) {
    const ShapedLine& line = shaped.lines[li];
    const LinePlace place = place_line(t, shaped, li, scale);
    const IRect line_clip = place.box.intersect(clip);
    if (line_clip.empty()) continue;
    for (std::size_t gi = line.first; gi < line.first + line.count; ++gi) {
      const ShapedGlyph& sg = shaped.glyphs[gi];
      const float gx = place.x + sg.x;
      // Far outside the clip (or no number at all): a glyph's ink stays within a few ems of its pen.
      const float reach = 4 * shaped.px;
      if (!(gx > static_cast<float>(line_clip.x0) - reach && gx < static_cast<float>(line_clip.x1) + reach)) continue;
      const auto [px, sub] = glyph_pen(gx);
      const Glyph& g = glyphs.get(fonts, sg.face, shaped.px, sg.glyph, sub, frame);
      if (g.width == 0) continue;
      const int x0 = px + g.x0, y0 = place.baseline + g.y0;
      const IRect box{x0, y0, x0 + g.width, y0 + g.height};
      if (box.intersect(line_clip).empty()) continue;
      f(PlacedGlyph{g, box, line_clip, glyph_key(sg.face, shaped.px, sg.glyph, sub)});
    }
  }
}

// Where a destination column of a stretched image samples its source (at pixel centres): the
// two source columns and the weight of the right one, or the one column in `x0` (Nearest).
struct ImageTap {
  int x0, x1;
  std::uint32_t w;
};

// The kinds of pictures cached by picture_key.
enum class PictureKind : int { Svg = 1, Image = 2 };

// A cached picture's key: the picture's id, the size it is made at and its kind.
inline std::uint64_t picture_key(std::uint64_t id, int width, int height, PictureKind kind) {
  std::uint64_t k = id ^ 0x9E3779B97F4A7C15ull;
  k = (k ^ static_cast<std::uint64_t>(width)) * 0x100000001b3ull;
  k = (k ^ static_cast<std::uint64_t>(height)) * 0x100000001b3ull;
  k = (k ^ static_cast<std::uint64_t>(kind)) * 0x100000001b3ull;
  return k;
}

// Pictures are made whole at their device size; larger ones than this are not drawn.
inline constexpr long long kMaxPicturePixels = 8192LL * 8192LL;
inline bool too_large(const IRect& box) {
  return static_cast<long long>(box.width()) * static_cast<long long>(box.height()) > kMaxPicturePixels;
}

// The image's straight-alpha RGBA8 as premultiplied 0xAARRGGBB pixels, at its own size.
std::vector<std::uint32_t> premultiplied(const ImageHandle& image);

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

// Cache entries that this many frames did not use go, looked for every 64th frame.
inline constexpr std::uint64_t kKeepFrames = 240;

// On a frame that sweeps the caches, the frame number before which an entry's last use makes it
// go; none on the others.
inline std::optional<std::uint64_t> sweep_before(std::uint64_t frame) {
  if (frame % 64 != 0) return std::nullopt;
  return frame - kKeepFrames;
}

// What a renderer keeps between frames, and the count of its frames that ages it.
struct RenderCaches {
  GlyphCache glyphs;
  TextCache texts;
  PictureCache pictures;
  std::uint64_t frame = kKeepFrames;  // counted up before each frame

  // After a frame: every 64th drops what went unused long enough and returns the frame number
  // that the entries' last uses were compared with (for a renderer's caches of its own).
  std::optional<std::uint64_t> sweep() {
    const auto before = sweep_before(frame);
    if (before) {
      glyphs.evict(*before);
      texts.evict(*before);
      pictures.evict(*before);
    }
    return before;
  }
};

// Scales straight-alpha RGBA8 to premultiplied pixels (bilinear on premultiplied values, or
// nearest), sampling at pixel centres.
Surface scale_image(const ImageHandle& image, int width, int height, ImageFilter filter);

}  // namespace gui
