// Rasterises a parsed SVG document: every shape's fill and stroke through the shared
// rasteriser, groups with opacity through a transparent layer composited at the group's end.
#include <algorithm>
#include <memory>

#include "render/coverage_sinks.hpp"
#include "render/svg.hpp"

namespace gui {

namespace {

// The tolerance is fixed in device pixels and divided by the transform's scale in draw_shape, so
// at scale 2 curves are flattened to within 0.01 user units.
constexpr float flatten_tolerance = 0.02f;  // device px; see draw_quad.cpp

void transform_all(std::vector<Polyline>& lines, const Transform& t) {
  for (Polyline& l : lines)
    for (Point& p : l.points) p = t.apply(p);
}

// Axis-aligned box of all points. With no points the sentinels leave x1 below x0, and an empty
// Rect is returned.
Rect bounds_of(const std::vector<Polyline>& lines) {
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (const Polyline& l : lines)
    for (const Point& p : l.points) {
      x0 = std::min(x0, p.x);
      y0 = std::min(y0, p.y);
      x1 = std::max(x1, p.x);
      y1 = std::max(y1, p.y);
    }
  return x1 >= x0 ? Rect{x0, y0, x1 - x0, y1 - y0} : Rect{};
}

// Scratch state shared by every shape: the rasteriser and both polyline buffers are reused, and
// region is the whole target.
struct Context {
  const SvgDocument& doc;
  IRect region;
  Rasterizer raster;
  std::vector<Polyline> user, device;
};

void paint(Context& cx, Surface& target, const SvgPaint& paint, float opacity,
           const Transform& ctm, const Rect& user_box, FillRule rule) {
  if (paint.kind == SvgPaint::Kind::Solid) {
    SolidSink sink(target, to_premul(paint.color, opacity));
    cx.raster.sweep(rule, sink);
  } else if (paint.kind == SvgPaint::Kind::Gradient) {
    const SvgGradient& g = cx.doc.gradients[static_cast<std::size_t>(paint.gradient)];
    Transform space = g.transform;
    if (!g.user_space) {
      // An object-bounding-box gradient over a box of zero width or height has no mapping, so the
      // accumulated coverage is dropped and nothing is painted.
      if (!(user_box.width > 0 && user_box.height > 0)) {
        cx.raster.reset(cx.region);  // no box, no paint
        return;
      }
      // Maps the unit square onto the shape's user-space box, combined with the gradient's own
      // transform.
      space = Transform{user_box.width, 0, 0, user_box.height, user_box.x, user_box.y}.then_after(g.transform);
    }
    GradientSink sink(target, g, ctm.then_after(space), opacity);
    cx.raster.sweep(rule, sink);
  }
}

void draw_shape(Context& cx, Surface& target, const SvgShape& shape, const Transform& view) {
  const Transform ctm = view.then_after(shape.transform);
  const float scale = ctm.max_scale();
  // A zero or NaN scale would make the tolerance infinite or undefined, so such shapes are
  // skipped.
  if (!(scale > 0)) return;
  const float tol = flatten_tolerance / scale;
  cx.user.clear();
  flatten(shape.path, tol, cx.user);
  // The box comes from the untransformed outline and serves gradients on both fill and stroke.
  const Rect box = bounds_of(cx.user);
  if (shape.fill.kind != SvgPaint::Kind::None) {
    cx.device = cx.user;
    transform_all(cx.device, ctm);
    cx.raster.reset(cx.region);
    cx.raster.add_polylines(cx.device);
    paint(cx, target, shape.fill, shape.fill_opacity, ctm, box, shape.fill_rule);
  }
  if (shape.stroke.kind != SvgPaint::Kind::None) {
    cx.device.clear();
    // The stroke outline is built in user space and then transformed, so stroke width scales with
    // the shape's transform; the outline is filled with the non-zero rule.
    stroke(cx.user, shape.stroke_style, tol, cx.device);
    transform_all(cx.device, ctm);
    cx.raster.reset(cx.region);
    cx.raster.add_polylines(cx.device);
    paint(cx, target, shape.stroke, shape.stroke_opacity, ctm, box, FillRule::NonZero);
  }
}

}  // namespace

// Draws items in order. Each open group gets a full-size transparent surface that receives its
// shapes until the matching end.
void render_svg(const SvgDocument& doc, Surface& target, const Transform& view) {
  Context cx{doc, {0, 0, target.width, target.height}, {}, {}, {}};
  std::vector<std::unique_ptr<Surface>> layers;
  std::vector<float> opacities;
  for (const SvgItem& item : doc.items) {
    Surface& cur = layers.empty() ? target : *layers.back();
    switch (item.kind) {
      case SvgItem::Kind::Shape:
        draw_shape(cx, cur, doc.shapes[item.shape], view);
        break;
      case SvgItem::Kind::BeginGroup:
        layers.push_back(std::make_unique<Surface>(target.width, target.height));
        opacities.push_back(item.opacity);
        break;
      case SvgItem::Kind::EndGroup: {
        // An end with no open group is ignored.
        if (layers.empty()) break;
        std::unique_ptr<Surface> top = std::move(layers.back());
        layers.pop_back();
        const float op = opacities.back();
        opacities.pop_back();
        Surface& below = layers.empty() ? target : *layers.back();
        // The group is blended once at its opacity, so overlapping shapes inside it do not show
        // through each other.
        composite(*top, below, cx.region, alpha_of(op));
        break;
      }
    }
  }
}

}  // namespace gui
