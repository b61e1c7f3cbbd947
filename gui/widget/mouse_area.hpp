#pragma once
// MouseArea: sends messages for a left press, a left release and every pointer move over its
// content, each only while the pointer is over it. It captures the presses and releases it sends
// a message for and nothing else; it shows no pointer shape of its own unless given one.
#include <functional>
#include <optional>

#include "widget/element.hpp"
#include "widget/wrapper.hpp"

namespace gui {

class MouseAreaWidget : public WrapperWidget {
 public:
  explicit MouseAreaWidget(WidgetPtr content) : WrapperWidget(std::move(content)) {}

  MsgFn on_press_, on_release_;
  std::function<std::any(Point)> on_move_;  // the point is relative to the area's top left
  std::optional<Interaction> interaction_;

  Length width() const override { return content().width(); }
  Length height() const override { return content().height(); }
  LayoutNode layout(Tree& tree, const LayoutContext& ctx, const Limits& limits) override;
  EventStatus on_event(Tree& tree, const Event& event, const LayoutNode& node, Cursor cursor, Shell& shell) override;
  Interaction interaction(const Tree& tree, const LayoutNode& node, Cursor cursor) const override;
  void probe(const Tree& tree, const LayoutNode& node, Cursor cursor, Probe& probe) const override;
};

template <class Msg>
class MouseArea : public MouseAreaWidget {
 public:
  using message_type = Msg;
  explicit MouseArea(Element<Msg> content) : MouseAreaWidget(std::move(content).release()) {}

  MouseArea&& on_press(Msg m) { on_press_ = message_fn(std::move(m)); return std::move(*this); }
  MouseArea&& on_release(Msg m) { on_release_ = message_fn(std::move(m)); return std::move(*this); }
  template <class F>
    requires std::convertible_to<std::invoke_result_t<F, Point>, Msg>
  MouseArea&& on_move(F f) {
    on_move_ = [f = std::move(f)](Point p) -> std::any { return Msg(f(p)); };
    return std::move(*this);
  }
  MouseArea&& interaction(Interaction i) { interaction_ = i; return std::move(*this); }
  using MouseAreaWidget::interaction;
};

template <class Msg>
MouseArea<Msg> mouse_area(Element<Msg> content) {
  return MouseArea<Msg>(std::move(content));
}

}  // namespace gui
