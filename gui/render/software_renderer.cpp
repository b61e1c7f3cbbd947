// Replays a display list along the shared walk (render/walk.hpp): layers below full opacity are
// drawn into offscreen buffers and composited when they close; the caches live between frames.
#include "render/software_renderer.hpp"

#include <algorithm>
#include <cmath>

#include "render/coverage_sinks.hpp"
#include "render/draw.hpp"
#include "render/walk.hpp"

namespace gui {

struct SoftwareRenderer::Impl {
  const FontBook& fonts;
  Rasterizer raster;
  RenderCaches caches;
  std::vector<std::unique_ptr<Surface>> layer_pool;

  explicit Impl(const FontBook& f) : fonts(f) {}

  Surface* take_layer(int w, int h, std::size_t depth) {
    while (layer_pool.size() <= depth) layer_pool.push_back(std::make_unique<Surface>());
    Surface& s = *layer_pool[depth];
    if (s.width != w || s.height != h) s = Surface(w, h);
    return &s;
  }
};

namespace {

// The walk's sink: draws into the target or the innermost layer's buffer. Pooled layer buffers
// are all clear while unused; a layer clears what it drew after compositing it, so neither
// pushing nor popping touches more than the layer's content.
class SoftwareSink {
 public:
  SoftwareSink(SoftwareRenderer::Impl& im, Surface& target, float scale, const IRect& written)
      : im_(im), scale_(scale), written_(written), layers_{{&target, {}, 255}} {}

  template <class C>
  void draw(std::size_t, const C& c, const IRect& clip) {
    Layer& top = layers_.back();
    DrawContext cx{*top.surface, clip, clip.intersect(written_), scale_, im_.raster, im_.caches.frame};
    if constexpr (std::is_same_v<C, FillQuad>) draw_quad(cx, c);
    else if constexpr (std::is_same_v<C, DrawTextRun>) draw_text(cx, c, im_.fonts.impl(), im_.caches.texts, im_.caches.glyphs);
    else if constexpr (std::is_same_v<C, DrawImage>) draw_image(cx, c, im_.caches.pictures);
    else draw_svg(cx, c, im_.caches.pictures);
    top.drawn = top.drawn.unite(cx.touched);
  }

  void push_layer(std::uint32_t alpha) {
    const Surface& target = *layers_.front().surface;
    layers_.push_back({im_.take_layer(target.width, target.height, layers_.size() - 1), {}, alpha});
  }

  void pop_layer(std::uint32_t) {
    const Layer top = layers_.back();
    layers_.pop_back();
    Layer& below = layers_.back();
    if (top.alpha > 0 && !top.drawn.empty()) {
      composite(*top.surface, *below.surface, top.drawn, top.alpha);
      below.drawn = below.drawn.unite(top.drawn);
    }
    for (int y = top.drawn.y0; y < top.drawn.y1; ++y) {
      std::uint32_t* row = &top.surface->pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(top.surface->width)];
      std::fill(row + top.drawn.x0, row + top.drawn.x1, 0u);
    }
  }

  void enter(const IRect&, std::span<const std::uint32_t>) {}
  bool ok() const { return true; }

 private:
  struct Layer {
    Surface* surface;
    IRect drawn;  // what was drawn into `surface`
    std::uint32_t alpha;
  };

  SoftwareRenderer::Impl& im_;
  float scale_;
  IRect written_;
  std::vector<Layer> layers_;  // the target first, then the layers' buffers
};

}  // namespace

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
  ++im.caches.frame;
  const IRect full{0, 0, target.width, target.height};
  const IRect written = limit.intersect(full);
  if (written.empty()) return;
  SoftwareSink sink(im, target, scale, written);
  walk(list, scale, full, sink);
  im.caches.sweep();
}

}  // namespace gui
