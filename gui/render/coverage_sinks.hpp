#pragma once
// Coverage sinks that blend into a premultiplied surface: one colour, or a linear gradient
// evaluated per pixel centre through a 256-entry table.
#include <array>
#include <cstdint>

#include "render/path.hpp"
#include "render/raster.hpp"
#include "render/surface.hpp"
#include "render/svg.hpp"

namespace gui {

class SolidSink final : public CoverageSink {
 public:
  SolidSink(Surface& target, std::uint32_t premul_color) : target_(target), color_(premul_color) {}
  void mask(int y, int x, int count, const float* coverage) override;
  void solid(int y, int x, int count, float coverage) override;

 private:
  Surface& target_;
  std::uint32_t color_;
};

class GradientSink final : public CoverageSink {
 public:
  // `to_device` maps the gradient's own space (where p1..p2 run) to device px.
  GradientSink(Surface& target, const SvgGradient& gradient, const Transform& to_device, float opacity);
  void mask(int y, int x, int count, const float* coverage) override;
  void solid(int y, int x, int count, float coverage) override;

 private:
  std::uint32_t at(float t) const;

  Surface& target_;
  SvgGradient::Spread spread_;
  float tx_ = 0, ty_ = 0, t0_ = 0;  // t = tx x + ty y + t0 at a pixel centre
  std::array<std::uint32_t, 256> lut_{};
};

// Source over destination for every pixel of `src` inside `area`, scaled by `alpha` (0..255).
void composite(const Surface& src, Surface& dst, const IRect& area, std::uint32_t alpha);

}  // namespace gui
