// Images and SVGs, edges snapped to whole pixels. An SVG is rasterised once at its device size
// and cached, so each frame only blends the cached pixels; an image keeps only its premultiplied
// pixels and is stretched as it is drawn (see draw_image). A tint keeps the picture's alpha and
// replaces its colour.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>

#include "render/blend.hpp"
#include "render/draw.hpp"

namespace gui {

namespace {

bool all_opaque(std::span<const std::uint32_t> pixels) {
  return std::all_of(pixels.begin(), pixels.end(), [](std::uint32_t p) { return (p >> 24) == 255; });
}

// a + (b - a) * w / 256 on all four channels at once.
std::uint32_t lerp_px(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
  const std::uint32_t iw = 256 - w;
  const std::uint32_t rb = (((a & 0x00FF00FFu) * iw + (b & 0x00FF00FFu) * w + 0x00800080u) >> 8) & 0x00FF00FFu;
  const std::uint32_t ag = ((((a >> 8) & 0x00FF00FFu) * iw + ((b >> 8) & 0x00FF00FFu) * w + 0x00800080u) >> 8) & 0x00FF00FFu;
  return rb | (ag << 8);
}

std::uint32_t premul_at(const std::vector<std::uint8_t>& rgba, std::size_t i) {
  const std::uint32_t a = rgba[i * 4 + 3];
  const auto ch = [&](std::size_t k) { return (rgba[i * 4 + k] * a + 127) / 255; };
  return (a << 24) | (ch(0) << 16) | (ch(1) << 8) | ch(2);
}

// Destination row `y` of a stretch from `sh` source rows to `height`: the source rows and the
// weight of the lower one; Nearest uses `y0` only.
struct RowTap {
  int y0, y1;
  std::uint32_t w;
};

float stretch_factor(int from, int to) { return static_cast<float>(from) / static_cast<float>(to); }

void column_taps(int sw, int width, ImageFilter filter, int x0, int count, std::vector<ImageTap>& out) {
  out.resize(static_cast<std::size_t>(count));
  const float fx = stretch_factor(sw, width);
  for (int i = 0; i < count; ++i) {
    const float sx = (static_cast<float>(x0 + i) + 0.5f) * fx - 0.5f;
    ImageTap& t = out[static_cast<std::size_t>(i)];
    if (filter == ImageFilter::Nearest) {
      t = {std::clamp(static_cast<int>(std::floor(sx + 0.5f)), 0, sw - 1), 0, 0};
      continue;
    }
    t.x0 = std::clamp(static_cast<int>(std::floor(sx)), 0, sw - 1);
    t.x1 = std::min(t.x0 + 1, sw - 1);
    t.w = sx < 0 ? 0u : static_cast<std::uint32_t>(std::clamp(sx - std::floor(sx), 0.f, 1.f) * 256.f);
  }
}

RowTap row_tap(int sh, int height, ImageFilter filter, int y) {
  const float sy = (static_cast<float>(y) + 0.5f) * stretch_factor(sh, height) - 0.5f;
  if (filter == ImageFilter::Nearest) {
    const int iy = std::clamp(static_cast<int>(std::floor(sy + 0.5f)), 0, sh - 1);
    return {iy, iy, 0};
  }
  const int y0 = std::clamp(static_cast<int>(std::floor(sy)), 0, sh - 1);
  return {y0, std::min(y0 + 1, sh - 1),
          sy < 0 ? 0u : static_cast<std::uint32_t>(std::clamp(sy - std::floor(sy), 0.f, 1.f) * 256.f)};
}

// One source row stretched across the taps: nearest columns, or the horizontal lerps.
void stretch_row(const std::uint32_t* row, std::span<const ImageTap> taps, ImageFilter filter, std::uint32_t* out) {
  const std::size_t n = taps.size();
  if (filter == ImageFilter::Nearest) {
    for (std::size_t i = 0; i < n; ++i) out[i] = row[taps[i].x0];
    return;
  }
  for (std::size_t i = 0; i < n; ++i) out[i] = lerp_px(row[taps[i].x0], row[taps[i].x1], taps[i].w);
}

// out = lerp_px(a, b, w) pixel by pixel, four at a time; the same rounding as lerp_px.
void lerp_rows(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t w, int n, std::uint32_t* out) {
  if (w == 0 || a == b) {
    if (out != a) std::memcpy(out, a, static_cast<std::size_t>(n) * sizeof(std::uint32_t));
    return;
  }
  int i = 0;
#if defined(__SSE2__)
  // Per 16-bit lane a * (256 - w) + b * w + 128 stays below 65536.
  const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128);
  const __m128i wb = _mm_set1_epi16(static_cast<short>(w)), wa = _mm_set1_epi16(static_cast<short>(256 - w));
  const auto mix = [&](__m128i x, __m128i y) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(x, wa), _mm_mullo_epi16(y, wb)), half), 8);
  };
  for (; i + 4 <= n; i += 4) {
    const __m128i av = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
    const __m128i bv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
    const __m128i lo = mix(_mm_unpacklo_epi8(av, zero), _mm_unpacklo_epi8(bv, zero));
    const __m128i hi = mix(_mm_unpackhi_epi8(av, zero), _mm_unpackhi_epi8(bv, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
  }
#endif
  for (; i < n; ++i) out[i] = lerp_px(a[i], b[i], w);
}

}  // namespace

std::vector<std::uint32_t> premultiplied(const ImageHandle& image) {
  const auto& rgba = image.rgba();
  std::vector<std::uint32_t> src(static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(image.height()));
  for (std::size_t i = 0; i < src.size(); ++i) src[i] = premul_at(rgba, i);
  return src;
}

// Pixel by pixel, the definition that draw_image's row-at-a-time stretch must match.
Surface scale_image(const ImageHandle& image, int width, int height, ImageFilter filter) {
  Surface out(width, height);
  const int sw = image.width(), sh = image.height();
  if (sw <= 0 || sh <= 0 || width <= 0 || height <= 0) return out;
  const std::vector<std::uint32_t> src = premultiplied(image);
  std::vector<ImageTap> taps;
  column_taps(sw, width, filter, 0, width, taps);
  for (int y = 0; y < height; ++y) {
    const RowTap r = row_tap(sh, height, filter, y);
    const std::uint32_t* r0 = &src[static_cast<std::size_t>(r.y0) * static_cast<std::size_t>(sw)];
    const std::uint32_t* r1 = &src[static_cast<std::size_t>(r.y1) * static_cast<std::size_t>(sw)];
    for (int x = 0; x < width; ++x) {
      const ImageTap& t = taps[static_cast<std::size_t>(x)];
      std::uint32_t& px = out.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
      if (filter == ImageFilter::Nearest) px = r0[t.x0];
      else px = lerp_px(lerp_px(r0[t.x0], r0[t.x1], t.w), lerp_px(r1[t.x0], r1[t.x1], t.w), r.w);
    }
  }
  return out;
}

const PictureCache::Picture* PictureCache::svg(const SvgHandle& svg, int width, int height, std::uint64_t frame) {
  const std::uint64_t key = picture_key(svg.id(), width, height, PictureKind::Svg);
  if (auto it = pictures_.find(key); it != pictures_.end()) {
    it->second.used = frame;
    return &it->second;
  }
  auto [doc_it, fresh] = documents_.try_emplace(svg.id());
  doc_it->second.used = frame;
  if (fresh) doc_it->second.doc = parse_svg(svg.document());
  if (!doc_it->second.doc) return nullptr;
  Picture p;
  p.pixels = Surface(width, height);
  render_svg(*doc_it->second.doc, p.pixels,
             svg_view_transform(*doc_it->second.doc, static_cast<float>(width), static_cast<float>(height)));
  p.opaque = all_opaque(p.pixels.pixels);
  p.used = frame;
  return &pictures_.emplace(key, std::move(p)).first->second;
}

const PictureCache::Source* PictureCache::image(const ImageHandle& image, std::uint64_t frame) {
  if (!image.valid() || image.width() <= 0 || image.height() <= 0) return nullptr;
  auto [it, fresh] = sources_.try_emplace(image.id());
  it->second.used = frame;
  if (fresh) {
    it->second.pixels = premultiplied(image);
    it->second.opaque = all_opaque(it->second.pixels);
  }
  return &it->second;
}

void PictureCache::evict(std::uint64_t older_than) {
  std::erase_if(pictures_, [&](const auto& kv) { return kv.second.used < older_than; });
  std::erase_if(documents_, [&](const auto& kv) { return kv.second.used < older_than; });
  std::erase_if(sources_, [&](const auto& kv) { return kv.second.used < older_than; });
}

namespace {

// Blends `pic` placed at `box` into the target inside the clip: as it is, at `alpha` (0..255), or
// as `tint` (premultiplied, opacity included) through its alpha.
void blit(DrawContext& cx, const PictureCache::Picture& pic, const IRect& box, std::uint32_t alpha,
          std::optional<std::uint32_t> tint) {
  const IRect vis = box.intersect(cx.limit);
  if (vis.empty()) return;
  cx.mark(vis);
  const Surface& src = pic.pixels;
  for (int y = vis.y0; y < vis.y1; ++y) {
    const std::uint32_t* s = &src.pixels[static_cast<std::size_t>(y - box.y0) * static_cast<std::size_t>(src.width) +
                                         static_cast<std::size_t>(vis.x0 - box.x0)];
    std::uint32_t* d = &cx.target.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(cx.target.width) +
                                         static_cast<std::size_t>(vis.x0)];
    const int n = vis.width();
    if (tint) blend_tinted_row(d, s, n, *tint);
    else if (alpha == 255 && pic.opaque) std::memcpy(d, s, static_cast<std::size_t>(n) * sizeof(std::uint32_t));
    else blend_row(d, s, n, alpha);
  }
}

}  // namespace

// Stretched as drawn, for the visible part only, so that a backdrop stretched over the whole
// window keeps no window-sized copy. The columns' taps are worked out once per draw, each source
// row is stretched across once (rows next to each other share it), and each destination row is
// a vertical lerp of two stretched rows: a whole window of backdrop costs about a copy of it.
void draw_image(DrawContext& cx, const DrawImage& img, PictureCache& pictures) {
  const IRect box = snap(img.bounds, cx.scale);
  const std::uint32_t alpha = alpha_of(img.opacity);
  if (box.empty() || alpha == 0 || box.intersect(cx.clip).empty() || too_large(box)) return;
  const PictureCache::Source* src = pictures.image(img.image, cx.frame);
  if (!src) return;
  const IRect vis = box.intersect(cx.limit);
  if (vis.empty()) return;
  cx.mark(vis);
  const int sw = img.image.width(), sh = img.image.height(), n = vis.width();
  PictureCache::Scratch& work = pictures.scratch(n);
  column_taps(sw, box.width(), img.filter, vis.x0 - box.x0, n, work.taps);
  const auto source_row = [&](int y) { return &src->pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(sw)]; };
  // The stretched source rows at hand: `upper` holds row upper_at, `lower` row lower_at.
  std::uint32_t* upper = work.upper.data();
  std::uint32_t* lower = work.lower.data();
  int upper_at = -1, lower_at = -1;
  const auto stretched = [&](int y, std::uint32_t*& slot, int& slot_at) {
    if (slot_at != y) {
      stretch_row(source_row(y), work.taps, img.filter, slot);
      slot_at = y;
    }
    return slot;
  };
  const bool straight = alpha == 255 && src->opaque;
  for (int y = vis.y0; y < vis.y1; ++y) {
    const RowTap r = row_tap(sh, box.height(), img.filter, y - box.y0);
    if (r.y0 == lower_at) {
      std::swap(upper, lower);
      std::swap(upper_at, lower_at);
    }
    const std::uint32_t* top = stretched(r.y0, upper, upper_at);
    const std::uint32_t* bottom = r.w == 0 || r.y1 == r.y0 ? top : stretched(r.y1, lower, lower_at);
    std::uint32_t* d = &cx.target.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(cx.target.width) +
                                         static_cast<std::size_t>(vis.x0)];
    if (straight) {
      lerp_rows(top, bottom, r.w, n, d);
    } else {
      lerp_rows(top, bottom, r.w, n, work.row.data());
      blend_row(d, work.row.data(), n, alpha);
    }
  }
}

void draw_svg(DrawContext& cx, const DrawSvg& svg, PictureCache& pictures) {
  const IRect box = snap(svg.bounds, cx.scale);
  const std::uint32_t alpha = alpha_of(svg.opacity);
  if (box.empty() || alpha == 0 || box.intersect(cx.clip).empty() || too_large(box)) return;
  const PictureCache::Picture* p = pictures.svg(svg.svg, box.width(), box.height(), cx.frame);
  if (!p) return;
  std::optional<std::uint32_t> tint;
  if (svg.tint) tint = to_premul(*svg.tint, svg.opacity);
  blit(cx, *p, box, alpha, tint);
}

}  // namespace gui
