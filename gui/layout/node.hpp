#pragma once
// The result of layout: each element's box in window coordinates (logical px) and its children's.
#include <vector>

#include "base/geometry.hpp"

namespace gui {

struct LayoutNode {
  Rect bounds;
  std::vector<LayoutNode> children;

  LayoutNode() = default;
  explicit LayoutNode(Size s, std::vector<LayoutNode> kids = {})
      : bounds{0, 0, s.width, s.height}, children(std::move(kids)) {}

  Size size() const { return bounds.size(); }
  // Moves the box and everything inside it.
  void translate(float dx, float dy) {
    bounds.x += dx;
    bounds.y += dy;
    for (auto& c : children) c.translate(dx, dy);
  }
  void move_to(Point p) { translate(p.x - bounds.x, p.y - bounds.y); }
};

}  // namespace gui
