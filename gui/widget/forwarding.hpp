#pragma once
// ForwardingWidget: stands for the one widget it holds. It adds no level to the tree: every call
// goes to the content with the same tree and node, so wrapping a widget this way keeps its state.
// A wrapper that changes one thing (its key, the messages it sends) overrides only that.
#include "widget/widget.hpp"

namespace gui {

class ForwardingWidget : public Widget {
 public:
  explicit ForwardingWidget(WidgetPtr content) : content_(std::move(content)) {}

  Length width() const override { return content_->width(); }
  Length height() const override { return content_->height(); }
  std::type_index tag() const override { return content_->tag(); }
  std::string_view key() const override { return content_->key(); }
  std::unique_ptr<WidgetState> make_state() const override { return content_->make_state(); }
  std::span<const WidgetPtr> children() const override { return content_->children(); }
  LayoutNode layout(Tree& tree, const LayoutContext& ctx, const Limits& limits) override {
    return content_->layout(tree, ctx, limits);
  }
  void paint(const Tree& tree, PaintContext& ctx, const LayoutNode& node, Cursor cursor) const override {
    content_->paint(tree, ctx, node, cursor);
  }
  EventStatus on_event(Tree& tree, const Event& event, const LayoutNode& node, Cursor cursor, Shell& shell) override {
    return content_->on_event(tree, event, node, cursor, shell);
  }
  Interaction interaction(const Tree& tree, const LayoutNode& node, Cursor cursor) const override {
    return content_->interaction(tree, node, cursor);
  }
  void probe(const Tree& tree, const LayoutNode& node, Cursor cursor, Probe& probe) const override {
    content_->probe(tree, node, cursor, probe);
  }
  void walk_focus(Tree& tree, const LayoutNode& node, FocusWalk& walk, Shell& shell) override {
    content_->walk_focus(tree, node, walk, shell);
  }

 protected:
  Widget& content() const { return *content_; }

 private:
  WidgetPtr content_;
};

}  // namespace gui
