/*
 * Compiles the renderer's two HLSL shaders at run time through the D3dApi compile entry and
 * returns their bytecode, and describes Vertex to the input assembler. The vertex shader turns
 * device-pixel positions into clip space using target_size from constant buffer b0 and passes
 * every other attribute through unchanged. The pixel shader chooses its mode by params.y.
 * compile_shaders compiles the vertex shader, then the pixel shader, and stops at the first
 * failure. kLayout's semantics must match VIn's fields, and the vertex shader's VOut must match
 * the pixel shader's VOut field for field.
 */
#include "gpu/shaders.hpp"

#include <cstddef>
#include <cstring>
#include <string_view>

#include "win32_floor/com_ref.hpp"

namespace gui::gpu {

using win32_floor::ComRef;

namespace {

// Written for the smallest compiler met: Wine's compiles no ?: operator and no call to a
// function of the shader's own, so the box distance is spelt out twice and branches nest.
constexpr char kVertexSource[] = R"(
cbuffer Frame : register(b0) { float4 target_size; };
struct VIn {
  float2 pos : POSITION; float2 uv : TEXCOORD0; float4 color : COLOR0; float4 color2 : COLOR1;
  float4 box : TEXCOORD1; float4 radii : TEXCOORD2; float4 params : TEXCOORD3;
};
struct VOut {
  float4 pos : SV_Position; float2 uv : TEXCOORD0; float4 color : COLOR0; float4 color2 : COLOR1;
  float4 box : TEXCOORD1; float4 radii : TEXCOORD2; float4 params : TEXCOORD3;
};
VOut vs_main(VIn v) {
  VOut o;
  o.pos = float4(v.pos.x / target_size.x * 2 - 1, 1 - v.pos.y / target_size.y * 2, 0, 1);
  o.uv = v.uv; o.color = v.color; o.color2 = v.color2; o.box = v.box; o.radii = v.radii; o.params = v.params;
  return o;
}
)";

// Modes are tested against halves (0.5, 1.5, ...) because params.y is a float. A quad mode sets
// the same value at all four corners, so it arrives unchanged. The corner radius comes from the
// pixel's quadrant: left of and above the centre takes radii.x. Coverage is saturate(0.5 - dist).
// In a 10 px wide box with no radius, the pixel centred at 9.5 has q.x = 4.5 - 5 = -0.5, giving
// full coverage, and the one at 10.5 gets none. When the inset box collapses, inner stays 0 and
// the whole shape is ring. The ring is composited over the fill as premultiplied source-over.
constexpr char kPixelSource[] = R"(
Texture2D atlas : register(t0);
Texture2D picture : register(t1);
SamplerState image_sampler : register(s0);
SamplerState texel_sampler : register(s1);
struct VOut {
  float4 pos : SV_Position; float2 uv : TEXCOORD0; float4 color : COLOR0; float4 color2 : COLOR1;
  float4 box : TEXCOORD1; float4 radii : TEXCOORD2; float4 params : TEXCOORD3;
};
float4 ps_main(VOut i) : SV_Target {
  float4 result = float4(0, 0, 0, 0);
  float mode = i.params.y;
  if (mode < 0.5) {
    // Rounded box (x0, y0, x1, y1), radii (tl, tr, br, bl): coverage from the signed distance.
    float2 centre = (i.box.xy + i.box.zw) * 0.5;
    float2 half_size = (i.box.zw - i.box.xy) * 0.5;
    float2 d = i.pos.xy - centre;
    float4 radii = i.radii;
    float r = radii.z;
    if (d.x < 0) {
      if (d.y < 0) { r = radii.x; } else { r = radii.w; }
    } else {
      if (d.y < 0) { r = radii.y; }
    }
    float2 q = abs(d) - half_size + r;
    float dist = length(max(q, float2(0, 0))) + min(max(q.x, q.y), 0.0) - r;
    float outer = saturate(0.5 - dist);
    result = i.color * outer;
    float bw = i.params.x;
    if (bw > 0) {
      // The border ring: the box less the box inset by the border (same centre).
      float2 inner_half = half_size - bw;
      float inner = 0;
      if (inner_half.x > 0) {
        if (inner_half.y > 0) {
          float4 inner_radii = max(radii - bw, float4(0, 0, 0, 0));
          float ri = inner_radii.z;
          if (d.x < 0) {
            if (d.y < 0) { ri = inner_radii.x; } else { ri = inner_radii.w; }
          } else {
            if (d.y < 0) { ri = inner_radii.y; }
          }
          float2 qi = abs(d) - inner_half + ri;
          float di = length(max(qi, float2(0, 0))) + min(max(qi.x, qi.y), 0.0) - ri;
          inner = saturate(0.5 - di);
        }
      }
      float4 ring = i.color2 * saturate(outer - inner);
      result = ring + (1 - ring.a) * result;
    }
  } else {
    if (mode < 1.5) {
      result = i.color * atlas.Sample(texel_sampler, i.uv).r;
    } else {
      if (mode < 2.5) {
        result = picture.Sample(texel_sampler, i.uv) * i.params.z;
      } else {
        if (mode < 3.5) {
          result = i.color * picture.Sample(texel_sampler, i.uv).a;
        } else {
          result = picture.Sample(image_sampler, i.uv) * i.params.z;
        }
      }
    }
  }
  return result;
}
)";

// Compiles one entry point at optimisation level 3 and returns the bytecode. A failed HRESULT or a
// missing blob counts as failure. The compiler's messages are copied using the blob's own size,
// because they need not end in a terminator.
Expected<std::vector<unsigned char>, std::string> compile_one(const D3dApi& api, std::string_view source,
                                                              const char* entry, const char* target) {
  ComRef<ID3DBlob> code, messages;
  const HRESULT hr = api.compile(source.data(), source.size(), "toolkit.hlsl", nullptr, nullptr, entry, target,
                                 D3DCOMPILE_OPTIMIZATION_LEVEL3, 0, code.out(), messages.out());
  if (FAILED(hr) || !code) {
    std::string text = std::string("compiling ") + entry + ": " + hresult_text(hr);
    if (messages)
      text += ": " + std::string(static_cast<const char*>(messages->GetBufferPointer()), messages->GetBufferSize());
    return Unexpected<std::string>(text);
  }
  // Copies the bytes out, so the returned code outlives the blob released by ComRef.
  const auto* p = static_cast<const unsigned char*>(code->GetBufferPointer());
  return std::vector<unsigned char>(p, p + code->GetBufferSize());
}

// One entry per Vertex field, all in input slot 0, with offsets taken by offsetof so they follow
// Vertex if its fields move. Positions and texture coordinates are two floats; the colours, box,
// radii and params are four.
const D3D11_INPUT_ELEMENT_DESC kLayout[] = {
    {"POSITION", 0, DXGI_FORMAT_R32G32_FLOAT, 0, offsetof(Vertex, x), D3D11_INPUT_PER_VERTEX_DATA, 0},
    {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, offsetof(Vertex, u), D3D11_INPUT_PER_VERTEX_DATA, 0},
    {"COLOR", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, offsetof(Vertex, color), D3D11_INPUT_PER_VERTEX_DATA, 0},
    {"COLOR", 1, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, offsetof(Vertex, color2), D3D11_INPUT_PER_VERTEX_DATA, 0},
    {"TEXCOORD", 1, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, offsetof(Vertex, box), D3D11_INPUT_PER_VERTEX_DATA, 0},
    {"TEXCOORD", 2, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, offsetof(Vertex, radii), D3D11_INPUT_PER_VERTEX_DATA, 0},
    {"TEXCOORD", 3, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, offsetof(Vertex, params), D3D11_INPUT_PER_VERTEX_DATA, 0},
};

}  // namespace

// The vertex shader is compiled first, so a vertex failure hides any pixel shader error. The
// ps_4_0 and vs_4_0 targets keep feature level 10.0 devices usable.
Expected<ShaderCode, std::string> compile_shaders(const D3dApi& api) {
  auto vs = compile_one(api, kVertexSource, "vs_main", "vs_4_0");
  if (!vs) return Unexpected<std::string>(vs.error());
  auto ps = compile_one(api, kPixelSource, "ps_main", "ps_4_0");
  if (!ps) return Unexpected<std::string>(ps.error());
  return ShaderCode{std::move(vs.value()), std::move(ps.value())};
}

// Stores the entry count, seven, in count, for CreateInputLayout.
const D3D11_INPUT_ELEMENT_DESC* vertex_layout(UINT& count) {
  count = static_cast<UINT>(std::size(kLayout));
  return kLayout;
}

}  // namespace gui::gpu
