/*
 * FocusScopeWidget keeps a ScopeState on its tree node. Around each focus walk of its content, it
 * opens a scope on the walk and closes it afterwards. It tells the walk whether this is the first
 * walk since that state was made.
 */
#include "widget/identity.hpp"

#include <utility>

namespace gui {
namespace {

struct ScopeState : WidgetState {
  // Set to true when the state is made and cleared by the first focus walk.
  bool fresh = true;  // not yet seen by a focus walk
};

}  // namespace

std::unique_ptr<WidgetState> FocusScopeWidget::make_state() const { return std::make_unique<ScopeState>(); }

LayoutNode FocusScopeWidget::layout(Tree& tree, const LayoutContext& ctx, const Limits& limits) {
  return layout_content(tree, ctx, limits);
}

void FocusScopeWidget::walk_focus(Tree& tree, const LayoutNode& node, FocusWalk& walk, Shell& shell) {
  auto& st = tree.get<ScopeState>();
  // exchange returns the old flag and clears it. Only the first walk after the state is made
  // reports the scope as fresh. A key change makes a fresh state.
  walk.enter_scope(&st, std::exchange(st.fresh, false));
  Widget::walk_focus(tree, node, walk, shell);
  walk.leave_scope();
}

}  // namespace gui
