// The renderer's device side: making the device and its fixed state, the frame and layer
// targets, reading a frame back, and the window's flip-model swap chain.
#include <algorithm>
#include <cstring>

#include "gpu/gpu_state.hpp"
#include "render/damage.hpp"
#include "unicode/utf.hpp"

namespace gui::gpu {

namespace {

// True on failure, after writing "what: <system text>" into error, so calls chain with || and stop
// at the first one that fails.
bool failed(HRESULT hr, const char* what, std::string& error) {
  if (SUCCEEDED(hr)) return false;
  error = std::string(what) + ": " + hresult_text(hr);
  return true;
}

// A feature level keeps its major number in bits 12 to 15 and its minor in bits 8 to 11:
// D3D_FEATURE_LEVEL_11_0 is 0xb000, which gives "11.0".
std::string level_name(D3D_FEATURE_LEVEL level) {
  const unsigned v = static_cast<unsigned>(level);
  return std::to_string(v >> 12) + "." + std::to_string((v >> 8) & 0xF);
}

// Builds everything that does not depend on the frame size: shaders and input layout, the constant
// buffer, two blend states, the rasterizer, two samplers and the atlas texture. Each object goes
// straight into g, so after a failure the ones made earlier are still held by g.
bool make_fixed_state(GpuRenderer::Impl& g, std::string& error) {
  auto code = compile_shaders(g.api);
  if (!code) {
    error = code.error();
    return false;
  }
  ID3D11Device* d = g.device.get();
  if (failed(d->CreateVertexShader(code->vertex.data(), code->vertex.size(), nullptr, g.vertex_shader.out()),
             "CreateVertexShader", error) ||
      failed(d->CreatePixelShader(code->pixel.data(), code->pixel.size(), nullptr, g.pixel_shader.out()),
             "CreatePixelShader", error))
    return false;
  // The input layout is checked against the vertex shader's bytecode, so it needs the compiled
  // code and must come after it.
  UINT count = 0;
  const D3D11_INPUT_ELEMENT_DESC* elements = vertex_layout(count);
  if (failed(d->CreateInputLayout(elements, count, code->vertex.data(), code->vertex.size(), g.layout.out()),
             "CreateInputLayout", error))
    return false;

  D3D11_BUFFER_DESC cb{};
  // Sixteen bytes is the smallest constant buffer Direct3D accepts (sizes go in multiples of 16);
  // dynamic with CPU write so the CPU can map and rewrite it.
  cb.ByteWidth = 16;
  cb.Usage = D3D11_USAGE_DYNAMIC;
  cb.BindFlags = D3D11_BIND_CONSTANT_BUFFER;
  cb.CPUAccessFlags = D3D11_CPU_ACCESS_WRITE;
  if (failed(d->CreateBuffer(&cb, nullptr, g.constants.out()), "CreateBuffer (constants)", error)) return false;

  // Premultiplied source over destination.
  D3D11_BLEND_DESC bd{};
  auto& rt = bd.RenderTarget[0];
  rt.BlendEnable = TRUE;
  // Source times one plus destination times (1 - source alpha), for colour and alpha alike; this
  // is "over" only because the shaders output premultiplied colour.
  rt.SrcBlend = rt.SrcBlendAlpha = D3D11_BLEND_ONE;
  rt.DestBlend = rt.DestBlendAlpha = D3D11_BLEND_INV_SRC_ALPHA;
  rt.BlendOp = rt.BlendOpAlpha = D3D11_BLEND_OP_ADD;
  rt.RenderTargetWriteMask = D3D11_COLOR_WRITE_ENABLE_ALL;
  if (failed(d->CreateBlendState(&bd, g.blend.out()), "CreateBlendState", error)) return false;
  // The same description with blending off gives the second state, which overwrites the target
  // instead of blending into it.
  rt.BlendEnable = FALSE;
  if (failed(d->CreateBlendState(&bd, g.replace.out()), "CreateBlendState (replace)", error)) return false;

  D3D11_RASTERIZER_DESC rd{};
  rd.FillMode = D3D11_FILL_SOLID;
  rd.CullMode = D3D11_CULL_NONE;
  // The scissor rectangle carries the clips; culling is off so a quad draws whichever way its
  // triangles wind.
  rd.ScissorEnable = TRUE;
  rd.DepthClipEnable = TRUE;
  if (failed(d->CreateRasterizerState(&rd, g.rasterizer.out()), "CreateRasterizerState", error)) return false;

  D3D11_SAMPLER_DESC sd{};
  // Clamping keeps samples at an edge from wrapping to the opposite side; MaxLOD leaves the mip
  // range unbounded.
  sd.AddressU = sd.AddressV = sd.AddressW = D3D11_TEXTURE_ADDRESS_CLAMP;
  sd.MaxLOD = D3D11_FLOAT32_MAX;
  sd.Filter = D3D11_FILTER_MIN_MAG_MIP_LINEAR;
  if (failed(d->CreateSamplerState(&sd, g.linear.out()), "CreateSamplerState", error)) return false;
  sd.Filter = D3D11_FILTER_MIN_MAG_MIP_POINT;
  if (failed(d->CreateSamplerState(&sd, g.nearest.out()), "CreateSamplerState", error)) return false;

  D3D11_TEXTURE2D_DESC td{};
  // One byte of coverage per texel, one mip level; default usage, so the CPU cannot map it.
  td.Width = td.Height = GpuRenderer::Impl::kAtlasSize;
  td.MipLevels = td.ArraySize = 1;
  td.Format = DXGI_FORMAT_R8_UNORM;
  td.SampleDesc.Count = 1;
  td.Usage = D3D11_USAGE_DEFAULT;
  td.BindFlags = D3D11_BIND_SHADER_RESOURCE;
  if (failed(d->CreateTexture2D(&td, nullptr, g.atlas_texture.out()), "CreateTexture2D (glyph atlas)", error) ||
      failed(d->CreateShaderResourceView(g.atlas_texture.get(), nullptr, g.atlas_view.out()),
             "CreateShaderResourceView (glyph atlas)", error))
    return false;
  return true;
}

}  // namespace

// A BGRA8 texture bound both as render target and as shader input, so a layer can be drawn into
// and then sampled to composite it. out is emptied first, so after a failure it holds only the
// objects made before the failing call.
bool make_target(ID3D11Device* device, int width, int height, RenderTarget& out, std::string& error) {
  D3D11_TEXTURE2D_DESC td{};
  td.Width = static_cast<UINT>(width);
  td.Height = static_cast<UINT>(height);
  td.MipLevels = td.ArraySize = 1;
  td.Format = DXGI_FORMAT_B8G8R8A8_UNORM;
  td.SampleDesc.Count = 1;
  td.Usage = D3D11_USAGE_DEFAULT;
  td.BindFlags = D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE;
  out = {};
  return !failed(device->CreateTexture2D(&td, nullptr, out.texture.out()), "CreateTexture2D (target)", error) &&
         !failed(device->CreateRenderTargetView(out.texture.get(), nullptr, out.view.out()), "CreateRenderTargetView",
                 error) &&
         !failed(device->CreateShaderResourceView(out.texture.get(), nullptr, out.shader_view.out()),
                 "CreateShaderResourceView (target)", error);
}

// Keeps the frame while it exists at the same size. Otherwise the layers and the staging texture,
// sized for the old frame, are dropped, frame_complete is cleared, and width and height read 0
// until the new target exists, so a failed resize leaves no stale size.
bool GpuRenderer::Impl::size_frame(int w, int h, std::string& error) {
  if (frame.texture && w == width && h == height) return true;
  layers.clear();
  staging.reset();
  frame_complete = false;
  width = height = 0;
  if (!make_target(device.get(), w, h, frame, error)) return false;
  width = w;
  height = h;
  return true;
}

// Layers are made on demand, one per depth, at the current frame size: depth 2 needs three
// targets. After a failure the ones already made stay. The returned pointer is good only until
// layers grows or size_frame clears it.
RenderTarget* GpuRenderer::Impl::layer(std::size_t depth, std::string& error) {
  while (layers.size() <= depth) {
    RenderTarget t;
    if (!make_target(device.get(), width, height, t, error)) return nullptr;
    layers.push_back(std::move(t));
  }
  return &layers[depth];
}

// Once lost is set, by a removal seen here, a failed present or lose_device, every later call
// fails without asking the device again; GetDeviceRemovedReason gives S_OK while the device works.
bool GpuRenderer::Impl::check_device(std::string& error) {
  if (lost) {
    error = "the Direct3D device was lost";
    return false;
  }
  const HRESULT reason = device->GetDeviceRemovedReason();
  if (reason != S_OK) {
    lost = true;
    error = "the Direct3D device was removed: " + hresult_text(reason);
    return false;
  }
  return true;
}

GpuRenderer::GpuRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
GpuRenderer::~GpuRenderer() = default;

Expected<std::unique_ptr<GpuRenderer>, std::string> GpuRenderer::create(const FontBook& fonts, GpuOptions options) {
  auto api = load_d3d_api();
  if (!api) return Unexpected<std::string>(api.error());
  auto g = std::make_unique<Impl>(fonts);
  g->api = api.value();
  // Checked after the API loads, so the forced failure still goes through loading the modules.
  if (options.refuse_device) return Unexpected<std::string>("D3D11CreateDevice: refused (a forced failure)");
  const D3D_FEATURE_LEVEL levels[] = {D3D_FEATURE_LEVEL_11_1, D3D_FEATURE_LEVEL_11_0, D3D_FEATURE_LEVEL_10_1,
                                      D3D_FEATURE_LEVEL_10_0};
  HRESULT hr = E_FAIL;
  // The first pass offers all four levels; the second passes levels + 1 with a count of 3,
  // dropping 11.1. Any result other than E_INVALIDARG ends the loop.
  for (int first = 0; first < 2; ++first) {
    // A runtime without 11.1 refuses a list naming it; ask again without it.
    hr = g->api.create_device(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, D3D11_CREATE_DEVICE_BGRA_SUPPORT,
                              levels + first, static_cast<UINT>(std::size(levels)) - static_cast<UINT>(first),
                              D3D11_SDK_VERSION, g->device.out(), &g->level, g->context.out());
    if (hr != E_INVALIDARG) break;
  }
  std::string error;
  if (failed(hr, "D3D11CreateDevice (hardware, feature level 10.0 or higher)", error))
    return Unexpected<std::string>(error);
  // Adapter details are optional: when any query here fails, the defaults stay and creation
  // carries on.
  if (auto dxgi = g->device.as<IDXGIDevice>()) {
    ComRef<IDXGIAdapter> adapter;
    DXGI_ADAPTER_DESC desc{};
    if (SUCCEEDED(dxgi->GetAdapter(adapter.out())) && SUCCEEDED(adapter->GetDesc(&desc))) {
      g->adapter.name = unicode::to_utf8(desc.Description);
      g->adapter.vendor = desc.VendorId;
      g->adapter.device = desc.DeviceId;
      DXGI_ADAPTER_DESC1 desc1{};
      if (auto adapter1 = adapter.as<IDXGIAdapter1>(); adapter1 && SUCCEEDED(adapter1->GetDesc1(&desc1)))
        g->adapter.software = (desc1.Flags & DXGI_ADAPTER_FLAG_SOFTWARE) != 0;
    }
  }
  if (!make_fixed_state(*g, error)) return Unexpected<std::string>(error);
  return std::unique_ptr<GpuRenderer>(new GpuRenderer(std::move(g)));
}

// For example "feature level 11.0, <name>", or just the level when the adapter gave no name.
std::string GpuRenderer::description() const {
  std::string text = "feature level " + level_name(impl_->level);
  if (!impl_->adapter.name.empty()) text += ", " + impl_->adapter.name;
  return text;
}

const AdapterInfo& GpuRenderer::adapter() const { return impl_->adapter; }

void GpuRenderer::lose_device() { impl_->lost = true; }

bool GpuRenderer::warm_up(std::string& error) {
  const Color ink = Color::rgb8(0x18, 0x22, 0x33);
  const std::vector<std::uint8_t> rgba{0, 0, 0, 255, 255, 255, 255, 128, 255, 255, 255, 128, 0, 0, 0, 255};
  const ImageHandle image = ImageHandle::from_rgba(2, 2, rgba);
  const DisplayList list{{FillQuad{{2, 2, 28, 20}, {4, 4, 4, 4}, ink, 1, Color::rgb8(0x2F, 0x72, 0xC2)},
                          PushClip{{0, 0, 24, 24}},
                          PushLayer{0.5f},
                          DrawImage{image, {4, 4, 8, 8}, 1, ImageFilter::Nearest},
                          DrawImage{image, {12, 4, 8, 8}, 0.5f, ImageFilter::Linear},
                          PopLayer{},
                          PopClip{}}};
  // Whole, then in part: a part is cleared through a blend state of its own.
  const IRect part{4, 4, 20, 20};
  // The second pass takes the damaged-rectangle path, so the driver compiles the states that path
  // uses as well; finish waits for all of it.
  return render(list, 32, 32, 1, Color::rgb8(255, 255, 255), error) &&
         render(list, 32, 32, 1, Color::rgb8(255, 255, 255), std::span<const IRect>(&part, 1), error) &&
         finish(error);
}

// Ends an event query after all queued work and spins with Sleep(0) while GetData returns S_FALSE.
// The device is checked again afterwards because it can be removed while the wait goes on.
bool GpuRenderer::finish(std::string& error) {
  Impl& g = *impl_;
  if (!g.check_device(error)) return false;
  D3D11_QUERY_DESC qd{D3D11_QUERY_EVENT, 0};
  ComRef<ID3D11Query> query;
  if (failed(g.device->CreateQuery(&qd, query.out()), "CreateQuery", error)) return false;
  g.context->End(query.get());
  BOOL done = FALSE;
  while (g.context->GetData(query.get(), &done, sizeof done, 0) == S_FALSE) Sleep(0);
  return g.check_device(error);
}

// Before any frame exists this gives an empty surface and true.
bool GpuRenderer::read_back(Surface& out, std::string& error) {
  Impl& g = *impl_;
  if (!g.check_device(error)) return false;
  if (!g.frame.texture) {
    out = Surface();
    return true;
  }
  // The staging texture copies the frame's description but is readable by the CPU; it is made once
  // per frame size, since size_frame drops it.
  if (!g.staging) {
    D3D11_TEXTURE2D_DESC td{};
    g.frame.texture->GetDesc(&td);
    td.Usage = D3D11_USAGE_STAGING;
    td.BindFlags = 0;
    td.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
    if (failed(g.device->CreateTexture2D(&td, nullptr, g.staging.out()), "CreateTexture2D (staging)", error))
      return false;
  }
  g.context->CopyResource(g.staging.get(), g.frame.texture.get());
  D3D11_MAPPED_SUBRESOURCE mapped{};
  if (failed(g.context->Map(g.staging.get(), 0, D3D11_MAP_READ, 0, &mapped), "Map (staging)", error)) return false;
  out = Surface(g.width, g.height);
  // Row by row, because the mapped RowPitch can be wider than width * 4 bytes.
  for (int y = 0; y < g.height; ++y)
    std::memcpy(&out.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(g.width)],
                static_cast<const char*>(mapped.pData) + static_cast<std::size_t>(y) * mapped.RowPitch,
                static_cast<std::size_t>(g.width) * 4);
  g.context->Unmap(g.staging.get(), 0);
  return true;
}

// The factory is reached through the device's own adapter, so the swap chain belongs to that
// adapter.
bool GpuRenderer::attach(void* window, std::string& error) {
  Impl& g = *impl_;
  const HWND hwnd = static_cast<HWND>(window);
  auto dxgi = g.device.as<IDXGIDevice>();
  ComRef<IDXGIAdapter> adapter;
  ComRef<IDXGIFactory2> factory;
  if (!dxgi) {
    error = "the device has no IDXGIDevice";
    return false;
  }
  if (failed(dxgi->GetAdapter(adapter.out()), "IDXGIDevice::GetAdapter", error) ||
      failed(adapter->GetParent(__uuidof(IDXGIFactory2), reinterpret_cast<void**>(factory.out())),
             "IDXGIAdapter::GetParent (IDXGIFactory2)", error))
    return false;
  RECT client{};
  GetClientRect(hwnd, &client);
  DXGI_SWAP_CHAIN_DESC1 desc{};
  // The chain starts at the client size, at least 1x1 for a minimised or empty client area;
  // present resizes it to the frame later.
  desc.Width = static_cast<UINT>(std::max<LONG>(1, client.right - client.left));
  desc.Height = static_cast<UINT>(std::max<LONG>(1, client.bottom - client.top));
  desc.Format = DXGI_FORMAT_B8G8R8A8_UNORM;
  desc.SampleDesc.Count = 1;
  desc.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
  desc.BufferCount = GpuRenderer::Impl::kChainBuffers;
  desc.Scaling = DXGI_SCALING_STRETCH;
  desc.SwapEffect = DXGI_SWAP_EFFECT_FLIP_SEQUENTIAL;
  desc.AlphaMode = DXGI_ALPHA_MODE_IGNORE;
  if (failed(factory->CreateSwapChainForHwnd(g.device.get(), hwnd, &desc, nullptr, nullptr, g.swap_chain.out()),
             "CreateSwapChainForHwnd (flip model)", error))
    return false;
  // Keeps DXGI from acting on Alt+Enter or watching the window's messages.
  factory->MakeWindowAssociation(hwnd, DXGI_MWA_NO_ALT_ENTER | DXGI_MWA_NO_WINDOW_CHANGES);
  g.hwnd = hwnd;
  // A new chain's buffers hold nothing known, so presents copy the whole frame until every buffer
  // has been filled once.
  g.buffers_filled = 0;
  g.presented.clear();
  g.chain_width = static_cast<int>(desc.Width);
  g.chain_height = static_cast<int>(desc.Height);
  return true;
}

namespace {

// The box's right and bottom are exclusive ends and come from x1 and y1; z spans 0 to 1 for a 2D
// texture.
D3D11_BOX box_of(const IRect& r) {
  return {static_cast<UINT>(r.x0), static_cast<UINT>(r.y0), 0, static_cast<UINT>(r.x1), static_cast<UINT>(r.y1), 1};
}

}  // namespace

PresentStats GpuRenderer::present_stats() const { return impl_->present_stats; }

bool GpuRenderer::present(std::span<const IRect> damage, std::string& error) {
  Impl& g = *impl_;
  if (!g.check_device(error)) return false;
  // Without a swap chain or a rendered frame there is nothing to present, and that is not an
  // error.
  if (!g.swap_chain || !g.frame.texture) return true;
  const IRect full{0, 0, g.width, g.height};
  // A resized chain starts over, like a new one: every buffer is unknown again.
  if (g.chain_width != g.width || g.chain_height != g.height) {
    if (failed(g.swap_chain->ResizeBuffers(0, static_cast<UINT>(g.width), static_cast<UINT>(g.height),
                                           DXGI_FORMAT_UNKNOWN, 0),
               "IDXGISwapChain::ResizeBuffers", error))
      return false;
    g.chain_width = g.width;
    g.chain_height = g.height;
    g.buffers_filled = 0;
    g.presented.clear();
  }
  // What changed since the last present, as the system is told.
  std::vector<IRect> changed = std::move(g.unpresented);
  g.unpresented.clear();
  if (damage.empty()) changed.push_back(full);
  for (const IRect& r : damage) changed.push_back(r.intersect(full));
  changed = merge_damage(std::move(changed));
  // Whole while some buffer has never been filled, when a change covers the whole frame, or when
  // merging leaves nothing (no dirty rects means the whole buffer to Present1).
  const bool whole = g.buffers_filled < Impl::kChainBuffers || changed.empty() ||
                     std::any_of(changed.begin(), changed.end(), [&](const IRect& r) { return r == full; });
  // What changed since this buffer was presented last.
  std::vector<IRect> copy = changed;
  for (const auto& older : g.presented) copy.insert(copy.end(), older.begin(), older.end());
  copy = merge_damage(std::move(copy));

  ComRef<ID3D11Texture2D> back;
  if (failed(g.swap_chain->GetBuffer(0, __uuidof(ID3D11Texture2D), reinterpret_cast<void**>(back.out())),
             "IDXGISwapChain::GetBuffer", error))
    return false;
  if (whole) {
    g.context->CopyResource(back.get(), g.frame.texture.get());
  } else {
    for (const IRect& r : copy) {
      const D3D11_BOX box = box_of(r);
      g.context->CopySubresourceRegion(back.get(), 0, box.left, box.top, 0, g.frame.texture.get(), 0, &box);
    }
  }
  // The reference to the back buffer is dropped before presenting.
  back.reset();
  std::vector<RECT> rects;
  // Dirty rectangles are passed only for a partial present; a count of zero tells the system the
  // whole buffer changed.
  if (!whole)
    for (const IRect& r : changed) rects.push_back({r.x0, r.y0, r.x1, r.y1});
  DXGI_PRESENT_PARAMETERS params{};
  params.DirtyRectsCount = static_cast<UINT>(rects.size());
  params.pDirtyRects = rects.empty() ? nullptr : rects.data();
  const HRESULT hr = g.swap_chain->Present1(1, 0, &params);  // vertical sync
  // Removal or reset marks the device lost, so every later call reports it.
  if (hr == DXGI_ERROR_DEVICE_REMOVED || hr == DXGI_ERROR_DEVICE_RESET) g.lost = true;
  if (failed(hr, "IDXGISwapChain1::Present1", error)) {
    g.buffers_filled = 0;  // the buffers' contents are no longer known
    g.presented.clear();
    return false;
  }
  g.buffers_filled = std::min(g.buffers_filled + 1, Impl::kChainBuffers);
  // A whole present counts as a full-frame change for the buffers that follow.
  g.presented.push_back(whole ? std::vector<IRect>{full} : std::move(changed));
  while (g.presented.size() > static_cast<std::size_t>(Impl::kChainBuffers - 1)) g.presented.pop_front();
  ++g.present_stats.presents;
  // Counts the pixels copied into the back buffer: the whole frame, or the copy rectangles, which
  // can be more than the rectangles the system was told.
  for (const IRect& r : whole ? std::vector<IRect>{full} : copy)
    g.present_stats.copied_px += static_cast<std::uint64_t>(r.width()) * static_cast<std::uint64_t>(r.height());
  return true;
}

}  // namespace gui::gpu
