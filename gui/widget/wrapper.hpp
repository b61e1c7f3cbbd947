#pragma once
// WrapperWidget: a widget around one content widget that keeps a level of its own in the tree
// (buttons, containers, scrollables, mouse areas, focus scopes): the content's state is
// tree.children[0] and its place node.children[0]. It holds what those wrappers do alike.
#include <optional>

#include "widget/widget.hpp"

namespace gui {

class WrapperWidget : public Widget {
 public:
  explicit WrapperWidget(WidgetPtr content) { kids_.push_back(std::move(content)); }
  WrapperWidget(const WrapperWidget&) = delete;
  WrapperWidget(WrapperWidget&&) = default;

  std::span<const WidgetPtr> children() const override { return kids_; }

 protected:
  Widget& content() const { return *kids_[0]; }
  // The content laid out at the origin, in a node of the content's size.
  LayoutNode layout_content(Tree& tree, const LayoutContext& ctx, const Limits& limits);
  // Paints the content with `text_color` (when set) as the colour of the texts in it, clipped to
  // the wrapper's box when `clip`.
  void paint_content(const Tree& tree, PaintContext& ctx, const LayoutNode& node, Cursor cursor,
                     std::optional<Color> text_color, bool clip) const;
  // Reports the content one level deeper, inside the wrapper's box when `clip`.
  void probe_content(const Tree& tree, const LayoutNode& node, Cursor cursor, Probe& probe, bool clip) const;

 private:
  std::vector<WidgetPtr> kids_;
};

}  // namespace gui
