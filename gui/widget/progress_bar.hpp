#pragma once
// ProgressBar: a track with a bar filled to `value` within `range` (clamped). 30 px high and as
// wide as its room unless set.
#include "widget/style.hpp"
#include "widget/leaf.hpp"

namespace gui {

class ProgressBar : public LeafWidget {
 public:
  ProgressBar(float min, float max, float value) : LeafWidget(Fill, Fixed(30)), min_(min), max_(max), value_(value) {}

  ProgressBar& width(Length w) { width_ = w; return *this; }
  ProgressBar& height(Length h) { height_ = h; return *this; }
  ProgressBar& style(ProgressBarStyleFn f) { style_ = std::move(f); return *this; }

  // The filled share, 0..1.
  float fraction() const;
  using LeafWidget::height;
  using LeafWidget::width;
  LayoutNode layout(Tree& tree, const LayoutContext& ctx, const Limits& limits) override;
  void paint(const Tree& tree, PaintContext& ctx, const LayoutNode& node, Cursor cursor) const override;
  void probe(const Tree& tree, const LayoutNode& node, Cursor cursor, Probe& probe) const override;

 private:
  float min_, max_, value_;
  ProgressBarStyleFn style_;
};

inline ProgressBar progress_bar(float min, float max, float value) { return {min, max, value}; }

}  // namespace gui
