#pragma once
// Anti-aliased polygon coverage by signed-area accumulation.
//
// Every edge adds, to the cells of each row it crosses, the signed area it sweeps to its right
// (font-rs), into a dense float buffer over the shape's box clipped to the region of interest. A
// running sum along a row then gives the winding-weighted coverage of each pixel: exact area
// coverage for non-overlapping shapes, so two shapes sharing an edge add up to 1 there (no gap,
// no double coverage). Nonzero takes min(|sum|, 1); even-odd folds the sum by 2.
//
// Rows are split in 32-px chunks: a chunk no edge touched has one coverage throughout, which the
// sink receives as a solid span, so a large box costs its edges plus a fill, not a sweep of
// floats per pixel. Buffers keep their high-water size; no allocation in steady state.
#include <cstdint>
#include <span>
#include <vector>

#include "base/geometry.hpp"
#include "render/path.hpp"
#include "render/pixels.hpp"

namespace gui {

enum class FillRule { NonZero, EvenOdd };

// Receives the coverage of one row: `mask` with per-pixel coverage, `solid` with one value.
class CoverageSink {
 public:
  virtual ~CoverageSink() = default;
  virtual void mask(int y, int x, int count, const float* coverage) = 0;
  virtual void solid(int y, int x, int count, float coverage) = 0;
};

class Rasterizer {
 public:
  // Starts a shape; nothing outside `region` (device px) is ever produced.
  void reset(const IRect& region);
  void add_line(Point a, Point b);
  void add_polyline(std::span<const Point> points, bool close = true);
  void add_polylines(const std::vector<Polyline>& lines);  // each closed for filling
  // Emits the coverage, then clears for the next shape.
  void sweep(FillRule rule, CoverageSink& sink);

 private:
  void accumulate(Point a, Point b);
  void touch(int row, int x);

  IRect region_;
  int width_ = 0, stride_ = 0, chunks_ = 0;
  int min_row_ = 0, max_row_ = -1;  // rows touched, relative to region_
  std::vector<float> acc_;
  std::vector<std::uint8_t> touched_;  // per row, per chunk
  std::vector<float> row_;
};

}  // namespace gui
