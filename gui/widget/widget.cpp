#include "widget/widget.hpp"

#include <cmath>

namespace gui {

Tree Tree::build(const Widget& w) {
  Tree t;
  t.tag = w.tag();
  t.state = w.make_state();
  for (const auto& c : w.children()) t.children.push_back(build(*c));
  return t;
}

void Tree::diff(const Widget& w) {
  if (tag != w.tag()) {
    const bool cues = focus_visible;
    *this = build(w);
    focus_visible = cues;
    return;
  }
  const auto kids = w.children();
  if (children.size() > kids.size()) children.resize(kids.size());
  for (std::size_t i = 0; i < kids.size(); ++i) {
    if (i < children.size()) {
      children[i].diff(*kids[i]);
    } else {
      children.push_back(build(*kids[i]));
    }
  }
}

Rect PaintContext::snap(Rect r) const {
  const float s = layout.scale;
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
    if (it > best) best = it;
  }
  return best;
}

void Widget::probe(const Tree& tree, const LayoutNode& node, Cursor cursor, Probe& probe) const {
  const auto kids = children();
  probe.enter();
  for (std::size_t i = 0; i < kids.size(); ++i) kids[i]->probe(tree.children[i], node.children[i], cursor, probe);
  probe.leave();
}

void Widget::walk_focus(Tree& tree, const LayoutNode& node, FocusWalk& walk, Shell& shell) {
  const auto kids = children();
  for (std::size_t i = 0; i < kids.size(); ++i) kids[i]->walk_focus(tree.children[i], node.children[i], walk, shell);
}

}  // namespace gui
