#pragma once
// Button: a styled box around any content. It arms on a left press inside and sends its message on
// a release that is also inside. Without a message it is disabled: it shows the disabled look and
// swallows presses, so nothing under it (a drag area, say) reacts to a click on it.
//
// An enabled button takes the keyboard focus when pressed or tabbed to; Space or Enter then
// presses it. The focus stays with the button's place in the tree (or its key), whatever its
// content shows; a button disabled while it has the focus keeps it, so the focus is back on it
// once it is enabled again (Browse after its dialog).
#include <optional>

#include "widget/element.hpp"
#include "widget/style.hpp"
#include "widget/wrapper.hpp"

namespace gui {

class ButtonWidget : public WrapperWidget {
 public:
  explicit ButtonWidget(WidgetPtr content) : WrapperWidget(std::move(content)) {}

  MsgFn on_press_;
  std::optional<Length> width_, height_;
  Insets padding_{5, 10, 5, 10};
  bool clip_ = false;
  ButtonStyleFn style_;
  FocusRole role_ = FocusRole::Plain;
  bool tab_stop_ = true;
  int arrow_group_ = 0;

  bool enabled() const { return static_cast<bool>(on_press_); }
  ButtonStatus status(const Tree& tree, const LayoutNode& node, Cursor cursor) const;

  Length width() const override { return width_.value_or(content().width().fluid()); }
  Length height() const override { return height_.value_or(content().height().fluid()); }
  std::unique_ptr<WidgetState> make_state() const override;
  LayoutNode layout(Tree& tree, const LayoutContext& ctx, const Limits& limits) override;
  void paint(const Tree& tree, PaintContext& ctx, const LayoutNode& node, Cursor cursor) const override;
  EventStatus on_event(Tree& tree, const Event& event, const LayoutNode& node, Cursor cursor, Shell& shell) override;
  Interaction interaction(const Tree& tree, const LayoutNode& node, Cursor cursor) const override;
  void probe(const Tree& tree, const LayoutNode& node, Cursor cursor, Probe& probe) const override;
  void walk_focus(Tree& tree, const LayoutNode& node, FocusWalk& walk, Shell& shell) override;
};

template <class Msg>
class Button : public ButtonWidget {
 public:
  using message_type = Msg;
  explicit Button(Element<Msg> content) : ButtonWidget(std::move(content).release()) {}

  Button&& on_press(Msg m) { on_press_ = message_fn(std::move(m)); return std::move(*this); }
  // None leaves the button disabled.
  Button&& on_press_maybe(std::optional<Msg> m) {
    if (m) on_press_ = message_fn(std::move(*m)); else on_press_ = nullptr;
    return std::move(*this);
  }
  Button&& width(Length w) { width_ = w; return std::move(*this); }
  Button&& height(Length h) { height_ = h; return std::move(*this); }
  Button&& padding(Insets p) { padding_ = p; return std::move(*this); }
  Button&& padding(float all) { padding_ = Insets::all(all); return std::move(*this); }
  Button&& clip(bool on = true) { clip_ = on; return std::move(*this); }
  Button&& style(ButtonStyleFn f) { style_ = std::move(f); return std::move(*this); }
  // Enter presses the default button when no other button has the focus; Escape the cancel one.
  Button&& role(FocusRole r) { role_ = r; return std::move(*this); }
  // False keeps Tab from stopping at it (window caption buttons).
  Button&& tab_stop(bool on) { tab_stop_ = on; return std::move(*this); }
  // The arrow keys move the focus among the buttons of one group (cards that choose one of a few).
  Button&& arrow_group(int group) { arrow_group_ = group; return std::move(*this); }
  using ButtonWidget::height;
  using ButtonWidget::width;
};

template <class Msg>
Button<Msg> button(Element<Msg> content) {
  return Button<Msg>(std::move(content));
}

}  // namespace gui
