/*
 * Implements a vertical scroll viewport whose offset, content height, drag grab and hover live in
 * the tree as a ScrollState. Layout measures the content with unbounded height, clamps the offset
 * and moves the content up by it; painting, events and the probe then derive the bar from that
 * state on each call. Every offset change goes through set_offset, which clamps and invalidates
 * the layout, so the new offset is placed at the next layout. The focus walk scrolls a newly
 * focused widget into view and hands each scroll key to a single scrollable.
 */
#include "widget/scrollable.hpp"

#include <algorithm>
#include <utility>
#include <cmath>

#include "widget/paint.hpp"

namespace gui {
namespace {

struct ScrollState : WidgetState {
  float offset = 0;  // as scrolled; the content is placed at it snapped to the device grid
  // The device scale of the last layout, never zero.
  float scale = 1;
  // The content's full height as measured in the last layout.
  float content_height = 0;
  std::optional<float> grab;  // while dragging the scroller: where in it the pointer took hold
  bool hovered = false;
};

struct Bar {
  Rect rail, scroller;
};

// Zero when the content fits, which pins the offset at 0.
float max_offset(const ScrollState& st, const Rect& viewport) {
  return std::max(0.f, st.content_height - viewport.height);
}

std::optional<Bar> bar_of(const ScrollState& st, const Rect& b) {
  // No bar when the content fits or the viewport has no height; this also keeps max_offset
  // positive for the division below.
  if (st.content_height <= b.height || b.height <= 0) return std::nullopt;
  const Rect rail{b.right() - ScrollableWidget::BarWidth, b.y, ScrollableWidget::BarWidth, b.height};
  // The scroller's length follows the visible share, at least 8 px or the viewport if smaller: a
  // 100 px viewport over 400 px of content gives 25 px.
  const float h = std::max(b.height * b.height / st.content_height, std::min(8.f, b.height));
  // Offset 150 of a maximum 300 puts the scroller's top halfway along its 75 px of travel, at b.y
  // + 37.5.
  const float top = b.y + (b.height - h) * (st.offset / max_offset(st, b));
  const float sx = rail.x + (rail.width - ScrollableWidget::ScrollerWidth) / 2;
  return Bar{rail, {sx, top, ScrollableWidget::ScrollerWidth, h}};
}

ScrollableStatus status_of(const ScrollState& st, const Rect& b, Cursor cursor) {
  // A drag reports Dragged even with the pointer outside the viewport.
  if (st.grab) return ScrollableStatus::Dragged;
  return cursor.is_over(b) ? ScrollableStatus::Hovered : ScrollableStatus::Active;
}

void set_offset(ScrollState& st, const Rect& b, float v, Shell& shell) {
  v = std::clamp(v, 0.f, max_offset(st, b));
  // Only a real change invalidates the layout, so wheel notches at an end cost nothing.
  if (v != st.offset) {
    st.offset = v;
    shell.invalidate_layout();
  }
}

// The offset that puts the scroller's top at `top`.
float offset_for(const ScrollState& st, const Rect& b, const Bar& bar, float top) {
  const float travel = b.height - bar.scroller.height;
  // Inverts bar_of's placement; with no travel left the offset is 0.
  return travel <= 0 ? 0 : (top - b.y) / travel * max_offset(st, b);
}

}  // namespace

std::unique_ptr<WidgetState> ScrollableWidget::make_state() const { return std::make_unique<ScrollState>(); }

float ScrollableWidget::offset(const Tree& tree) { return tree.get<ScrollState>().offset; }

LayoutNode ScrollableWidget::layout(Tree& tree, const LayoutContext& ctx, const Limits& limits) {
  auto& st = tree.get<ScrollState>();
  const Limits l = limits.width(width()).height(height());
  // The content gets this widget's width limits and unbounded height, so it reports its full
  // height.
  LayoutNode inside = content().layout(tree.children[0], ctx, Limits{{l.min.width, 0}, {l.max.width, Unbounded}});
  st.content_height = inside.size().height;
  const Size size = l.resolve(width(), height(), inside.size());
  const Rect viewport{0, 0, size.width, size.height};
  // Content that shrank since the last layout pulls the offset back into range.
  st.offset = std::clamp(st.offset, 0.f, max_offset(st, viewport));
  st.scale = ctx.scale > 0 ? ctx.scale : 1;
  // The end stays exact, so the content's last pixel row meets the viewport's edge.
  const bool at_end = st.offset == max_offset(st, viewport);
  // Elsewhere the offset rounds to device pixels: offset 10.3 at scale 2 places the content at
  // -10.5.
  inside.move_to({0, at_end ? -st.offset : -std::round(st.offset * st.scale) / st.scale});
  std::vector<LayoutNode> kids;
  kids.push_back(std::move(inside));
  return LayoutNode(size, std::move(kids));
}

void ScrollableWidget::paint(const Tree& tree, PaintContext& ctx, const LayoutNode& node, Cursor cursor) const {
  const auto& st = tree.get<ScrollState>();
  const Rect b = node.bounds;
  const ScrollableStatus status = status_of(st, b, cursor);
  const ScrollableStyle s = style_ ? style_(ctx.theme, status) : defaults::scrollable(ctx.theme, status);
  paint_box(ctx, b, s.container.background, s.container.border, s.container.snap);
  paint_content(tree, ctx, node, st.grab ? cursor.covered() : cursor.within(b), s.container.text_color, true);
  // The bar is painted after the content, over its right edge.
  if (const auto bar = bar_of(st, b)) {
    const Rail& rail = s.vertical_rail;
    paint_box(ctx, bar->rail, rail.background, rail.border, true);
    paint_box(ctx, bar->scroller, rail.scroller.color, rail.scroller.border, true);
  }
}

EventStatus ScrollableWidget::on_event(Tree& tree, const Event& event, const LayoutNode& node, Cursor cursor,
                                       Shell& shell) {
  auto& st = tree.get<ScrollState>();
  const Rect b = node.bounds;
  const auto bar = bar_of(st, b);

  // A drag takes pointer moves and ends on any release or focus loss, before the content sees
  // them.
  if (st.grab) {
    if (const auto* m = std::get_if<MouseMoved>(&event); m && bar) {
      // Subtracting the grab keeps the pointer on the same point of the scroller while dragging.
      set_offset(st, b, offset_for(st, b, *bar, m->position.y - *st.grab), shell);
      return EventStatus::Captured;
    }
    if (std::holds_alternative<MouseReleased>(event) || std::holds_alternative<FocusLost>(event)) {
      st.grab.reset();
      shell.request_redraw();
      return EventStatus::Captured;
    }
  }
  if (const auto* p = std::get_if<MousePressed>(&event); p && p->button == MouseButton::Left && bar) {
    if (const auto pos = cursor.over(bar->rail)) {
      if (bar->scroller.contains(*pos)) {
        // The grab is the pointer's distance below the scroller's top.
        st.grab = pos->y - bar->scroller.y;
      } else {  // a press on the rail centres the scroller there, ready to drag
        st.grab = bar->scroller.height / 2;
        set_offset(st, b, offset_for(st, b, *bar, pos->y - *st.grab), shell);
      }
      shell.request_redraw();
      return EventStatus::Captured;
    }
  }
  // The content sees the event before the wheel is handled, so an inner scrollable that moves
  // captures it first.
  if (content().on_event(tree.children[0], event, node.children[0], cursor.within(b), shell) == EventStatus::Captured)
    return EventStatus::Captured;
  if (const auto* w = std::get_if<WheelScrolled>(&event); w && cursor.is_over(b)) {
    const float before = st.offset;
    // A page step is the viewport less one line, at least one line: a 300 px viewport pages by
    // 280.
    const float step = w->pages ? std::max(LinePx, b.height - LinePx) : LinePx;
    set_offset(st, b, st.offset - w->dy * step, shell);
    // At an end the wheel stays Ignored, leaving it to an enclosing scrollable.
    return st.offset != before ? EventStatus::Captured : EventStatus::Ignored;
  }
  if (std::holds_alternative<MouseMoved>(event) || std::holds_alternative<MouseLeft>(event)) {
    const bool over = cursor.is_over(b);
    if (over != st.hovered) {
      st.hovered = over;
      shell.request_redraw();
    }
  }
  return EventStatus::Ignored;
}

Interaction ScrollableWidget::interaction(const Tree& tree, const LayoutNode& node, Cursor cursor) const {
  const auto& st = tree.get<ScrollState>();
  if (st.grab) return Interaction::Grabbing;
  // Over the rail the pointer gets no interaction from the content.
  if (const auto bar = bar_of(st, node.bounds); bar && cursor.is_over(bar->rail)) return Interaction::Idle;
  return content().interaction(tree.children[0], node.children[0], cursor.within(node.bounds));
}

void ScrollableWidget::probe(const Tree& tree, const LayoutNode& node, Cursor cursor, Probe& probe) const {
  const auto& st = tree.get<ScrollState>();
  const ScrollableStatus s = status_of(st, node.bounds, cursor);
  probe.add({.kind = WidgetKind::Scrollable,
             .bounds = node.bounds,
             .status = s == ScrollableStatus::Dragged   ? WidgetStatus::Dragged
                       : s == ScrollableStatus::Hovered ? WidgetStatus::Hovered
                                                        : WidgetStatus::Active});
  probe_content(tree, node, cursor.within(node.bounds), probe, true);
}

void ScrollableWidget::walk_focus(Tree& tree, const LayoutNode& node, FocusWalk& walk, Shell& shell) {
  auto& st = tree.get<ScrollState>();
  // The outer focused bounds are set aside, so only a focus found inside this content scrolls it
  // into view.
  const auto outer = std::exchange(walk.focused_bounds, std::nullopt);
  // focus_seen is cleared so this call can tell whether the focus lies inside its own content; the
  // earlier value is merged back below.
  const bool seen_before = walk.scroll && std::exchange(walk.scroll->focus_seen, false);
  content().walk_focus(tree.children[0], node.children[0], walk, shell);
  if (const auto r = walk.focused_bounds) {
    // Room for the focus ring around it.
    constexpr float margin = 6;
    const Rect b = node.bounds;
    float v = st.offset;
    // With the 6 px margin, a widget whose bottom lies 10 px below the viewport's bottom moves the
    // offset down by 16.
    if (r->bottom() + margin > b.bottom()) v += r->bottom() + margin - b.bottom();
    if (r->y - margin < b.y) v -= b.y - (r->y - margin);
    set_offset(st, b, v, shell);
  } else {
    // No focus inside: the outer bounds come back for an enclosing scrollable.
    walk.focused_bounds = outer;
  }
  // Inner scrollables had their turn first; this one takes the keys for the focus inside it,
  // or else for the pointer over it.
  if (!walk.scroll) return;
  ScrollRequest& r = *walk.scroll;
  const bool inside = r.focus_seen;
  r.focus_seen = inside || seen_before;
  // Once an inner scrollable has used the key, outer ones leave it alone.
  if (r.done) return;
  const Rect b = node.bounds;
  // With a keyboard focus the key goes to the scrollable holding it, else to the one under the
  // pointer, else to the innermost one that can scroll; one that cannot scroll passes the key on.
  const bool mine = r.focus ? inside : r.pointer ? b.contains(*r.pointer) : true;
  if (!mine || max_offset(st, b) <= 0) return;
  const float page = std::max(LinePx, b.height - LinePx);
  switch (r.key) {
    case ScrollKey::LineUp: set_offset(st, b, st.offset - LinePx, shell); break;
    case ScrollKey::LineDown: set_offset(st, b, st.offset + LinePx, shell); break;
    case ScrollKey::PageUp: set_offset(st, b, st.offset - page, shell); break;
    case ScrollKey::PageDown: set_offset(st, b, st.offset + page, shell); break;
    case ScrollKey::Top: set_offset(st, b, 0, shell); break;
    case ScrollKey::Bottom: set_offset(st, b, max_offset(st, b), shell); break;
  }
  // The key counts as used even when the offset was already at its end.
  r.done = true;
}

}  // namespace gui
