#pragma once
// Widget identity beyond position. `keyed` names an element among its siblings, so its state
// (the focus among it) follows it when siblings come and go, and a new key starts it afresh.
// `focus_scope` marks a page: when its key changes the page is new, and the user interface puts
// the focus on the page's first control (or the default button) unless it sits outside the page.
#include <string>

#include "widget/element.hpp"
#include "widget/forwarding.hpp"
#include "widget/wrapper.hpp"

namespace gui {

// Adds no tree level: the key goes onto the tree of its content.
class KeyedWidget : public ForwardingWidget {
 public:
  KeyedWidget(std::string key, WidgetPtr content) : ForwardingWidget(std::move(content)), key_(std::move(key)) {}
  std::string_view key() const override { return key_; }

 private:
  std::string key_;
};

class FocusScopeWidget : public WrapperWidget {
 public:
  FocusScopeWidget(std::string key, WidgetPtr content) : WrapperWidget(std::move(content)), key_(std::move(key)) {}
  std::string_view key() const override { return key_; }
  Length width() const override { return content().width(); }
  Length height() const override { return content().height(); }
  std::unique_ptr<WidgetState> make_state() const override;
  LayoutNode layout(Tree& tree, const LayoutContext& ctx, const Limits& limits) override;
  void walk_focus(Tree& tree, const LayoutNode& node, FocusWalk& walk, Shell& shell) override;

 private:
  std::string key_;
};

template <class Msg>
Element<Msg> keyed(std::string key, Element<Msg> content) {
  return Element<Msg>::from_widget(std::make_unique<KeyedWidget>(std::move(key), std::move(content).release()));
}

template <class Msg>
Element<Msg> focus_scope(std::string key, Element<Msg> content) {
  return Element<Msg>::from_widget(std::make_unique<FocusScopeWidget>(std::move(key), std::move(content).release()));
}

}  // namespace gui
