#pragma once
// A laid-out view: the widgets of one view, their Tree and their layout at one window size. It is
// the single path from input to messages, used alike by the window shell and by tests: events go
// in one at a time, messages come out, and layout is redone whenever a widget asks for it.
//
// Keys that no widget takes work the page as in a Windows dialog: Tab and Shift+Tab move the focus
// through the enabled tab stops in tree order (wrapping), Space and Enter press the focused button
// or check box, Enter otherwise presses the default button, Escape the cancel button, and the
// arrow keys move the focus within an arrow group. The first Tab or arrow move makes focus rings
// visible for the rest of the window's life. Up and Down outside an arrow group, Page Up, Page
// Down, Home and End scroll the scrollable around the focus (or under the pointer).
//
// The focus belongs to a widget's identity (its place in the tree, or its key) and survives
// rebuilds; when a new page comes or a rebuild takes the focus away, it is put on the page's first
// control or the default button (see settle_focus).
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
  DisplayList paint(const Theme& theme, bool caret_visible = true) const;
  Interaction interaction() const;
  std::vector<ProbeEntry> probe() const;
  // The caret of the focused text input, for the input method's windows.
  std::optional<Rect> caret() const;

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
  EventStatus handle_key(const KeyPressed& key, Shell& shell);
  void settle_focus(bool rebuilt, bool had_focus);
  EventStatus scroll(ScrollKey key, const std::vector<FocusInfo>& items, std::optional<std::size_t> current,
                     Shell& shell);
  // Focuses the focusable at `index` of a walk (none: takes the focus away from every widget).
  void focus_at(std::optional<std::size_t> index, Shell& shell);
  void press_at(std::size_t index, Shell& shell);

  WidgetPtr root_;
  Size size_;
  LayoutContext ctx_;
  Tree tree_;
  LayoutNode layout_;
  Cursor cursor_ = Cursor::unavailable();
};

}  // namespace gui
