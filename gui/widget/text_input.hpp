#pragma once
// TextInput: a single-line field showing a value that the program owns. A press focuses it and
// places the caret; typing and editing keys publish the whole new value through the input message
// and Enter publishes the submit message (without one, Enter is left to the page's default
// button). Without an input message it is disabled: it cannot be focused and shows its disabled
// look. Focus, caret, selection and the undo history live in the Tree.
//
// Mouse: a press places the caret, a drag selects, a double click selects a word (words break at
// `\`, spaces and punctuation), a triple click selects everything, Shift+click extends. Keys: the
// caret keys, Ctrl+A, Ctrl+C/X, Ctrl+Z undo and Ctrl+Y (or Ctrl+Shift+Z) redo. Tabbing into the
// input selects its whole value. The caret positions are measured once per layout.
//
// Copy and cut hand the selection to the shell (Shell::copy_to_clipboard); paste arrives as typed
// text from the shell, and so does an input method's result. The caret blinks by the phase the
// shell gives the painting (PaintContext::caret_visible).
#include <functional>
#include <optional>

#include "widget/element.hpp"
#include "widget/style.hpp"

namespace gui {

class TextInputWidget : public Widget {
 public:
  TextInputWidget(std::string placeholder, std::string value)
      : placeholder_(std::move(placeholder)), value_(std::move(value)) {}

  std::string placeholder_, value_;
  std::function<std::any(std::string)> on_input_;
  MsgFn on_submit_;
  Insets padding_ = Insets::all(5);
  std::optional<float> size_;
  std::optional<FontSpec> font_;
  float line_height_ = 1.3f;
  Length width_ = Fill;
  TextInputStyleFn style_;

  bool enabled() const { return static_cast<bool>(on_input_); }
  TextInputStatus status(const Tree& tree, const LayoutNode& node, Cursor cursor) const;
  static bool is_focused(const Tree& tree);

  Length width() const override { return width_; }
  std::unique_ptr<WidgetState> make_state() const override;
  LayoutNode layout(Tree& tree, const LayoutContext& ctx, const Limits& limits) override;
  void paint(const Tree& tree, PaintContext& ctx, const LayoutNode& node, Cursor cursor) const override;
  EventStatus on_event(Tree& tree, const Event& event, const LayoutNode& node, Cursor cursor, Shell& shell) override;
  Interaction interaction(const Tree& tree, const LayoutNode& node, Cursor cursor) const override;
  void probe(const Tree& tree, const LayoutNode& node, Cursor cursor, Probe& probe) const override;
  void walk_focus(Tree& tree, const LayoutNode& node, FocusWalk& walk, Shell& shell) override;

 private:
  struct Stop {
    std::size_t byte;
    float x;
  };
  TextStyle resolved_;
  const FontBook* fonts_ = nullptr;
  float scale_ = 1;
  std::vector<Stop> stops_;  // every caret position of the value (character boundaries), in order
  float prefix_width(std::size_t bytes) const;
  std::size_t hit(float x) const;       // the caret position nearest to x (relative to the text's left)
  std::size_t char_at(float x) const;   // the start of the character under x
  Rect caret_rect(const Tree& tree, const LayoutNode& node) const;
};

template <class Msg>
class TextInput : public TextInputWidget {
 public:
  using message_type = Msg;
  TextInput(std::string placeholder, std::string value) : TextInputWidget(std::move(placeholder), std::move(value)) {}

  template <class F>
    requires std::convertible_to<std::invoke_result_t<F, std::string>, Msg>
  TextInput&& on_input(F f) {
    on_input_ = [f = std::move(f)](std::string v) -> std::any { return Msg(f(std::move(v))); };
    return std::move(*this);
  }
  TextInput&& on_submit(Msg m) { on_submit_ = message_fn(std::move(m)); return std::move(*this); }
  TextInput&& padding(Insets p) { padding_ = p; return std::move(*this); }
  TextInput&& size(float px) { size_ = px; return std::move(*this); }
  TextInput&& font(FontSpec f) { font_ = std::move(f); return std::move(*this); }
  TextInput&& line_height(float relative) { line_height_ = relative; return std::move(*this); }
  TextInput&& width(Length w) { width_ = w; return std::move(*this); }
  TextInput&& style(TextInputStyleFn f) { style_ = std::move(f); return std::move(*this); }
  using TextInputWidget::width;
};

template <class Msg>
TextInput<Msg> text_input(std::string placeholder, std::string value) {
  return TextInput<Msg>(std::move(placeholder), std::move(value));
}

}  // namespace gui
