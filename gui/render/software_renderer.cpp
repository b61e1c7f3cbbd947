// Replays a display list: keeps the clip stack (device rectangles, edges rounded like quads'),
// layers (an offscreen buffer over the current clip when the opacity is below 1) and the caches.
#include "render/software_renderer.hpp"

#include <algorithm>
#include <cmath>

#include "render/coverage_sinks.hpp"
#include "render/draw.hpp"

namespace gui {

namespace {
constexpr std::uint64_t keep_frames = 240;  // caches drop what this many frames did not use
}  // namespace

struct SoftwareRenderer::Impl {
  const FontBook& fonts;
  Rasterizer raster;
  GlyphCache glyphs;
  TextCache texts;
  PictureCache pictures;
  std::uint64_t frame = keep_frames;
  std::vector<std::unique_ptr<Surface>> layer_pool;

  // Pooled layer buffers are all clear while unused; a layer clears what it drew after
  // compositing it, so neither pushing nor popping touches more than the layer's content.
  struct Layer {
    Surface* surface;  // null: drawn straight into the one below (opacity 1)
    IRect drawn;       // what was drawn into `surface`
    std::uint32_t alpha;
  };

  explicit Impl(const FontBook& f) : fonts(f) {}

  Surface* take_layer(int w, int h, std::size_t depth) {
    while (layer_pool.size() <= depth) layer_pool.push_back(std::make_unique<Surface>());
    Surface& s = *layer_pool[depth];
    if (s.width != w || s.height != h) s = Surface(w, h);
    return &s;
  }
};

SoftwareRenderer::SoftwareRenderer(const FontBook& fonts) : impl_(std::make_unique<Impl>(fonts)) {}
SoftwareRenderer::~SoftwareRenderer() = default;

void SoftwareRenderer::clear(Surface& target, Color background) {
  std::fill(target.pixels.begin(), target.pixels.end(), to_premul(background));
}

void SoftwareRenderer::clear(Surface& target, Color background, const IRect& area) {
  const IRect r = area.intersect({0, 0, target.width, target.height});
  if (r.empty() || target.pixels.size() != static_cast<std::size_t>(target.width) * static_cast<std::size_t>(target.height))
    return;
  const std::uint32_t px = to_premul(background);
  for (int y = r.y0; y < r.y1; ++y) {
    std::uint32_t* row = &target.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(target.width)];
    std::fill(row + r.x0, row + r.x1, px);
  }
}

void SoftwareRenderer::render(const DisplayList& list, Surface& target, float scale) {
  render(list, target, scale, IRect{0, 0, target.width, target.height});
}

void SoftwareRenderer::render(const DisplayList& list, Surface& target, float scale, const IRect& limit) {
  if (target.width <= 0 || target.height <= 0 ||
      target.pixels.size() != static_cast<std::size_t>(target.width) * static_cast<std::size_t>(target.height))
    return;
  if (!(scale > 0)) scale = 1;
  Impl& im = *impl_;
  ++im.frame;
  const IRect full{0, 0, target.width, target.height};
  const IRect written = limit.intersect(full);
  if (written.empty()) return;
  std::vector<IRect> clips{full};
  std::vector<Impl::Layer> layers{{&target, {}, 255}};
  std::size_t offscreen = 0;
  const auto owner = [&]() -> Impl::Layer& {
    for (auto it = layers.rbegin(); it != layers.rend(); ++it)
      if (it->surface) return *it;
    return layers.front();
  };
  const auto surface = [&]() -> Surface& { return *owner().surface; };
  const auto close_layer = [&]() {
    const Impl::Layer top = layers.back();
    layers.pop_back();
    if (!top.surface) return;
    --offscreen;
    Impl::Layer& below = owner();
    if (top.alpha > 0 && !top.drawn.empty()) {
      composite(*top.surface, *below.surface, top.drawn, top.alpha);
      below.drawn = below.drawn.unite(top.drawn);
    }
    for (int y = top.drawn.y0; y < top.drawn.y1; ++y) {
      std::uint32_t* row = &top.surface->pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(top.surface->width)];
      std::fill(row + top.drawn.x0, row + top.drawn.x1, 0u);
    }
  };

  for (const DrawCommand& cmd : list.commands) {
    DrawContext cx{surface(), clips.back(), clips.back().intersect(written), scale, im.raster, im.frame};
    std::visit(
        [&](const auto& c) {
          using T = std::decay_t<decltype(c)>;
          if constexpr (std::is_same_v<T, FillQuad>) {
            draw_quad(cx, c);
          } else if constexpr (std::is_same_v<T, DrawTextRun>) {
            draw_text(cx, c, im.fonts.impl(), im.texts, im.glyphs);
          } else if constexpr (std::is_same_v<T, DrawImage>) {
            draw_image(cx, c, im.pictures);
          } else if constexpr (std::is_same_v<T, DrawSvg>) {
            draw_svg(cx, c, im.pictures);
          } else if constexpr (std::is_same_v<T, PushClip>) {
            clips.push_back(snap(c.bounds, scale).intersect(clips.back()));
          } else if constexpr (std::is_same_v<T, PopClip>) {
            if (clips.size() > 1) clips.pop_back();
          } else if constexpr (std::is_same_v<T, PushLayer>) {
            const float op = c.opacity > 0 ? std::min(c.opacity, 1.f) : 0.f;  // NaN counts as 0
            const std::uint32_t alpha = static_cast<std::uint32_t>(op * 255.f + 0.5f);
            if (alpha >= 255) {
              layers.push_back({nullptr, {}, 255});
              return;
            }
            layers.push_back({im.take_layer(target.width, target.height, offscreen++), {}, alpha});
          } else if constexpr (std::is_same_v<T, PopLayer>) {
            if (layers.size() > 1) close_layer();
          }
        },
        cmd);
    owner().drawn = owner().drawn.unite(cx.touched);
  }
  // Layers left open are composited as if closed.
  while (layers.size() > 1) close_layer();

  if (im.frame % 64 == 0) {
    const std::uint64_t older = im.frame - keep_frames;
    im.glyphs.evict(older);
    im.texts.evict(older);
    im.pictures.evict(older);
  }
}

}  // namespace gui
