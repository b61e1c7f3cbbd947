#pragma once
// The renderer's Direct3D objects and caches, shared by its device and replay halves.
#include <d3d11.h>
#include <dxgi1_2.h>

#include <deque>
#include <unordered_map>
#include <vector>

#include "gpu/d3d_api.hpp"
#include "gpu/glyph_atlas.hpp"
#include "gpu/gpu_renderer.hpp"
#include "gpu/shaders.hpp"
#include "render/draw.hpp"
#include "win32_floor/com_ref.hpp"

namespace gui::gpu {

using win32_floor::ComRef;

struct RenderTarget {
  ComRef<ID3D11Texture2D> texture;
  ComRef<ID3D11RenderTargetView> view;
  ComRef<ID3D11ShaderResourceView> shader_view;
};

struct CachedTexture {
  ComRef<ID3D11Texture2D> texture;
  ComRef<ID3D11ShaderResourceView> view;
  int width = 0, height = 0;
  std::uint64_t used = 0;
};

struct GpuRenderer::Impl {
  explicit Impl(const FontBook& f) : fonts(f) {}

  const FontBook& fonts;
  D3dApi api;
  ComRef<ID3D11Device> device;
  ComRef<ID3D11DeviceContext> context;
  D3D_FEATURE_LEVEL level{};
  AdapterInfo adapter;

  ComRef<ID3D11VertexShader> vertex_shader;
  ComRef<ID3D11PixelShader> pixel_shader;
  ComRef<ID3D11InputLayout> layout;
  ComRef<ID3D11Buffer> constants;
  ComRef<ID3D11BlendState> blend;
  ComRef<ID3D11BlendState> replace;  // writes the source as it is: clears part of a target
  ComRef<ID3D11RasterizerState> rasterizer;
  ComRef<ID3D11SamplerState> linear, nearest;
  ComRef<ID3D11Buffer> vertices;
  std::size_t vertex_capacity = 0;

  int width = 0, height = 0;
  RenderTarget frame;
  std::deque<RenderTarget> layers;  // deque: pointers to them stay valid while more are made
  ComRef<ID3D11Texture2D> staging;
  bool frame_complete = false;  // the last render finished: its pixels may be kept

  static constexpr int kAtlasSize = 2048;
  ComRef<ID3D11Texture2D> atlas_texture;
  ComRef<ID3D11ShaderResourceView> atlas_view;
  GlyphAtlas atlas{kAtlasSize};
  RenderCaches caches;
  std::unordered_map<std::uint64_t, CachedTexture> textures;  // aged by caches.frame

  // The swap chain's buffers take turns: the one filled for a present last showed the frame of
  // kChainBuffers presents before, so it gets what changed since then and keeps the rest.
  static constexpr int kChainBuffers = 2;
  ComRef<IDXGISwapChain1> swap_chain;
  HWND hwnd = nullptr;
  int chain_width = 0, chain_height = 0;
  int buffers_filled = 0;                     // buffers holding a whole frame, up to kChainBuffers
  std::deque<std::vector<IRect>> presented;   // the changes of the last kChainBuffers - 1 presents
  std::vector<IRect> unpresented;             // rendered since the last present
  PresentStats present_stats;
  bool lost = false;

  // Makes the frame and its staging copy width x height; false on a device error.
  bool size_frame(int w, int h, std::string& error);
  RenderTarget* layer(std::size_t depth, std::string& error);
  bool check_device(std::string& error);
};

bool make_target(ID3D11Device* device, int width, int height, RenderTarget& out, std::string& error);

}  // namespace gui::gpu
