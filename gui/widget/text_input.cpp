#include "widget/text_input.hpp"

#include <algorithm>
#include <cmath>

#include "render/font_face.hpp"
#include "widget/paint.hpp"
#include "widget/text_edit.hpp"

namespace gui {
namespace {

struct InputState : WidgetState {
  bool focused = false;
  bool hovered = false;
  std::size_t caret = 0;
  std::optional<std::size_t> anchor;
  float scroll = 0;  // how far the text is shifted left to keep the caret in view
};

TextEditor editor_of(const InputState& st, const std::string& value) {
  TextEditor e{value, st.caret, st.anchor};
  e.clamp();
  return e;
}

}  // namespace

std::unique_ptr<WidgetState> TextInputWidget::make_state() const { return std::make_unique<InputState>(); }

bool TextInputWidget::is_focused(const Tree& tree) { return tree.get<InputState>().focused; }

TextInputStatus TextInputWidget::status(const Tree& tree, const LayoutNode& node, Cursor cursor) const {
  if (!enabled()) return TextInputStatus::Disabled;
  if (tree.get<InputState>().focused) return TextInputStatus::Focused;
  return cursor.is_over(node.bounds) ? TextInputStatus::Hovered : TextInputStatus::Active;
}

float TextInputWidget::prefix_width(std::size_t bytes) const {
  if (fonts_ == nullptr || bytes == 0) return 0;
  return fonts_->impl().pen_x(value_, resolved_, bytes, scale_);
}

std::size_t TextInputWidget::hit(float x) const {
  std::size_t best = 0;
  float best_d = std::abs(x);
  for (std::size_t at = next_grapheme(value_, 0); at <= value_.size();) {
    const float d = std::abs(prefix_width(at) - x);
    if (d < best_d) best = at, best_d = d;
    if (at == value_.size()) break;
    at = next_grapheme(value_, at);
  }
  return best;
}

LayoutNode TextInputWidget::layout(Tree& tree, const LayoutContext& ctx, const Limits& limits) {
  resolved_ = resolve_text_style(ctx, size_, font_, line_height_);
  fonts_ = ctx.fonts;
  scale_ = ctx.scale;
  const float text_h = resolved_.size * resolved_.line_height;
  const Limits l = limits.width(width_);
  const Size size = l.resolve(width_, Shrink, {padding_.horizontal(), text_h + padding_.vertical()});
  // The text area is the one child.
  LayoutNode text(Size{std::max(0.f, size.width - padding_.horizontal()), text_h});
  text.move_to({padding_.left, padding_.top});
  auto& st = tree.get<InputState>();
  if (!enabled()) st.focused = false;
  std::vector<LayoutNode> kids;
  kids.push_back(std::move(text));
  return LayoutNode(size, std::move(kids));
}

void TextInputWidget::draw(const Tree& tree, DrawContext& ctx, const LayoutNode& node, Cursor cursor) const {
  const auto& st = tree.get<InputState>();
  const TextInputStatus status_now = status(tree, node, cursor);
  const TextInputStyle s = style_ ? style_(ctx.theme, status_now) : defaults::text_input(ctx.theme, status_now);
  draw_box(ctx, node.bounds, s.background, s.border, true);
  const Rect area = node.children[0].bounds;
  const TextEditor ed = editor_of(st, value_);
  ClipScope clip(ctx, area);
  const float shift = st.focused ? st.scroll : 0.f;
  if (st.focused && ed.has_selection()) {
    const float a = prefix_width(ed.selection_start()), b = prefix_width(ed.selection_end());
    draw_box(ctx, {area.x + a - shift, area.y, b - a, area.height}, s.selection, {}, false);
  }
  const bool show_placeholder = value_.empty();
  const std::string& shown = show_placeholder ? placeholder_ : value_;
  if (!shown.empty()) {
    DrawText t;
    t.text = shown;
    t.style = resolved_;
    t.bounds = {area.x - shift, area.y, Unbounded, area.height};
    t.max_width = Unbounded;
    t.color = show_placeholder ? s.placeholder : s.value;
    if (fonts_ != nullptr) t.bounds.width = fonts_->layout(shown, resolved_, Unbounded, scale_).size.width;
    ctx.list.commands.emplace_back(std::move(t));
  }
  if (st.focused && ctx.caret_visible) {
    const float x = area.x + prefix_width(ed.caret) - shift;
    draw_box(ctx, ctx.snap({x, area.y, 1 / ctx.scale(), area.height}), s.value, {}, false);
  }
}

EventStatus TextInputWidget::on_event(Tree& tree, const Event& event, const LayoutNode& node, Cursor cursor,
                                      Shell& shell) {
  auto& st = tree.get<InputState>();
  const Rect area = node.children[0].bounds;
  TextEditor ed = editor_of(st, value_);
  // Keeps the caret inside the visible part of the text area.
  auto follow_caret = [&] {
    const float x = prefix_width(ed.caret) + 1;  // room for the caret itself
    if (x - st.scroll > area.width) st.scroll = x - area.width;
    if (x - 1 < st.scroll) st.scroll = std::max(0.f, x - 1);
    st.caret = ed.caret;
    st.anchor = ed.anchor;
    shell.request_redraw();
  };
  auto publish_value = [&] {
    follow_caret();
    shell.publish(on_input_(ed.value));
  };

  if (const auto* p = std::get_if<MousePressed>(&event); p && p->button == MouseButton::Left) {
    if (const auto pos = cursor.over(node.bounds); pos && enabled()) {
      if (!st.focused) st.scroll = 0;  // an unfocused field shows its text unshifted
      st.focused = true;
      ed.move_to(hit(pos->x - area.x + st.scroll), false);
      follow_caret();
      return EventStatus::Captured;
    }
    if (st.focused) {
      st.focused = false;
      shell.request_redraw();
    }
    return EventStatus::Ignored;
  }
  if (std::holds_alternative<MouseMoved>(event) || std::holds_alternative<MouseLeft>(event)) {
    const bool over = cursor.is_over(node.bounds);
    if (over != st.hovered) {
      st.hovered = over;
      shell.request_redraw();
    }
    return EventStatus::Ignored;
  }
  if (!st.focused || !enabled()) return EventStatus::Ignored;
  if (std::holds_alternative<FocusLost>(event)) {
    st.focused = false;
    shell.request_redraw();
    return EventStatus::Ignored;
  }
  if (const auto* t = std::get_if<TextTyped>(&event)) {
    ed.insert(t->text);
    publish_value();
    return EventStatus::Captured;
  }
  if (const auto* k = std::get_if<KeyPressed>(&event)) {
    if (k->key == Key::Enter) {
      if (on_submit_) shell.publish(on_submit_());
      return EventStatus::Captured;
    }
    if (k->modifiers.control && (k->key == Key::C || k->key == Key::X)) {
      if (ed.has_selection()) {
        shell.copy_to_clipboard(std::string(ed.selected()));
        if (k->key == Key::X) {
          ed.erase_selection();
          publish_value();
        }
      }
      return EventStatus::Captured;
    }
    if (k->key == Key::Escape) {
      st.focused = false;
      shell.request_redraw();
      return EventStatus::Captured;
    }
    if (ed.apply(k->key, k->modifiers)) {
      publish_value();
    } else {
      follow_caret();
    }
    return EventStatus::Captured;
  }
  return EventStatus::Ignored;
}

Interaction TextInputWidget::interaction(const Tree&, const LayoutNode& node, Cursor cursor) const {
  if (!cursor.is_over(node.bounds)) return Interaction::None;
  return enabled() ? Interaction::Text : Interaction::Idle;
}

void TextInputWidget::probe(const Tree& tree, const LayoutNode& node, Cursor cursor, Probe& probe) const {
  const TextInputStatus s = status(tree, node, cursor);
  probe.add({.kind = WidgetKind::TextInput,
             .text = value_,
             .placeholder = placeholder_,
             .bounds = node.bounds,
             .enabled = enabled(),
             .status = s == TextInputStatus::Disabled  ? WidgetStatus::Disabled
                       : s == TextInputStatus::Focused ? WidgetStatus::Focused
                       : s == TextInputStatus::Hovered ? WidgetStatus::Hovered
                                                       : WidgetStatus::Active});
}

}  // namespace gui
