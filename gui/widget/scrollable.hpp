#pragma once
// Scrollable: a vertical viewport over content of any height. The content is clipped to the
// viewport for painting and for the pointer; the wheel and the scroller move it. A wheel line is
// 20 px, about a line of the default text; the system's "one screen" setting scrolls the viewport's
// height less one line. The offset snaps to the device grid, so text stays sharp after a fractional
// notch. A widget that takes the focus from the keyboard is scrolled into view.
// The default bar is 10 wide with no margin and lies over the content's right edge; it shows only
// when the content is taller than the viewport. The offset lives in the Tree, so it survives
// rebuilds of the view.
#include <optional>

#include "widget/element.hpp"
#include "widget/style.hpp"
#include "widget/wrapper.hpp"

namespace gui {

class ScrollableWidget : public WrapperWidget {
 public:
  explicit ScrollableWidget(WidgetPtr content) : WrapperWidget(std::move(content)) {}

  static constexpr float BarWidth = 10;
  static constexpr float ScrollerWidth = 10;
  static constexpr float LinePx = 20;

  std::optional<Length> width_, height_;
  ScrollableStyleFn style_;

  Length width() const override { return width_.value_or(content().width().fluid()); }
  Length height() const override { return height_.value_or(Shrink); }
  std::unique_ptr<WidgetState> make_state() const override;
  LayoutNode layout(Tree& tree, const LayoutContext& ctx, const Limits& limits) override;
  void paint(const Tree& tree, PaintContext& ctx, const LayoutNode& node, Cursor cursor) const override;
  EventStatus on_event(Tree& tree, const Event& event, const LayoutNode& node, Cursor cursor, Shell& shell) override;
  Interaction interaction(const Tree& tree, const LayoutNode& node, Cursor cursor) const override;
  void probe(const Tree& tree, const LayoutNode& node, Cursor cursor, Probe& probe) const override;
  void walk_focus(Tree& tree, const LayoutNode& node, FocusWalk& walk, Shell& shell) override;

  // The current offset from the top, in logical px.
  static float offset(const Tree& tree);
};

template <class Msg>
class Scrollable : public ScrollableWidget {
 public:
  using message_type = Msg;
  explicit Scrollable(Element<Msg> content) : ScrollableWidget(std::move(content).release()) {}

  Scrollable&& width(Length w) { width_ = w; return std::move(*this); }
  Scrollable&& height(Length h) { height_ = h; return std::move(*this); }
  Scrollable&& style(ScrollableStyleFn f) { style_ = std::move(f); return std::move(*this); }
  using ScrollableWidget::height;
  using ScrollableWidget::width;
};

template <class Msg>
Scrollable<Msg> scrollable(Element<Msg> content) {
  return Scrollable<Msg>(std::move(content));
}

}  // namespace gui
