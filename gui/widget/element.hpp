#pragma once
// Element<Msg>: one node of a view over the program's message type. It owns an erased widget;
// builders of widgets that send messages carry `message_type` so that a view cannot mix message
// types. Converting a builder to an Element consumes it.
//
//   gui::Element<Msg> e = gui::button<Msg>(gui::text("Next")).padding({9, 22, 9, 22}).on_press(Msg::Next);
#include <concepts>
#include <functional>
#include <type_traits>

#include "widget/forwarding.hpp"
#include "widget/widget.hpp"

namespace gui {

namespace detail {
template <class W>
concept HasMessage = requires { typename W::message_type; };
template <class W, class Msg>
concept WidgetFor = std::derived_from<W, Widget> && (!HasMessage<W> || std::same_as<typename W::message_type, Msg>);
}  // namespace detail

template <class Msg>
class Element {
 public:
  template <class W>
    requires detail::WidgetFor<std::remove_cvref_t<W>, Msg>
  Element(W&& w) {  // NOLINT: implicit on purpose, so builders go straight into rows and columns
    using D = std::remove_cvref_t<W>;
    // Builders of widgets with children are consumed; plain leaf widgets are copied from lvalues.
    if constexpr (std::is_lvalue_reference_v<W> && !detail::HasMessage<D>) {
      widget_ = std::make_unique<D>(w);
    } else {
      widget_ = std::make_unique<D>(std::move(w));
    }
  }

  static Element from_widget(WidgetPtr w) { return Element(std::move(w), 0); }

  Widget& widget() const { return *widget_; }
  WidgetPtr release() && { return std::move(widget_); }

  // Turns every message of this subtree into another message type.
  template <class F>
  auto map(F f) && -> Element<std::invoke_result_t<F, Msg>>;

 private:
  Element(WidgetPtr w, int) : widget_(std::move(w)) {}
  WidgetPtr widget_;
};

// Erases one message: the widget stores a maker and calls it each time it sends.
using MsgFn = std::function<std::any()>;

template <class Msg>
MsgFn message_fn(Msg m) {
  return [m = std::move(m)]() -> std::any { return m; };
}

// The widget behind Element::map: rewrites the messages its content publishes.
class MapWidget : public ForwardingWidget {
 public:
  MapWidget(WidgetPtr content, std::function<std::any(std::any)> f);
  EventStatus on_event(Tree& tree, const Event& event, const LayoutNode& node, Cursor cursor, Shell& shell) override;
  void walk_focus(Tree& tree, const LayoutNode& node, FocusWalk& walk, Shell& shell) override;

 private:
  void forward(Shell& local, Shell& shell) const;
  std::function<std::any(std::any)> f_;
};

template <class Msg>
template <class F>
auto Element<Msg>::map(F f) && -> Element<std::invoke_result_t<F, Msg>> {
  using Out = std::invoke_result_t<F, Msg>;
  auto conv = [f = std::move(f)](std::any in) -> std::any { return Out(f(std::any_cast<Msg>(std::move(in)))); };
  return Element<Out>::from_widget(std::make_unique<MapWidget>(std::move(widget_), std::move(conv)));
}

}  // namespace gui
