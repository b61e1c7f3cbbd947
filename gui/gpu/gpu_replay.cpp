// Replays a display list on the device: commands become vertices of one format, drawn in
// batches that break where the texture, sampler, scissor or target changes. The list is walked
// as the software renderer walks it (render/walk.hpp: clips, layers), and snapping, rounding of
// borders, glyph placement and picture sizes follow it step by step with its own helpers, so
// the two differ only in how coverage of curved edges is estimated and in blending's rounding.
// A frame's damaged rectangles are replayed one at a time, each as the base clip, so a frame
// costs about the pixels that changed (Direct3D on a software rasteriser pays per pixel).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>
#include <vector>

#include "gpu/gpu_state.hpp"
#include "render/damage.hpp"
#include "render/radii.hpp"
#include "render/walk.hpp"

namespace gui::gpu {

namespace {

void premul_floats(std::uint32_t p, float out[4]) {
  out[0] = static_cast<float>((p >> 16) & 0xFF) / 255.f;
  out[1] = static_cast<float>((p >> 8) & 0xFF) / 255.f;
  out[2] = static_cast<float>(p & 0xFF) / 255.f;
  out[3] = static_cast<float>(p >> 24) / 255.f;
}

// One frame's replay.
class Replay {
 public:
  Replay(GpuRenderer::Impl& g, float scale, std::string& error) : g_(g), scale_(scale), error_(error) {}

  // Fills `areas` (within the frame) with `background`, then renders `list` into each of them.
  bool run(const DisplayList& list, Color background, std::span<const IRect> areas);

  // The walk's sink (render/walk.hpp).
  template <class C>
  void draw(std::size_t, const C& c, const IRect& clip) {
    clip_ = clip;
    if constexpr (std::is_same_v<C, FillQuad>) draw_quad(c);
    else if constexpr (std::is_same_v<C, DrawTextRun>) draw_text(c);
    else if constexpr (std::is_same_v<C, DrawImage>) draw_image(c);
    else draw_svg(c);
  }
  void push_layer(std::uint32_t alpha);
  void pop_layer(std::uint32_t alpha);
  void enter(const IRect&, std::span<const std::uint32_t>) {}
  bool ok() const { return ok_; }

 private:
  struct State {
    ID3D11ShaderResourceView* picture = nullptr;
    ID3D11SamplerState* sampler = nullptr;
    IRect scissor;
    bool operator==(const State&) const = default;
  };

  void use(const State& s) {
    if (s == state_) return;
    flush();
    state_ = s;
    ID3D11ShaderResourceView* views[] = {g_.atlas_view.get(), s.picture};
    g_.context->PSSetShaderResources(0, 2, views);
    ID3D11SamplerState* samplers[] = {s.sampler ? s.sampler : g_.nearest.get(), g_.nearest.get()};
    g_.context->PSSetSamplers(0, 2, samplers);
    const D3D11_RECT r{s.scissor.x0, s.scissor.y0, s.scissor.x1, s.scissor.y1};
    g_.context->RSSetScissorRects(1, &r);
  }

  void bind_target(ID3D11RenderTargetView* view) {
    flush();
    ID3D11ShaderResourceView* none[2] = {nullptr, nullptr};
    g_.context->PSSetShaderResources(0, 2, none);
    state_ = {};
    state_.scissor = {-1, -1, -1, -1};  // forces the next use() to bind everything
    g_.context->OMSetRenderTargets(1, &view, nullptr);
  }

  // A quad covering `r` (device px), texture coordinates running u0..u1, v0..v1 across it.
  void quad(const IRect& r, float u0, float v0, float u1, float v1, const Vertex& proto) {
    Vertex c[4];
    const float xs[2] = {static_cast<float>(r.x0), static_cast<float>(r.x1)};
    const float ys[2] = {static_cast<float>(r.y0), static_cast<float>(r.y1)};
    const float us[2] = {u0, u1}, vs[2] = {v0, v1};
    for (int i = 0; i < 4; ++i) {
      c[i] = proto;
      c[i].x = xs[i & 1];
      c[i].y = ys[i >> 1];
      c[i].u = us[i & 1];
      c[i].v = vs[i >> 1];
    }
    for (int i : {0, 1, 2, 2, 1, 3}) pending_.push_back(c[i]);
  }

  bool flush();
  // Writes `color` over `areas` of the bound target, blending nothing.
  void fill(std::span<const IRect> areas, const float color[4], const IRect& scissor);
  // The same through ClearRenderTargetView when `areas` is the whole target.
  void clear(ID3D11RenderTargetView* view, std::span<const IRect> areas, const float color[4], const IRect& scissor);
  bool replay(const DisplayList& list, const IRect& base);
  void draw_quad(const FillQuad& q);
  void draw_text(const DrawTextRun& t);
  // One glyph from the atlas (put there first when missing), in the colour of `v`.
  void draw_glyph(const PlacedGlyph& glyph, const Vertex& v);
  void draw_image(const DrawImage& img);
  void draw_svg(const DrawSvg& svg);
  // The texture cached under `key`, now used, or null.
  const CachedTexture* cached(std::uint64_t key);
  // A texture of the premultiplied pixels cached under `key`; null on a device error.
  const CachedTexture* texture(std::uint64_t key, int width, int height, const std::uint32_t* premul);

  GpuRenderer::Impl& g_;
  float scale_;
  std::string& error_;
  bool ok_ = true;
  State state_;
  std::vector<Vertex> pending_;
  IRect base_;                          // the damaged area being replayed
  IRect clip_;                          // the command's clip, within base_
  std::vector<RenderTarget*> targets_;  // the frame, then the open layers' targets
};

bool Replay::flush() {
  if (pending_.empty() || !ok_) {
    pending_.clear();
    return ok_;
  }
  if (pending_.size() > g_.vertex_capacity) {
    std::size_t capacity = std::max<std::size_t>(g_.vertex_capacity, 6 * 1024);
    while (capacity < pending_.size()) capacity *= 2;
    D3D11_BUFFER_DESC bd{};
    bd.ByteWidth = static_cast<UINT>(capacity * sizeof(Vertex));
    bd.Usage = D3D11_USAGE_DYNAMIC;
    bd.BindFlags = D3D11_BIND_VERTEX_BUFFER;
    bd.CPUAccessFlags = D3D11_CPU_ACCESS_WRITE;
    const HRESULT hr = g_.device->CreateBuffer(&bd, nullptr, g_.vertices.out());
    if (FAILED(hr)) {
      error_ = "CreateBuffer (vertices): " + hresult_text(hr);
      return ok_ = false;
    }
    g_.vertex_capacity = capacity;
    const UINT stride = sizeof(Vertex), offset = 0;
    ID3D11Buffer* b = g_.vertices.get();
    g_.context->IASetVertexBuffers(0, 1, &b, &stride, &offset);
  }
  D3D11_MAPPED_SUBRESOURCE m{};
  const HRESULT hr = g_.context->Map(g_.vertices.get(), 0, D3D11_MAP_WRITE_DISCARD, 0, &m);
  if (FAILED(hr)) {
    error_ = "Map (vertices): " + hresult_text(hr);
    return ok_ = false;
  }
  std::memcpy(m.pData, pending_.data(), pending_.size() * sizeof(Vertex));
  g_.context->Unmap(g_.vertices.get(), 0);
  g_.context->Draw(static_cast<UINT>(pending_.size()), 0);
  pending_.clear();
  return true;
}

void Replay::draw_quad(const FillQuad& q) {
  const IRect box = snap(q.bounds, scale_);
  const IRect visible = box.intersect(clip_);
  if (box.empty() || visible.empty()) return;
  const std::uint32_t fill = to_premul(q.fill), border = to_premul(q.border_color);
  const bool has_border = q.border_width > 0 && (border >> 24) != 0;
  if ((fill >> 24) == 0 && !has_border) return;
  std::array<float, 4> radii = q.radii;
  for (float& v : radii) v *= scale_;
  fit_radii(static_cast<float>(box.width()), static_cast<float>(box.height()), radii);
  Vertex v{};
  premul_floats(fill, v.color);
  premul_floats(border, v.color2);
  v.box[0] = static_cast<float>(box.x0);
  v.box[1] = static_cast<float>(box.y0);
  v.box[2] = static_cast<float>(box.x1);
  v.box[3] = static_cast<float>(box.y1);
  std::copy(radii.begin(), radii.end(), v.radii);
  // Whole device pixels, rounded down: a 1 px border stays 1 px at 150 %.
  v.params[0] = has_border ? std::max(1.f, std::floor(q.border_width * scale_ + 1e-3f)) : 0.f;
  v.params[1] = kQuad;
  use({nullptr, nullptr, clip_});
  quad(visible, 0, 0, 0, 0, v);
}

void Replay::draw_text(const DrawTextRun& t) {
  const std::uint32_t color = to_premul(t.color);
  if ((color >> 24) == 0 || t.text.empty() || clip_.empty()) return;
  Vertex v{};
  premul_floats(color, v.color);
  v.params[1] = kGlyph;
  use({nullptr, nullptr, clip_});
  for_each_glyph(t, scale_, clip_, g_.fonts.impl(), g_.caches.texts, g_.caches.glyphs, g_.caches.frame,
                 [&](const PlacedGlyph& pg) { draw_glyph(pg, v); });
}

void Replay::draw_glyph(const PlacedGlyph& pg, const Vertex& v) {
  if (!ok_) return;
  const Glyph& glyph = pg.bitmap;
  const AtlasSlot* slot = g_.atlas.find(pg.key);
  AtlasSlot placed;
  if (!slot) {
    auto p = g_.atlas.place(pg.key, glyph.width, glyph.height);
    if (!p) {
      // Full: draw what uses the atlas now, then start it again.
      if (!flush()) return;
      g_.atlas.clear();
      p = g_.atlas.place(pg.key, glyph.width, glyph.height);
      if (!p) return;  // larger than the whole atlas
    }
    placed = *p;
    const D3D11_BOX dst{static_cast<UINT>(placed.x), static_cast<UINT>(placed.y), 0,
                        static_cast<UINT>(placed.x + glyph.width), static_cast<UINT>(placed.y + glyph.height), 1};
    g_.context->UpdateSubresource(g_.atlas_texture.get(), 0, &dst, glyph.coverage.data(),
                                  static_cast<UINT>(glyph.width), 0);
    slot = &placed;
  }
  const float n = static_cast<float>(g_.atlas.size());
  quad(pg.box, static_cast<float>(slot->x) / n, static_cast<float>(slot->y) / n,
       static_cast<float>(slot->x + glyph.width) / n, static_cast<float>(slot->y + glyph.height) / n, v);
}

const CachedTexture* Replay::cached(std::uint64_t key) {
  const auto it = g_.textures.find(key);
  if (it == g_.textures.end()) return nullptr;
  it->second.used = g_.caches.frame;
  return &it->second;
}

const CachedTexture* Replay::texture(std::uint64_t key, int width, int height, const std::uint32_t* premul) {
  D3D11_TEXTURE2D_DESC td{};
  td.Width = static_cast<UINT>(width);
  td.Height = static_cast<UINT>(height);
  td.MipLevels = td.ArraySize = 1;
  td.Format = DXGI_FORMAT_B8G8R8A8_UNORM;  // 0xAARRGGBB in memory order
  td.SampleDesc.Count = 1;
  td.Usage = D3D11_USAGE_IMMUTABLE;
  td.BindFlags = D3D11_BIND_SHADER_RESOURCE;
  const D3D11_SUBRESOURCE_DATA data{premul, static_cast<UINT>(width) * 4, 0};
  CachedTexture t;
  HRESULT hr = g_.device->CreateTexture2D(&td, &data, t.texture.out());
  if (SUCCEEDED(hr)) hr = g_.device->CreateShaderResourceView(t.texture.get(), nullptr, t.view.out());
  if (FAILED(hr)) {
    error_ = "CreateTexture2D (picture): " + hresult_text(hr);
    ok_ = false;
    return nullptr;
  }
  t.width = width;
  t.height = height;
  t.used = g_.caches.frame;
  return &g_.textures.emplace(key, std::move(t)).first->second;
}

void Replay::draw_image(const DrawImage& img) {
  const IRect box = snap(img.bounds, scale_);
  const std::uint32_t alpha = alpha_of(img.opacity);
  if (box.empty() || alpha == 0 || box.intersect(clip_).empty() || !img.image.valid() || too_large(box)) return;
  // The picture at its own size, premultiplied as the software renderer does, sampled by the device.
  const std::uint64_t key = picture_key(img.image.id(), img.image.width(), img.image.height(), PictureKind::Image);
  const CachedTexture* t = cached(key);
  if (!t) t = texture(key, img.image.width(), img.image.height(), premultiplied(img.image).data());
  if (!t) return;
  Vertex v{};
  v.params[1] = kSampled;
  v.params[2] = static_cast<float>(alpha) / 255.f;
  use({t->view.get(), img.filter == ImageFilter::Linear ? g_.linear.get() : g_.nearest.get(), clip_});
  quad(box, 0, 0, 1, 1, v);
}

// Rasterised at its device size once (the software renderer's picture), then drawn from the texture.
void Replay::draw_svg(const DrawSvg& svg) {
  const IRect box = snap(svg.bounds, scale_);
  const std::uint32_t alpha = alpha_of(svg.opacity);
  if (box.empty() || alpha == 0 || box.intersect(clip_).empty() || too_large(box)) return;
  const std::uint64_t key = picture_key(svg.svg.id(), box.width(), box.height(), PictureKind::Svg);
  const CachedTexture* t = cached(key);
  if (!t) {
    const PictureCache::Picture* p = g_.caches.pictures.svg(svg.svg, box.width(), box.height(), g_.caches.frame);
    if (!p) return;
    t = texture(key, p->pixels.width, p->pixels.height, p->pixels.pixels.data());
    if (!t) return;
  }
  Vertex v{};
  if (svg.tint) premul_floats(to_premul(*svg.tint, svg.opacity), v.color);
  v.params[1] = svg.tint ? kTinted : kPicture;
  v.params[2] = static_cast<float>(alpha) / 255.f;
  use({t->view.get(), nullptr, clip_});
  quad(box, 0, 0, 1, 1, v);
}

void Replay::fill(std::span<const IRect> areas, const float color[4], const IRect& scissor) {
  flush();
  g_.context->OMSetBlendState(g_.replace.get(), nullptr, 0xFFFFFFFF);
  use({nullptr, nullptr, scissor});
  for (const IRect& r : areas) {
    // A rounded quad without radii or border covers every pixel of its box fully.
    Vertex v{};
    std::copy(color, color + 4, v.color);
    v.box[0] = static_cast<float>(r.x0);
    v.box[1] = static_cast<float>(r.y0);
    v.box[2] = static_cast<float>(r.x1);
    v.box[3] = static_cast<float>(r.y1);
    v.params[1] = kQuad;
    quad(r, 0, 0, 0, 0, v);
  }
  flush();
  g_.context->OMSetBlendState(g_.blend.get(), nullptr, 0xFFFFFFFF);
}

void Replay::clear(ID3D11RenderTargetView* view, std::span<const IRect> areas, const float color[4],
                   const IRect& scissor) {
  const IRect full{0, 0, g_.width, g_.height};
  if (areas.size() == 1 && areas.front() == full) g_.context->ClearRenderTargetView(view, color);
  else fill(areas, color, scissor);
}

bool Replay::run(const DisplayList& list, Color background, std::span<const IRect> areas) {
  ID3D11DeviceContext* cx = g_.context.get();
  D3D11_MAPPED_SUBRESOURCE m{};
  if (FAILED(cx->Map(g_.constants.get(), 0, D3D11_MAP_WRITE_DISCARD, 0, &m))) {
    error_ = "Map (constants) failed";
    return false;
  }
  const float size[4] = {static_cast<float>(g_.width), static_cast<float>(g_.height), 0, 0};
  std::memcpy(m.pData, size, sizeof size);
  cx->Unmap(g_.constants.get(), 0);

  const D3D11_VIEWPORT vp{0, 0, static_cast<float>(g_.width), static_cast<float>(g_.height), 0, 1};
  cx->RSSetViewports(1, &vp);
  cx->RSSetState(g_.rasterizer.get());
  cx->OMSetBlendState(g_.blend.get(), nullptr, 0xFFFFFFFF);
  cx->IASetInputLayout(g_.layout.get());
  cx->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
  if (g_.vertices) {
    const UINT stride = sizeof(Vertex), offset = 0;
    ID3D11Buffer* b = g_.vertices.get();
    cx->IASetVertexBuffers(0, 1, &b, &stride, &offset);
  }
  ID3D11Buffer* cb = g_.constants.get();
  cx->VSSetConstantBuffers(0, 1, &cb);
  cx->VSSetShader(g_.vertex_shader.get(), nullptr, 0);
  cx->PSSetShader(g_.pixel_shader.get(), nullptr, 0);

  float clear_color[4];
  premul_floats(to_premul(background), clear_color);
  bind_target(g_.frame.view.get());
  clear(g_.frame.view.get(), areas, clear_color, {0, 0, g_.width, g_.height});
  for (const IRect& area : areas)
    if (!replay(list, area)) return false;
  if (!flush()) return false;
  bind_target(g_.frame.view.get());
  return ok_;
}

// The list once, everything clipped to `base`: nothing outside it is written.
bool Replay::replay(const DisplayList& list, const IRect& base) {
  base_ = base;
  targets_.assign(1, &g_.frame);
  return walk(list, scale_, base, *this);
}

void Replay::push_layer(std::uint32_t) {
  RenderTarget* t = g_.layer(targets_.size() - 1, error_);
  if (!t) {
    ok_ = false;
    return;
  }
  targets_.push_back(t);
  const float zero[4] = {0, 0, 0, 0};
  bind_target(t->view.get());
  clear(t->view.get(), std::span<const IRect>(&base_, 1), zero, base_);
}

void Replay::pop_layer(std::uint32_t alpha) {
  const RenderTarget* top = targets_.back();
  targets_.pop_back();
  bind_target(targets_.back()->view.get());
  if (alpha == 0) return;
  Vertex v{};
  v.params[1] = kPicture;
  v.params[2] = static_cast<float>(alpha) / 255.f;
  use({top->shader_view.get(), nullptr, base_});
  const float w = static_cast<float>(g_.width), h = static_cast<float>(g_.height);
  quad(base_, static_cast<float>(base_.x0) / w, static_cast<float>(base_.y0) / h, static_cast<float>(base_.x1) / w,
       static_cast<float>(base_.y1) / h, v);
}

}  // namespace

bool GpuRenderer::render(const DisplayList& list, int width, int height, float scale, Color background,
                         std::span<const IRect> damage, std::string& error) {
  Impl& g = *impl_;
  if (!g.check_device(error)) return false;
  if (width <= 0 || height <= 0) return true;
  if (!(scale > 0)) scale = 1;
  if (!g.size_frame(width, height, error)) return false;
  const IRect full{0, 0, width, height};
  std::vector<IRect> areas;
  if (g.frame_complete && !damage.empty()) {
    for (const IRect& r : damage) {
      const IRect c = r.intersect(full);
      if (!c.empty()) areas.push_back(c);
    }
    if (areas.empty()) return true;
  } else {
    areas.push_back(full);
  }
  g.frame_complete = false;
  g.unpresented.insert(g.unpresented.end(), areas.begin(), areas.end());
  // Frames rendered and never presented (tests, benchmarks) keep it small.
  if (g.unpresented.size() > 2 * kMaxDamageRects) g.unpresented = merge_damage(std::move(g.unpresented));
  ++g.caches.frame;
  Replay replay(g, scale, error);
  if (!replay.run(list, background, areas)) return false;
  g.frame_complete = true;
  if (const auto before = g.caches.sweep())
    std::erase_if(g.textures, [&](const auto& kv) { return kv.second.used < *before; });
  return g.check_device(error);
}

}  // namespace gui::gpu
