/*
 * Implements the single-line input widget on top of TextEditor and EditHistory. layout measures
 * the caret stops from the font and keeps the caret scrolled into view. paint draws the box,
 * selection, text and caret from those stops. on_event turns mouse and key events into editor
 * changes. Caret, anchor, scroll, focus and history live in the per-widget InputState, while the
 * value comes from the program on each rebuild. An edit goes out through on_input_ and shows up in
 * value_ only after that rebuild. editor_of rebuilds a TextEditor from the stored caret and the
 * current value_ each time it is needed.
 */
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
  bool dragging = false;  // the left button went down in the input and is still held
  // Caret and anchor are kept here, apart from the value, because every call builds its editor
  // afresh from value_.
  std::size_t caret = 0;
  std::optional<std::size_t> anchor;
  float scroll = 0;  // how far the text is shifted left to keep the caret in view
  EditHistory history;
  // The value this input sent last and the one it showed then: until the view is rebuilt with
  // the new value, events still see the old one.
  std::optional<std::string> published, replaced;
  // Escape compares against this to tell whether anything changed since the focus came.
  std::string on_focus;  // the value when the focus came, for Escape to go back to
  bool holds_focus() const override { return focused; }
};

TextEditor editor_of(const InputState& st, const std::string& value) {
  TextEditor e{value, st.caret, st.anchor};
  // Clamping is needed because value_ may have changed since caret and anchor were stored.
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
  // Finds the first stop at or after `bytes`, relying on layout appending stops in byte order. A
  // byte past every stop gives the last stop's x, and no stops gives 0.
  const auto it = std::lower_bound(stops_.begin(), stops_.end(), bytes, [](const Stop& s, std::size_t b) { return s.byte < b; });
  if (it == stops_.end()) return stops_.empty() ? 0.f : stops_.back().x;
  return it->x;
}

std::size_t TextInputWidget::hit(float x) const {
  if (stops_.empty()) return 0;
  const auto it = std::lower_bound(stops_.begin(), stops_.end(), x, [](const Stop& s, float v) { return s.x < v; });
  if (it == stops_.begin()) return it->byte;
  if (it == stops_.end()) return stops_.back().byte;
  // Picks the nearer stop, with ties going left. With stops at x 0 and 10, x 5 maps to the first
  // and x 6 to the second. An x before the first stop or past the last clamps to that stop.
  return (x - std::prev(it)->x <= it->x - x) ? std::prev(it)->byte : it->byte;
}

std::size_t TextInputWidget::char_at(float x) const {
  if (stops_.size() < 2) return 0;
  // Unlike hit, this takes the last stop at or left of x, so the result is the character the point
  // falls inside, which word_around expects.
  auto it = std::upper_bound(stops_.begin(), stops_.end(), x, [](float v, const Stop& s) { return v < s.x; });
  if (it == stops_.begin()) return stops_.front().byte;
  --it;
  // Past the last character, the end stop is replaced by the stop before it, so the result is
  // always a character start.
  return it->byte == value_.size() ? std::prev(it)->byte : it->byte;
}

LayoutNode TextInputWidget::layout(Tree& tree, const LayoutContext& ctx, const Limits& limits) {
  resolved_ = resolve_text_style(ctx, size_, font_, line_height_);
  // Fonts and scale are kept for paint, which has no layout context.
  fonts_ = ctx.fonts;
  scale_ = ctx.scale;
  // The caret positions: the character boundaries (a letter with its marks is one character).
  stops_.clear();
  if (fonts_ != nullptr) {
    // Pen positions may come more than once per character. Only the first one at or after each
    // character boundary is kept, so every stop is a caret position.
    const auto pens = fonts_->impl().pen_stops(value_, resolved_, scale_);
    std::size_t next = 0;
    for (const auto& p : pens) {
      if (p.byte < next) continue;
      stops_.push_back({p.byte, p.x});
      next = next_grapheme(value_, p.byte);
      // Nothing past the end of the value can be a caret position.
      if (p.byte == value_.size()) break;
    }
  } else {
    // Without fonts, every boundary still gets a stop, but all of them have x 0.
    for (std::size_t at = 0;; at = next_grapheme(value_, at)) {
      stops_.push_back({at, 0.f});
      if (at >= value_.size()) break;
    }
  }
  const float text_h = resolved_.size * resolved_.line_height;
  const Limits l = limits.width(width_);
  const Size size = l.resolve(width_, Shrink, {padding_.horizontal(), text_h + padding_.vertical()});
  // The text area is the one child.
  LayoutNode text(Size{std::max(0.f, size.width - padding_.horizontal()), text_h});
  text.move_to({padding_.left, padding_.top});
  auto& st = tree.get<InputState>();
  // A disabled input loses focus and any drag here, before the scroll logic below runs.
  if (!enabled()) st.focused = st.dragging = false;
  // Measured here, against the value being shown: an edit's new caret is known before its value
  // comes back from the program, and the text may be shorter than the view now.
  if (st.focused && !stops_.empty()) {
    const float width = text.bounds.width;
    const float caret = prefix_width(editor_of(st, value_).caret) + 1;  // room for the caret itself
    // Scroll is first cut back so no blank room is left after the text got shorter. Text 80 wide
    // in a 100-wide area gives max(0, 81 − 100) = 0.
    st.scroll = std::min(st.scroll, std::max(0.f, stops_.back().x + 1 - width));
    // With width 100 and the caret at x 150 (151 with its room), the scroll becomes 51, so the
    // caret sits at the right edge.
    if (caret - st.scroll > width) st.scroll = caret - width;
    if (caret - 1 < st.scroll) st.scroll = std::max(0.f, caret - 1);
  }
  std::vector<LayoutNode> kids;
  kids.push_back(std::move(text));
  return LayoutNode(size, std::move(kids));
}

Rect TextInputWidget::caret_rect(const Tree& tree, const LayoutNode& node) const {
  const auto& st = tree.get<InputState>();
  const Rect area = node.children[0].bounds;
  const TextEditor ed = editor_of(st, value_);
  // An unfocused input draws unshifted, which matches the scroll reset when a click focuses it.
  const float shift = st.focused ? st.scroll : 0.f;
  return {area.x + prefix_width(ed.caret) - shift, area.y, 1, area.height};
}

void TextInputWidget::paint(const Tree& tree, PaintContext& ctx, const LayoutNode& node, Cursor cursor) const {
  const auto& st = tree.get<InputState>();
  const TextInputStatus status_now = status(tree, node, cursor);
  const TextInputStyle s = style_ ? style_(ctx.theme, status_now) : defaults::text_input(ctx.theme, status_now);
  paint_box(ctx, node.bounds, s.background, s.border, true);
  const Rect area = node.children[0].bounds;
  const TextEditor ed = editor_of(st, value_);
  ClipScope clip(ctx, area);
  const float shift = st.focused ? st.scroll : 0.f;
  // A selection is shown only while focused, even though the anchor survives blur in the state.
  if (st.focused && ed.has_selection()) {
    const float a = prefix_width(ed.selection_start()), b = prefix_width(ed.selection_end());
    paint_box(ctx, {area.x + a - shift, area.y, b - a, area.height}, s.selection, {}, false);
  }
  const bool show_placeholder = value_.empty();
  const std::string& shown = show_placeholder ? placeholder_ : value_;
  if (!shown.empty()) {
    DrawTextRun t;
    t.text = shown;
    t.style = resolved_;
    // The run starts shifted left by the scroll, with unbounded width, so the clip scope on the
    // text area cuts off what falls outside.
    t.bounds = {area.x - shift, area.y, Unbounded, area.height};
    t.max_width = Unbounded;
    t.color = show_placeholder ? s.placeholder : s.value;
    if (fonts_ != nullptr) t.bounds.width = fonts_->layout(shown, resolved_, Unbounded, scale_).size.width;
    ctx.list.commands.emplace_back(std::move(t));
  }
  if (st.focused && ctx.caret_visible) {
    const Rect c = caret_rect(tree, node);
    // The caret is one device pixel wide, snapped so it stays sharp at any scale.
    paint_box(ctx, ctx.snap({c.x, c.y, 1 / ctx.scale(), c.height}), s.value, {}, false);
  }
}

EventStatus TextInputWidget::on_event(Tree& tree, const Event& event, const LayoutNode& node, Cursor cursor,
                                      Shell& shell) {
  auto& st = tree.get<InputState>();
  const Rect area = node.children[0].bounds;
  TextEditor ed = editor_of(st, value_);
  // A value that is not the one this input sent came from the program: its history is gone.
  if (st.published && *st.published != value_ && st.replaced != value_) {
    st.history.clear();
    st.published.reset();
  }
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
    // Both values are stored before publishing, so the check above can recognise this input's own
    // edit on the next event.
    st.replaced = value_;
    st.published = ed.value;
    shell.publish(on_input_(ed.value));
  };
  // Converts a window x into an offset within the whole text, counting the part scrolled out of
  // view.
  auto text_x = [&](Point p) { return p.x - area.x + st.scroll; };

  if (const auto* p = std::get_if<MousePressed>(&event); p && p->button == MouseButton::Left) {
    if (const auto pos = cursor.over(node.bounds); pos && enabled()) {
      if (!st.focused) {
        // This check comes before focused is set, so it runs only when the click brings the focus.
        st.scroll = 0;  // an unfocused field shows its text unshifted
        st.on_focus = value_;
      }
      st.focused = true;
      shell.take_focus(&st);
      st.history.break_typing();
      if (p->clicks >= 3) {
        ed.select_all();
      } else if (p->clicks == 2) {
        // char_at rather than hit, so a click on the right half of a character still selects the
        // word that contains it.
        const auto [a, b] = word_around(ed.value, char_at(text_x(*pos)));
        ed.move_to(a, false);
        ed.move_to(b, true);
      } else {
        // Shift-click extends from the existing anchor. Only a single click starts a drag.
        ed.move_to(hit(text_x(*pos)), p->modifiers.shift);
        st.dragging = true;
      }
      follow_caret();
      return EventStatus::Captured;
    }
    if (st.focused) {
      st.focused = false;
      shell.request_redraw();
    }
    return EventStatus::Ignored;
  }
  if (std::holds_alternative<MouseReleased>(event) && st.dragging) {
    st.dragging = false;
    return EventStatus::Captured;
  }
  if (std::holds_alternative<MouseMoved>(event) || std::holds_alternative<MouseLeft>(event)) {
    const bool over = cursor.is_over(node.bounds);
    if (over != st.hovered) {
      st.hovered = over;
      shell.request_redraw();
    }
    // The raw position is used, so dragging past the box still moves the caret and scrolls the
    // text.
    if (const auto pos = cursor.raw_position(); pos && st.dragging && st.focused) {
      const std::size_t to = hit(text_x(*pos));
      if (to != ed.caret) {
        ed.move_to(to, true);
        follow_caret();
      }
      return EventStatus::Captured;
    }
    return EventStatus::Ignored;
  }
  // Past this point, only a focused, enabled input handles events.
  if (!st.focused || !enabled()) return EventStatus::Ignored;
  if (std::holds_alternative<FocusLost>(event)) {
    st.focused = st.dragging = false;
    shell.request_redraw();
    // Returned as Ignored, so losing the focus never swallows the event.
    return EventStatus::Ignored;
  }
  if (const auto* t = std::get_if<TextTyped>(&event)) {
    if (t->text.empty()) return EventStatus::Captured;
    // typed is true only for exactly one character with its marks, so pasted or multi-character
    // input becomes its own undo step.
    st.history.record(ed, next_grapheme(t->text, 0) == t->text.size());
    ed.insert(t->text);
    // Set after the insert, so the next character joins the step only if it lands at this caret.
    st.history.typed_to(ed.caret);
    publish_value();
    return EventStatus::Captured;
  }
  if (const auto* k = std::get_if<KeyPressed>(&event)) {
    const Modifiers m = k->modifiers;
    switch (k->key) {
      // Left to the page: focus moves, the default button and scrolling.
      case Key::Tab:
      case Key::Up:
      case Key::Down:
      case Key::PageUp:
      case Key::PageDown: return EventStatus::Ignored;
      // Undoes what was typed since the field took the focus, or else leaves the field, before
      // the page's cancel button gets a turn.
      case Key::Escape:
        // The restore is recorded as an edit, so Ctrl+Z can bring back what Escape discarded.
        if (ed.value != st.on_focus) {
          st.history.record(ed, false);
          ed.value = st.on_focus;
          ed.select_all();
          publish_value();
        } else {
          st.focused = st.dragging = false;
          shell.request_redraw();
        }
        return EventStatus::Captured;
      case Key::Enter:
        // Without a submit handler, Enter goes on to the page, for example to a default button.
        if (!on_submit_) return EventStatus::Ignored;
        shell.publish(on_submit_());
        return EventStatus::Captured;
      default: break;
    }
    if (m.control && (k->key == Key::C || k->key == Key::X)) {
      if (ed.has_selection()) {
        shell.copy_to_clipboard(std::string(ed.selected()));
        if (k->key == Key::X) {
          st.history.record(ed, false);
          ed.erase_selection();
          publish_value();
        }
      }
      return EventStatus::Captured;
    }
    if (m.control && (k->key == Key::Z || k->key == Key::Y)) {
      // Ctrl+Y and Ctrl+Shift+Z both redo.
      const bool redo = k->key == Key::Y || m.shift;
      if (redo ? st.history.redo(ed) : st.history.undo(ed)) publish_value();
      return EventStatus::Captured;
    }
    // The snapshot is taken before apply, because apply edits ed in place and the history needs
    // the state from before.
    const TextEditor before = ed;
    if (ed.apply(k->key, m)) {
      st.history.record(before, false);
      publish_value();
    } else {
      // A caret move with no edit ends the typing run, so typing after it starts a new undo step.
      if (ed.caret != before.caret) st.history.break_typing();
      follow_caret();
    }
    return EventStatus::Captured;
  }
  return EventStatus::Ignored;
}

void TextInputWidget::walk_focus(Tree& tree, const LayoutNode& node, FocusWalk& walk, Shell& shell) {
  auto& st = tree.get<InputState>();
  switch (walk.visit({.id = &st, .bounds = node.bounds, .enabled = enabled(), .focused = st.focused})) {
    case FocusAction::Focus: {
      // As in a dialog: tabbing into a field selects what it holds.
      TextEditor ed = editor_of(st, value_);
      ed.select_all();
      st.focused = true;
      st.on_focus = value_;
      st.caret = ed.caret;
      st.anchor = ed.anchor;
      st.history.break_typing();
      // With everything selected, the caret is at the end, so the scroll shows the end of the
      // text.
      st.scroll = std::max(0.f, prefix_width(ed.caret) + 1 - node.children[0].bounds.width);
      walk.focused_bounds = node.bounds;
      shell.request_redraw();
      break;
    }
    case FocusAction::Blur:
      st.focused = st.dragging = false;
      shell.request_redraw();
      break;
    case FocusAction::Press:
    case FocusAction::None: break;
  }
}

Interaction TextInputWidget::interaction(const Tree&, const LayoutNode& node, Cursor cursor) const {
  if (!cursor.is_over(node.bounds)) return Interaction::None;
  // A disabled input under the cursor reports Idle rather than Text.
  return enabled() ? Interaction::Text : Interaction::Idle;
}

void TextInputWidget::probe(const Tree& tree, const LayoutNode& node, Cursor cursor, Probe& probe) const {
  const TextInputStatus s = status(tree, node, cursor);
  const bool focused = tree.get<InputState>().focused;
  probe.add({.kind = WidgetKind::TextInput,
             .text = value_,
             .placeholder = placeholder_,
             .bounds = node.bounds,
             .enabled = enabled(),
             .focused = focused,
             .caret = focused ? std::optional<Rect>(caret_rect(tree, node)) : std::nullopt,
             .status = s == TextInputStatus::Disabled  ? WidgetStatus::Disabled
                       : s == TextInputStatus::Focused ? WidgetStatus::Focused
                       : s == TextInputStatus::Hovered ? WidgetStatus::Hovered
                                                       : WidgetStatus::Active});
}

}  // namespace gui
