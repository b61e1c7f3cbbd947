#pragma once
// A laid-out view: the widgets of one view, their Tree and their layout at one window size. It is
// the single path from input to messages, used alike by the window shell and by tests: events go
// in one at a time, messages come out, and layout is redone whenever a widget asks for it.
#include <any>
#include <vector>

#include "widget/theme.hpp"
#include "widget/widget.hpp"

namespace gui {

struct EventOutcome {
  EventStatus status = EventStatus::Ignored;
  std::vector<std::any> messages;
  std::optional<std::string> clipboard;  // text a widget copied
  bool redraw = false;
};

class UserInterface {
 public:
  // Matches `tree` (from the previous view, or empty) to `root` and lays it out in `size`.
  UserInterface(WidgetPtr root, Size size, LayoutContext ctx, Tree tree = {});

  // Handles one event; pointer events move the cursor this interface keeps.
  EventOutcome dispatch(const Event& event);

  // `caret_visible`: the blink phase the window shell keeps for a focused text input.
  DisplayList draw(const Theme& theme, bool caret_visible = true) const;
  Interaction interaction() const;
  std::vector<ProbeEntry> probe() const;

  Cursor cursor() const { return cursor_; }
  void set_cursor(Cursor c) { cursor_ = c; }
  const LayoutNode& layout() const { return layout_; }
  const Tree& tree() const { return tree_; }
  const LayoutContext& context() const { return ctx_; }
  Size size() const { return size_; }
  // Hands the state over to the next view.
  Tree into_tree() && { return std::move(tree_); }
  void relayout();

 private:
  WidgetPtr root_;
  Size size_;
  LayoutContext ctx_;
  Tree tree_;
  LayoutNode layout_;
  Cursor cursor_ = Cursor::unavailable();
};

}  // namespace gui
