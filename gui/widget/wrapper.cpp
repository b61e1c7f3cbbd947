/*
 * Implements the steps that wrappers share; each one reads the single content child at
 * tree.children[0] and node.children[0], which the constructor guarantees by holding exactly one
 * widget.
 */
#include "widget/wrapper.hpp"

#include "widget/paint.hpp"

namespace gui {

LayoutNode WrapperWidget::layout_content(Tree& tree, const LayoutContext& ctx, const Limits& limits) {
  // The content gets the wrapper's limits unchanged, so the wrapper's node is exactly the
  // content's size.
  LayoutNode kid = content().layout(tree.children[0], ctx, limits);
  const Size size = kid.size();
  std::vector<LayoutNode> kids;
  kids.push_back(std::move(kid));
  return LayoutNode(size, std::move(kids));
}

void WrapperWidget::paint_content(const Tree& tree, PaintContext& ctx, const LayoutNode& node, Cursor cursor,
                                  std::optional<Color> text_color, bool clip) const {
  // The inherited colour is restored afterwards so that siblings painted later keep their own.
  const Color saved = ctx.text_color;
  if (text_color) ctx.text_color = *text_color;
  if (clip) {
    ClipScope scope(ctx, node.bounds);
    content().paint(tree.children[0], ctx, node.children[0], cursor);
  } else {
    content().paint(tree.children[0], ctx, node.children[0], cursor);
  }
  ctx.text_color = saved;
}

void WrapperWidget::probe_content(const Tree& tree, const LayoutNode& node, Cursor cursor, Probe& probe,
                                  bool clip) const {
  probe.enter();
  if (clip) probe.push_clip(node.bounds);
  content().probe(tree.children[0], node.children[0], cursor, probe);
  if (clip) probe.pop_clip();
  probe.leave();
}

}  // namespace gui
