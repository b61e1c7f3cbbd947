#pragma once
// The SVG subset the program's icons and drawings use, parsed into flat shapes and rasterised
// into a premultiplied surface.
//
// Elements: svg, g, defs, path (every command, relative forms, arcs), rect (rx/ry), circle,
// ellipse, line, polyline, polygon, linearGradient with stop (gradientUnits, gradientTransform,
// spreadMethod, href to another gradient). Properties, as attributes or in `style`: fill,
// stroke, stroke-width, stroke-linecap, stroke-linejoin, stroke-miterlimit, stroke-dasharray,
// stroke-dashoffset, fill-rule, opacity (group opacity composited as a layer), fill-opacity,
// stroke-opacity, color/currentColor, display="none", transform; viewBox and
// preserveAspectRatio on the root.
//
// Not supported (skipped): text, images, use, clip paths, masks, filters, radial gradients (a
// paint naming one falls back to its fallback colour or none), style sheets. Nesting deeper
// than 128 elements makes a document unreadable.
#include <optional>
#include <string_view>
#include <vector>

#include "base/color.hpp"
#include "base/geometry.hpp"
#include "render/path.hpp"
#include "render/raster.hpp"
#include "render/stroke.hpp"

namespace gui {

struct Surface;

struct SvgGradient {
  Point p1{0, 0}, p2{1, 0};
  bool user_space = false;  // else object bounding box units
  Transform transform;      // gradientTransform
  enum class Spread { Pad, Reflect, Repeat } spread = Spread::Pad;
  struct Stop {
    float offset;
    Color color;  // stop-opacity folded into alpha
  };
  std::vector<Stop> stops;
};

struct SvgPaint {
  enum class Kind { None, Solid, Gradient } kind = Kind::None;
  Color color;
  int gradient = -1;  // index into SvgDocument::gradients
};

struct SvgShape {
  Path path;
  Transform transform;  // to the view box's coordinates
  SvgPaint fill, stroke;
  float fill_opacity = 1, stroke_opacity = 1;
  FillRule fill_rule = FillRule::NonZero;
  StrokeStyle stroke_style;
};

struct SvgItem {
  enum class Kind { Shape, BeginGroup, EndGroup } kind;
  std::size_t shape = 0;
  float opacity = 1;  // of a group
};

struct SvgDocument {
  float width = 0, height = 0;  // natural size in px
  Rect view_box;
  enum class Align { None, Min, Mid, Max };
  Align align_x = Align::Mid, align_y = Align::Mid;
  bool slice = false;
  std::vector<SvgShape> shapes;
  std::vector<SvgItem> items;
  std::vector<SvgGradient> gradients;
};

// Nothing for text that has no <svg> root element or is not well-formed.
std::optional<SvgDocument> parse_svg(std::string_view text);

// Maps the view box onto a `width` x `height` viewport as preserveAspectRatio says.
Transform svg_view_transform(const SvgDocument& doc, float width, float height);

// Draws the document over `target` (premultiplied) with `view` from view box to device px.
void render_svg(const SvgDocument& doc, Surface& target, const Transform& view);

// Path data ("M0 0h10...") appended to `path`; false at the first malformed command, with what
// came before kept (as browsers draw up to an error).
bool parse_path_data(std::string_view d, Path& path);

}  // namespace gui
