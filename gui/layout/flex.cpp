/*
 * Lays out rows and columns along one main axis, and also lays out a single padded child and finds
 * the length a group of children encloses. flex works in passes over the children. Non-filling
 * children go first, in order. Then, when the cross axis shrinks, come the children that fill the
 * cross axis. Last, main-axis fillers split the room left over. A final pass places every node
 * with spacing and cross alignment. AxisView lets every pass speak of main and cross, so one code
 * path serves both rows and columns.
 */
#include "layout/flex.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace gui {
namespace {

// Maps main and cross onto width and height: for a row, main is width; for a column, main is
// height.
struct AxisView {
  bool horizontal;
  float main(Size s) const { return horizontal ? s.width : s.height; }
  float cross(Size s) const { return horizontal ? s.height : s.width; }
  Length main(const Widget& w) const { return horizontal ? w.width() : w.height(); }
  Length cross(const Widget& w) const { return horizontal ? w.height() : w.width(); }
  Size size(float main_v, float cross_v) const { return horizontal ? Size{main_v, cross_v} : Size{cross_v, main_v}; }
  Point point(float main_v, float cross_v) const { return horizontal ? Point{main_v, cross_v} : Point{cross_v, main_v}; }
};

}  // namespace

LayoutNode flex(const FlexParams& p, const LayoutContext& ctx, const Limits& outer, std::span<const WidgetPtr> items,
                std::span<Tree> trees) {
  const AxisView ax{p.axis == Axis::Horizontal};
  // The children's room: the container's own fixed lengths are pinned first, then the padding is
  // taken off.
  const Limits limits = outer.width(p.width).height(p.height).shrink(p.padding);
  const std::size_t n = items.size();
  // Spacing sits only between children, so three children with spacing 8 take 16; zero or one
  // child takes none.
  const float total_spacing = n > 1 ? p.spacing * static_cast<float>(n - 1) : 0.f;
  const float max_main = ax.main(limits.max);
  const float max_cross = ax.cross(limits.max);
  // A row of shrinking height takes the height of its tallest child; children that fill that
  // height are then laid out with it, after the others.
  const Length own_cross = ax.horizontal ? p.height : p.width;
  // When set, the cross size comes from the children instead of the limits: either the own cross
  // length shrinks or the room is unbounded on that axis.
  const bool compress_cross = own_cross.kind == Length::Kind::Shrink || !std::isfinite(max_cross);

  std::vector<LayoutNode> nodes(n);
  // Main-axis room still free, never negative; it stays infinite when the main maximum is
  // unbounded.
  float available = std::max(0.f, max_main - total_spacing);
  // Starts at 0 when compressed and then grows through lay; otherwise it starts at the full cross
  // room.
  float cross = compress_cross ? 0.f : std::max(ax.cross(limits.min), max_cross);
  float fill_sum = 0;

  // Every layout goes through here, so cross keeps the largest child cross size seen so far; the
  // order of the passes therefore decides which cross size the later children are given.
  auto lay = [&](std::size_t i, Limits l) {
    nodes[i] = items[i]->layout(trees[i], ctx, l);
    cross = std::max(cross, ax.cross(nodes[i].size()));
  };

  // Fixed and shrinking children; with a shrinking cross axis the cross-filling ones wait.
  for (std::size_t i = 0; i < n; ++i) {
    const Widget& w = *items[i];
    // A positive fill factor marks a main-axis filler; its factor is summed for the sharing pass
    // and it is skipped here.
    const float factor = ax.main(w).fill_factor();
    if (factor > 0) {
      fill_sum += factor;
      continue;
    }
    if (compress_cross && ax.cross(w).is_fill()) continue;
    // Offered no minimum, the main room still free and the whole cross room; the room taken is
    // then subtracted, floored at 0, so later children may be offered nothing.
    lay(i, Limits{{}, ax.size(available, max_cross)});
    available = std::max(0.f, available - ax.main(nodes[i].size()));
  }
  if (compress_cross) {
    for (std::size_t i = 0; i < n; ++i) {
      const Widget& w = *items[i];
      if (ax.main(w).fill_factor() > 0 || !ax.cross(w).is_fill()) continue;
      const float c = cross;
      // The cross size after the first pass is snapshotted and pins these children exactly on the
      // cross axis.
      lay(i, Limits{ax.size(0, c), ax.size(available, c)});
      available = std::max(0.f, available - ax.main(nodes[i].size()));
    }
  }
  // The free room, shared by portion.
  const float remaining = std::isfinite(available) ? available : 0.f;
  for (std::size_t i = 0; i < n; ++i) {
    const Widget& w = *items[i];
    const float factor = ax.main(w).fill_factor();
    if (factor <= 0) continue;
    // fill_sum is positive here because this child's own factor was added to it.
    const float share = remaining * factor / fill_sum;
    // Under compression, fillers that also fill the cross axis are pinned to the measured cross
    // size; the rest may take from 0 up to the cross maximum.
    const float c_max = compress_cross && ax.cross(w).is_fill() ? cross : max_cross;
    const float c_min = compress_cross && ax.cross(w).is_fill() ? cross : 0.f;
    lay(i, Limits{ax.size(share, c_min), ax.size(share, c_max)});
  }

  // Starts at the padding's leading edge on the main axis: left for rows, top for columns.
  float main_pos = ax.main(Size{p.padding.left, p.padding.top});
  const float cross_origin = ax.cross(Size{p.padding.left, p.padding.top});
  for (std::size_t i = 0; i < n; ++i) {
    const float c = align_offset(p.cross_align, cross_origin, cross, ax.cross(nodes[i].size()));
    nodes[i].move_to(ax.point(main_pos, c));
    // Spacing follows every child except the last.
    main_pos += ax.main(nodes[i].size()) + (i + 1 < n ? p.spacing : 0.f);
  }
  // Children plus spacing, without padding: two children of 40 and 60 with spacing 8 give 108.
  const float content_main = main_pos - ax.main(Size{p.padding.left, p.padding.top});
  const Size content = ax.size(content_main, cross);
  // The container's size comes from its own lengths against the outer limits, fitted around the
  // content plus padding.
  const Size size = outer.width(p.width).height(p.height).resolve(
      p.width, p.height, {content.width + p.padding.horizontal(), content.height + p.padding.vertical()});
  return LayoutNode(size, std::move(nodes));
}

// An empty span gives Shrink.
Length enclosing_length(std::span<const WidgetPtr> items, Axis axis) {
  Length l = Shrink;
  for (const auto& w : items) l = l.enclose((axis == Axis::Horizontal ? w->width() : w->height()).fluid());
  return l;
}

LayoutNode padded(Widget& child, Tree& tree, const LayoutContext& ctx, const Limits& outer, Length width,
                  Length height, Insets padding, Align align_x, Align align_y) {
  const Limits self = outer.width(width).height(height);
  // Loose limits drop the minimum, so the child may come out smaller than the room and is then
  // aligned inside it.
  LayoutNode kid = child.layout(tree, ctx, self.shrink(padding).loose());
  const Size content = kid.size();
  const Size size =
      self.resolve(width, height, {content.width + padding.horizontal(), content.height + padding.vertical()});
  // The padded box in the node's own coordinates, which start at 0,0; the parent moves the whole
  // node later.
  const Rect inner = Rect{0, 0, size.width, size.height}.shrink(padding);
  kid.move_to({align_offset(align_x, inner.x, inner.width, content.width),
               align_offset(align_y, inner.y, inner.height, content.height)});
  std::vector<LayoutNode> kids;
  kids.push_back(std::move(kid));
  return LayoutNode(size, std::move(kids));
}

}  // namespace gui

