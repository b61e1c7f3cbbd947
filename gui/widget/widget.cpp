/*
 * Keeps a Tree that mirrors the widget hierarchy node for node and holds each widget's state.
 * build creates a Tree from scratch, and diff matches a new hierarchy against an existing one,
 * keeping states wherever type tag and key agree. The default Widget methods walk children(),
 * tree.children and node.children together by index. They therefore rely on diff and layout having
 * given all three the same shape.
 */
#include "widget/widget.hpp"

#include <algorithm>
#include <cmath>

namespace gui {

Tree Tree::build(const Widget& w) {
  Tree t;
  t.tag = w.tag();
  t.key = std::string(w.key());
  // Every node gets a new state, so nothing survives from an earlier tree, and focus_visible keeps
  // its default.
  t.state = w.make_state();
  for (const auto& c : w.children()) t.children.push_back(build(*c));
  return t;
}

void Tree::diff(const Widget& w) {
  // A tag or key mismatch discards the whole subtree, focus state included, but keeps
  // focus_visible, so focus rings stay visible once shown.
  if (tag != w.tag() || key != w.key()) {
    const bool cues = focus_visible;
    *this = build(w);
    focus_visible = cues;
    return;
  }
  const auto kids = w.children();
  const bool keyed = std::any_of(kids.begin(), kids.end(), [](const auto& k) { return !k->key().empty(); });
  if (!keyed) {
    // Without keys, children match by position. With 3 old children and 2 new ones, the third old
    // subtree is dropped; with more new ones, the extras are built fresh.
    if (children.size() > kids.size()) children.resize(kids.size());
    for (std::size_t i = 0; i < kids.size(); ++i) {
      if (i < children.size()) {
        children[i].diff(*kids[i]);
      } else {
        children.push_back(build(*kids[i]));
      }
    }
    return;
  }
  // A keyed child takes the old child of its key wherever it was; the others go by position
  // among the unkeyed ones.
  std::vector<Tree> old = std::move(children);
  std::vector<bool> taken(old.size(), false);
  children.clear();
  for (std::size_t i = 0; i < kids.size(); ++i) {
    const std::string_view k = kids[i]->key();
    std::optional<std::size_t> from;
    for (std::size_t j = 0; j < old.size() && !from; ++j)
      if (!taken[j] && (k.empty() ? j == i && old[j].key.empty() : old[j].key == k)) from = j;
    if (from) {
      taken[*from] = true;
      children.push_back(std::move(old[*from]));
      children.back().diff(*kids[i]);
    } else {
      children.push_back(build(*kids[i]));
    }
  }
}

bool Tree::holds_focus() const {
  if (state && state->holds_focus()) return true;
  return std::any_of(children.begin(), children.end(), [](const Tree& t) { return t.holds_focus(); });
}

Rect PaintContext::snap(Rect r) const {
  const float s = layout.scale;
  // Both edges are snapped to device pixels, and the size is taken from the snapped edges. At
  // scale 2, x=0.3 with width 1.0 gives left 0.5 and right round(2.6)/2 = 1.5, so the width stays
  // 1.0.
  const float l = std::round(r.x * s) / s, t = std::round(r.y * s) / s;
  const float rr = std::round(r.right() * s) / s, b = std::round(r.bottom() * s) / s;
  return {l, t, rr - l, b - t};
}

void Widget::paint(const Tree& tree, PaintContext& ctx, const LayoutNode& node, Cursor cursor) const {
  const auto kids = children();
  for (std::size_t i = 0; i < kids.size(); ++i) kids[i]->paint(tree.children[i], ctx, node.children[i], cursor);
}

EventStatus Widget::on_event(Tree& tree, const Event& event, const LayoutNode& node, Cursor cursor, Shell& shell) {
  EventStatus status = EventStatus::Ignored;
  const auto kids = children();
  for (std::size_t i = 0; i < kids.size(); ++i)
    status = merge(status, kids[i]->on_event(tree.children[i], event, node.children[i], cursor, shell));
  return status;
}

Interaction Widget::interaction(const Tree& tree, const LayoutNode& node, Cursor cursor) const {
  Interaction best = Interaction::None;
  const auto kids = children();
  for (std::size_t i = 0; i < kids.size(); ++i) {
    const Interaction it = kids[i]->interaction(tree.children[i], node.children[i], cursor);
    // The child whose Interaction compares highest wins. On a tie, the earlier child is kept.
    if (it > best) best = it;
  }
  return best;
}

void Widget::probe(const Tree& tree, const LayoutNode& node, Cursor cursor, Probe& probe) const {
  const auto kids = children();
  // enter and leave bracket the children, so the probe sees how deeply each entry is nested.
  probe.enter();
  for (std::size_t i = 0; i < kids.size(); ++i) kids[i]->probe(tree.children[i], node.children[i], cursor, probe);
  probe.leave();
}

void Widget::walk_focus(Tree& tree, const LayoutNode& node, FocusWalk& walk, Shell& shell) {
  const auto kids = children();
  for (std::size_t i = 0; i < kids.size(); ++i) kids[i]->walk_focus(tree.children[i], node.children[i], walk, shell);
}

}  // namespace gui
