#include "widget/identity.hpp"

#include <utility>

namespace gui {
namespace {

struct ScopeState : WidgetState {
  bool fresh = true;  // not yet seen by a focus walk
};

}  // namespace

LayoutNode KeyedWidget::layout(Tree& tree, const LayoutContext& ctx, const Limits& limits) {
  return kids_[0]->layout(tree, ctx, limits);
}

void KeyedWidget::paint(const Tree& tree, PaintContext& ctx, const LayoutNode& node, Cursor cursor) const {
  kids_[0]->paint(tree, ctx, node, cursor);
}

EventStatus KeyedWidget::on_event(Tree& tree, const Event& event, const LayoutNode& node, Cursor cursor, Shell& shell) {
  return kids_[0]->on_event(tree, event, node, cursor, shell);
}

Interaction KeyedWidget::interaction(const Tree& tree, const LayoutNode& node, Cursor cursor) const {
  return kids_[0]->interaction(tree, node, cursor);
}

void KeyedWidget::probe(const Tree& tree, const LayoutNode& node, Cursor cursor, Probe& probe) const {
  kids_[0]->probe(tree, node, cursor, probe);
}

void KeyedWidget::walk_focus(Tree& tree, const LayoutNode& node, FocusWalk& walk, Shell& shell) {
  kids_[0]->walk_focus(tree, node, walk, shell);
}

std::unique_ptr<WidgetState> FocusScopeWidget::make_state() const { return std::make_unique<ScopeState>(); }

LayoutNode FocusScopeWidget::layout(Tree& tree, const LayoutContext& ctx, const Limits& limits) {
  LayoutNode content = kids_[0]->layout(tree.children[0], ctx, limits);
  const Size size = content.size();
  std::vector<LayoutNode> kids;
  kids.push_back(std::move(content));
  return LayoutNode(size, std::move(kids));
}

void FocusScopeWidget::walk_focus(Tree& tree, const LayoutNode& node, FocusWalk& walk, Shell& shell) {
  auto& st = tree.get<ScopeState>();
  walk.enter_scope(&st, std::exchange(st.fresh, false));
  Widget::walk_focus(tree, node, walk, shell);
  walk.leave_scope();
}

}  // namespace gui
