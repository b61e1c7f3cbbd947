#pragma once
// Checkbox: a box (16 px by default) and a label beside it (gap 8). A left press on the box or the
// label arms it and a release that is still inside sends the toggle message with the new value;
// without one the box is disabled. The press or Tab gives it the keyboard focus, and Space or
// Enter then toggles it.
#include <functional>
#include <optional>

#include "widget/element.hpp"
#include "widget/style.hpp"
#include "widget/text.hpp"

namespace gui {

class CheckboxWidget : public Widget {
 public:
  CheckboxWidget(std::string label, bool checked) : label_(std::move(label)), checked_(checked) {}

  Text label_;
  bool checked_;
  std::function<std::any(bool)> on_toggle_;
  float size_ = 16;
  float spacing_ = 8;
  Length width_ = Shrink;
  CheckboxStyleFn style_;

  bool enabled() const { return static_cast<bool>(on_toggle_); }
  CheckboxStatus status(const LayoutNode& node, Cursor cursor) const;

  Length width() const override { return width_; }
  std::unique_ptr<WidgetState> make_state() const override;
  LayoutNode layout(Tree& tree, const LayoutContext& ctx, const Limits& limits) override;
  void paint(const Tree& tree, PaintContext& ctx, const LayoutNode& node, Cursor cursor) const override;
  EventStatus on_event(Tree& tree, const Event& event, const LayoutNode& node, Cursor cursor, Shell& shell) override;
  Interaction interaction(const Tree& tree, const LayoutNode& node, Cursor cursor) const override;
  void probe(const Tree& tree, const LayoutNode& node, Cursor cursor, Probe& probe) const override;
  void walk_focus(Tree& tree, const LayoutNode& node, FocusWalk& walk, Shell& shell) override;
};

template <class Msg>
class Checkbox : public CheckboxWidget {
 public:
  using message_type = Msg;
  Checkbox(std::string label, bool checked) : CheckboxWidget(std::move(label), checked) {}

  template <class F>
    requires std::convertible_to<std::invoke_result_t<F, bool>, Msg>
  Checkbox&& on_toggle(F f) {
    on_toggle_ = [f = std::move(f)](bool v) -> std::any { return Msg(f(v)); };
    return std::move(*this);
  }
  // None leaves the box disabled.
  template <class F>
  Checkbox&& on_toggle_maybe(std::optional<F> f) {
    if (f) return on_toggle(std::move(*f));
    on_toggle_ = nullptr;
    return std::move(*this);
  }
  Checkbox&& size(float px) { size_ = px; return std::move(*this); }
  Checkbox&& spacing(float px) { spacing_ = px; return std::move(*this); }
  Checkbox&& text_size(float px) { label_.size(px); return std::move(*this); }
  Checkbox&& font(FontSpec f) { label_.font(std::move(f)); return std::move(*this); }
  Checkbox&& width(Length w) { width_ = w; return std::move(*this); }
  Checkbox&& style(CheckboxStyleFn f) { style_ = std::move(f); return std::move(*this); }
  using CheckboxWidget::width;
};

template <class Msg>
Checkbox<Msg> checkbox(std::string label, bool checked) {
  return Checkbox<Msg>(std::move(label), checked);
}

}  // namespace gui
