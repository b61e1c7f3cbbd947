#pragma once
// The renderer's two shaders, compiled at run time by the system's d3dcompiler_47 (vs_4_0 and
// ps_4_0, so feature level 10.0 devices run them).
//
// One vertex format serves every command: a quad's corners in device px, texel coordinates, two
// premultiplied colours, the shape's box and corner radii, and (border width, mode, alpha). The
// pixel shader's modes (texture coordinates 0..1; "one to one" reads the texel under the pixel
// through a nearest sampler):
//   0 rounded quad: fill coverage from the distance to the rounded box at the pixel centre,
//     border ring (box minus the box inset by the border) composited over it;
//   1 glyph: colour x atlas coverage, one to one (as the software renderer blends the bitmap);
//   2 picture one to one (an SVG drawn at its device size, a layer) x alpha;
//   3 picture's alpha x tint, one to one;
//   4 image through the image sampler (linear or nearest) x alpha.
#include <string>
#include <vector>

#include "gpu/d3d_api.hpp"

namespace gui::gpu {

struct Vertex {
  float x, y;
  float u, v;
  float color[4];
  float color2[4];
  float box[4];
  float radii[4];
  float params[4];
};

enum Mode : int { kQuad = 0, kGlyph = 1, kPicture = 2, kTinted = 3, kSampled = 4 };

struct ShaderCode {
  std::vector<unsigned char> vertex, pixel;
};

// The error carries the compiler's messages.
Expected<ShaderCode, std::string> compile_shaders(const D3dApi& api);

// The input layout matching Vertex.
const D3D11_INPUT_ELEMENT_DESC* vertex_layout(UINT& count);

}  // namespace gui::gpu
