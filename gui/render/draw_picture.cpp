// Images and SVGs, edges snapped to whole pixels. An SVG is rasterised once at its device size
// and cached, so each frame only blends the cached pixels; an image keeps only its premultiplied
// pixels and is stretched as it is drawn, which costs about as little. A tint keeps the picture's
// alpha and replaces its colour.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>

#include "render/blend.hpp"
#include "render/draw.hpp"

namespace gui {

namespace {

std::uint64_t picture_key(std::uint64_t id, int w, int h, int kind) {
  std::uint64_t k = id ^ 0x9E3779B97F4A7C15ull;
  k = (k ^ static_cast<std::uint64_t>(w)) * 0x100000001b3ull;
  k = (k ^ static_cast<std::uint64_t>(h)) * 0x100000001b3ull;
  k = (k ^ static_cast<std::uint64_t>(kind)) * 0x100000001b3ull;
  return k;
}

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

// Pixels x0 .. x0 + count - 1 of row y of the premultiplied `src` (sw x sh) stretched to
// width x height, sampled at pixel centres.
void scale_row(const std::uint32_t* src, int sw, int sh, int width, int height, ImageFilter filter, int y, int x0,
               int count, std::uint32_t* out) {
  const float fx = static_cast<float>(sw) / static_cast<float>(width), fy = static_cast<float>(sh) / static_cast<float>(height);
  const float sy = (static_cast<float>(y) + 0.5f) * fy - 0.5f;
  if (filter == ImageFilter::Nearest) {
    const int iy = std::clamp(static_cast<int>(std::floor(sy + 0.5f)), 0, sh - 1);
    for (int i = 0; i < count; ++i) {
      const int x = x0 + i;
      const int ix = std::clamp(static_cast<int>(std::floor((static_cast<float>(x) + 0.5f) * fx - 0.5f + 0.5f)), 0, sw - 1);
      out[i] = src[static_cast<std::size_t>(iy) * static_cast<std::size_t>(sw) + static_cast<std::size_t>(ix)];
    }
    return;
  }
  const int y0 = std::clamp(static_cast<int>(std::floor(sy)), 0, sh - 1);
  const int y1 = std::min(y0 + 1, sh - 1);
  const std::uint32_t wy = sy < 0 ? 0 : static_cast<std::uint32_t>(std::clamp(sy - std::floor(sy), 0.f, 1.f) * 256.f);
  const std::uint32_t* r0 = &src[static_cast<std::size_t>(y0) * static_cast<std::size_t>(sw)];
  const std::uint32_t* r1 = &src[static_cast<std::size_t>(y1) * static_cast<std::size_t>(sw)];
  for (int i = 0; i < count; ++i) {
    const float sx = (static_cast<float>(x0 + i) + 0.5f) * fx - 0.5f;
    const int tx0 = std::clamp(static_cast<int>(std::floor(sx)), 0, sw - 1);
    const int tx1 = std::min(tx0 + 1, sw - 1);
    const std::uint32_t wx = sx < 0 ? 0u : static_cast<std::uint32_t>(std::clamp(sx - std::floor(sx), 0.f, 1.f) * 256.f);
    const std::uint32_t top = lerp_px(r0[tx0], r0[tx1], wx);
    const std::uint32_t bottom = lerp_px(r1[tx0], r1[tx1], wx);
    out[i] = lerp_px(top, bottom, wy);
  }
}

std::vector<std::uint32_t> premultiplied(const ImageHandle& image) {
  const auto& rgba = image.rgba();
  std::vector<std::uint32_t> src(static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(image.height()));
  for (std::size_t i = 0; i < src.size(); ++i) src[i] = premul_at(rgba, i);
  return src;
}

}  // namespace

Surface scale_image(const ImageHandle& image, int width, int height, ImageFilter filter) {
  Surface out(width, height);
  const int sw = image.width(), sh = image.height();
  if (sw <= 0 || sh <= 0 || width <= 0 || height <= 0) return out;
  const std::vector<std::uint32_t> src = premultiplied(image);
  for (int y = 0; y < height; ++y)
    scale_row(src.data(), sw, sh, width, height, filter, y, 0, width,
              &out.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width)]);
  return out;
}

const PictureCache::Picture* PictureCache::svg(const SvgHandle& svg, int width, int height, std::uint64_t frame) {
  const std::uint64_t key = picture_key(svg.id(), width, height, 1);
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

// Pictures are made whole at their device size; larger ones than this are not drawn.
constexpr long long max_picture_pixels = 8192LL * 8192LL;

bool too_large(const IRect& box) {
  return static_cast<long long>(box.width()) * static_cast<long long>(box.height()) > max_picture_pixels;
}

std::uint32_t alpha8(float opacity) {
  if (!(opacity > 0)) return 0;  // NaN too: a cast of it would be undefined
  return static_cast<std::uint32_t>(std::min(opacity, 1.f) * 255.f + 0.5f);
}

}  // namespace

// Stretched row by row as drawn, for the visible part only: a backdrop stretched over the whole
// window would otherwise keep a window-sized copy, and its first frame would pay for making it.
void draw_image(DrawContext& cx, const DrawImage& img, PictureCache& pictures) {
  const IRect box = snap(img.bounds, cx.scale);
  const std::uint32_t alpha = alpha8(img.opacity);
  if (box.empty() || alpha == 0 || box.intersect(cx.clip).empty() || too_large(box)) return;
  const PictureCache::Source* src = pictures.image(img.image, cx.frame);
  if (!src) return;
  const IRect vis = box.intersect(cx.limit);
  if (vis.empty()) return;
  cx.mark(vis);
  std::vector<std::uint32_t>& row = pictures.row(vis.width());
  for (int y = vis.y0; y < vis.y1; ++y) {
    scale_row(src->pixels.data(), img.image.width(), img.image.height(), box.width(), box.height(), img.filter,
              y - box.y0, vis.x0 - box.x0, vis.width(), row.data());
    std::uint32_t* d = &cx.target.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(cx.target.width) +
                                         static_cast<std::size_t>(vis.x0)];
    if (alpha == 255 && src->opaque) std::memcpy(d, row.data(), static_cast<std::size_t>(vis.width()) * sizeof(std::uint32_t));
    else blend_row(d, row.data(), vis.width(), alpha);
  }
}

void draw_svg(DrawContext& cx, const DrawSvg& svg, PictureCache& pictures) {
  const IRect box = snap(svg.bounds, cx.scale);
  const std::uint32_t alpha = alpha8(svg.opacity);
  if (box.empty() || alpha == 0 || box.intersect(cx.clip).empty() || too_large(box)) return;
  const PictureCache::Picture* p = pictures.svg(svg.svg, box.width(), box.height(), cx.frame);
  if (!p) return;
  std::optional<std::uint32_t> tint;
  if (svg.tint) tint = to_premul(*svg.tint, svg.opacity);
  blit(cx, *p, box, alpha, tint);
}

}  // namespace gui
