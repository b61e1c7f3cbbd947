#pragma once
// Strokes as fills. Each stroked polyline becomes quads along its segments plus wedges for its
// joins and caps, all turned the same way, so that their nonzero union is the stroke. Pieces
// meet on shared edges that cancel exactly in the area accumulation, which makes the union's
// edge as smooth as one outline's.
//
// Limits: zero-length subpaths with square caps are drawn axis-aligned; dashes on closed paths
// do not join their first and last dash.
#include <span>
#include <vector>

#include "render/path.hpp"

namespace gui {

enum class LineCap { Butt, Round, Square };
enum class LineJoin { Miter, Round, Bevel };

struct StrokeStyle {
  float width = 1;
  LineCap cap = LineCap::Butt;
  LineJoin join = LineJoin::Miter;
  float miter_limit = 4;
  std::vector<float> dashes;  // on, off, ... (an odd list counts twice); empty: solid
  float dash_offset = 0;
};

// Splits polylines into their "on" dashes (open polylines).
void dash(const std::vector<Polyline>& in, std::span<const float> pattern, float offset, std::vector<Polyline>& out);

// Appends the stroke's polygons (closed, positively oriented) to `out`. `tolerance` bounds the
// error of round joins and caps, in the polylines' units.
void stroke(const std::vector<Polyline>& lines, const StrokeStyle& style, float tolerance, std::vector<Polyline>& out);

}  // namespace gui
