/*
 * Runs one view. The constructor diffs the previous Tree against the new widgets, lays them out
 * and settles focus. dispatch sends each event to the widget tree, lets one widget take focus, and
 * handles page keys that no widget captured. It then relays out when asked and returns the
 * messages, clipboard text and redraw request. Every focus change goes through walk_focus:
 * CollectFocus gathers the focusables in tree order, and ApplyFocus visits them again in that same
 * order. An index taken from one walk therefore names the same item in the next, provided the tree
 * and layout are unchanged in between.
 */
#include "widget/user_interface.hpp"

#include <functional>

namespace gui {
namespace {

class CollectFocus final : public FocusWalk {
 public:
  std::vector<FocusInfo> items;
  // Runs parallel to items: entry i is the scope that was open when item i was visited.
  std::vector<const void*> item_scopes;  // the innermost scope around each item, or none
  std::vector<const void*> scopes;       // every scope, in tree order
  const void* fresh = nullptr;           // the first scope that is new since the last walk
  FocusAction visit(const FocusInfo& info) override {
    // Marks that this walk passed the item the scroll request names as its focus.
    if (scroll && info.id == scroll->focus) scroll->focus_seen = true;
    items.push_back(info);
    item_scopes.push_back(open_.empty() ? nullptr : open_.back());
    return FocusAction::None;
  }
  void enter_scope(const void* id, bool is_fresh) override {
    open_.push_back(id);
    scopes.push_back(id);
    // Only the first fresh scope in tree order is kept, even if several are new.
    if (is_fresh && fresh == nullptr) fresh = id;
  }
  void leave_scope() override { open_.pop_back(); }

 private:
  std::vector<const void*> open_;
};

class ApplyFocus final : public FocusWalk {
 public:
  explicit ApplyFocus(std::function<FocusAction(std::size_t, const FocusInfo&)> decide) : decide_(std::move(decide)) {}
  // next_ counts the visits, so the index passed to decide_ matches the item's position in a
  // CollectFocus walk.
  FocusAction visit(const FocusInfo& info) override { return decide_(next_++, info); }

 private:
  std::function<FocusAction(std::size_t, const FocusInfo&)> decide_;
  std::size_t next_ = 0;
};

std::optional<std::size_t> focused_index(const std::vector<FocusInfo>& items) {
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i].focused) return i;
  return std::nullopt;
}

// The next item after `from` (or the first, from none) that `fits`, wrapping around.
std::optional<std::size_t> step(const std::vector<FocusInfo>& items, std::optional<std::size_t> from, bool back,
                                const std::function<bool(const FocusInfo&)>& fits) {
  const std::size_t n = items.size();
  if (n == 0) return std::nullopt;
  // The start is chosen so that the first step from no focus lands on item 0 going forward, since
  // (n-1+1)%n = 0, or on item n-1 going back. From an index, every item is tried once, and the
  // start itself comes last: with n=3 and from=1 going forward, the order is 2, 0, 1.
  std::size_t at = from ? *from : (back ? 0 : n - 1);
  for (std::size_t k = 0; k < n; ++k) {
    at = back ? (at + n - 1) % n : (at + 1) % n;
    if (fits(items[at])) return at;
  }
  return std::nullopt;
}

}  // namespace

UserInterface::UserInterface(WidgetPtr root, Size size, LayoutContext ctx, Tree tree)
    : root_(std::move(root)), size_(size), ctx_(std::move(ctx)), tree_(std::move(tree)) {
  const bool rebuilt = tree_.tag != typeid(void);
  // Focus is read before diff, because diff can replace subtrees and lose their states.
  const bool had_focus = rebuilt && tree_.holds_focus();
  tree_.diff(*root_);
  // Layout comes before settle_focus because walk_focus needs layout_.
  relayout();
  settle_focus(rebuilt, had_focus);
}

// After a rebuild the focus stays with its widget, also a disabled one, which has it back once
// enabled. A new page (a focus scope with a new key) takes it to the page's first control, or the
// default button, unless it is on an enabled widget outside the page (Next stays on Next); so does
// a rebuild that took it away from the widget that had it.
void UserInterface::settle_focus(bool rebuilt, bool had_focus) {
  Shell shell;
  CollectFocus walk;
  root_->walk_focus(tree_, layout_, walk, shell);
  // On a first build the collected items are not used, so focus stays as the fresh states have it.
  if (!rebuilt) return;
  const auto& items = walk.items;
  const auto current = focused_index(items);
  const void* page = walk.fresh;
  // With a focused item, focus stays unless a new page appeared and that item is disabled. An
  // enabled item, inside or outside the page, keeps it. Without a focused item, it stays unfocused
  // only if no page is new and nothing held focus before the rebuild.
  if (current ? !page || items[*current].enabled : !page && !had_focus) return;

  // Uses the new page, or else the first scope in tree order. With no scope at all, only the
  // default-button search below runs.
  const void* scope = page ? page : walk.scopes.empty() ? nullptr : walk.scopes.front();
  std::optional<std::size_t> target;
  // Matches only items whose innermost scope is this one, so controls inside nested scopes are
  // passed over.
  for (std::size_t i = 0; i < items.size() && !target && scope; ++i)
    if (walk.item_scopes[i] == scope && items[i].enabled && items[i].tab_stop) target = i;
  for (std::size_t i = 0; i < items.size() && !target; ++i)
    if (is_default(items[i].role) && items[i].enabled) target = i;
  // If no target was found, focus_at(nullopt) blurs every widget.
  focus_at(target, shell);
  if (shell.layout_invalidated()) relayout();
}

void UserInterface::relayout() { layout_ = root_->layout(tree_, ctx_, Limits::up_to(size_)); }

EventOutcome UserInterface::dispatch(const Event& event) {
  // The cursor is updated before widgets see the event, so they hit-test against the new position.
  if (const auto* m = std::get_if<MouseMoved>(&event)) cursor_ = Cursor::available(m->position);
  if (std::holds_alternative<MouseLeft>(event)) cursor_ = Cursor::unavailable();
  Shell shell;
  EventOutcome out;
  out.status = root_->on_event(tree_, event, layout_, cursor_, shell);
  if (const void* taker = shell.focus_taker()) {
    // A second walk blurs every other focused item, so only the widget that took focus keeps it.
    ApplyFocus blur([&](std::size_t, const FocusInfo& f) {
      return f.focused && f.id != taker ? FocusAction::Blur : FocusAction::None;
    });
    root_->walk_focus(tree_, layout_, blur, shell);
  }
  if (const auto* key = std::get_if<KeyPressed>(&event); key && out.status == EventStatus::Ignored) {
    // Relays out first because handle_key walks the layout, which the widgets' handling may have
    // left stale.
    if (shell.layout_invalidated()) relayout();
    out.status = handle_key(*key, shell);
  }
  // Catches layout changes made by handle_key or by the focus walks.
  if (shell.layout_invalidated()) relayout();
  out.messages = std::move(shell.messages());
  out.clipboard = std::move(shell.clipboard());
  out.redraw = shell.redraw_requested();
  return out;
}

DisplayList UserInterface::paint(const Theme& theme, bool caret_visible) const {
  DisplayList list;
  PaintContext ctx{list,          theme,         ctx_, theme.palette().text, Rect{0, 0, size_.width, size_.height},
                  caret_visible, tree_.focus_visible};
  root_->paint(tree_, ctx, layout_, cursor_);
  return list;
}

EventStatus UserInterface::handle_key(const KeyPressed& key, Shell& shell) {
  const Modifiers m = key.modifiers;
  // Alt combinations are never handled at page level.
  if (m.alt) return EventStatus::Ignored;
  CollectFocus walk;
  root_->walk_focus(tree_, layout_, walk, shell);
  const auto& items = walk.items;
  const auto current = focused_index(items);

  switch (key.key) {
    case Key::Tab: {
      if (m.control) return EventStatus::Ignored;
      const auto to = step(items, current, m.shift, [](const FocusInfo& f) { return f.enabled && f.tab_stop; });
      if (!to) return EventStatus::Ignored;
      tree_.focus_visible = true;
      focus_at(to, shell);
      return EventStatus::Captured;
    }
    case Key::Left:
    case Key::Right:
    case Key::Up:
    case Key::Down: {
      // Arrow group 0 means no group. Up and Down then scroll, while Left and Right are ignored.
      if (!current || items[*current].arrow_group == 0 || m.control || m.shift) {
        if (key.key == Key::Up) return scroll(ScrollKey::LineUp, items, current, shell);
        if (key.key == Key::Down) return scroll(ScrollKey::LineDown, items, current, shell);
        return EventStatus::Ignored;
      }
      const int group = items[*current].arrow_group;
      const bool back = key.key == Key::Left || key.key == Key::Up;
      // Disabled members are skipped. If the current item is the group's only enabled member, step
      // returns it, and the key is still captured.
      const auto to = step(items, current, back, [&](const FocusInfo& f) { return f.enabled && f.arrow_group == group; });
      if (!to) return EventStatus::Ignored;
      tree_.focus_visible = true;
      focus_at(to, shell);
      return EventStatus::Captured;
    }
    case Key::Space:
    case Key::Enter: {
      if (m.control) return EventStatus::Ignored;
      if (current && items[*current].pressable) {
        press_at(*current, shell);
        return EventStatus::Captured;
      }
      if (key.key == Key::Space) return EventStatus::Ignored;
      // Only the first item with a default role counts. A disabled default button still captures
      // Enter without pressing.
      for (std::size_t i = 0; i < items.size(); ++i) {
        if (!is_default(items[i].role)) continue;
        if (items[i].enabled) {
          // The focus goes with the press, so the next page finds it on its own default button.
          if (!current) focus_at(i, shell);
          press_at(i, shell);
        }
        return EventStatus::Captured;
      }
      return EventStatus::Ignored;
    }
    case Key::PageUp: return scroll(ScrollKey::PageUp, items, current, shell);
    case Key::PageDown: return scroll(ScrollKey::PageDown, items, current, shell);
    case Key::Home: return scroll(ScrollKey::Top, items, current, shell);
    case Key::End: return scroll(ScrollKey::Bottom, items, current, shell);
    case Key::Escape: {
      // Unlike Enter, disabled cancel buttons are skipped in favour of later ones. With none left,
      // Escape clears the focus if there is one.
      for (std::size_t i = 0; i < items.size(); ++i) {
        if (!is_cancel(items[i].role) || !items[i].enabled) continue;
        press_at(i, shell);
        return EventStatus::Captured;
      }
      if (!current) return EventStatus::Ignored;
      focus_at(std::nullopt, shell);
      return EventStatus::Captured;
    }
    default: return EventStatus::Ignored;
  }
}

void UserInterface::focus_at(std::optional<std::size_t> index, Shell& shell) {
  ApplyFocus apply([&](std::size_t i, const FocusInfo& f) {
    // The target is focused only if it is not focused already. Every other focused item is
    // blurred, and a nullopt index blurs them all.
    if (index && i == *index) return f.focused ? FocusAction::None : FocusAction::Focus;
    return f.focused ? FocusAction::Blur : FocusAction::None;
  });
  root_->walk_focus(tree_, layout_, apply, shell);
  shell.request_redraw();
}

EventStatus UserInterface::scroll(ScrollKey key, const std::vector<FocusInfo>& items,
                                  std::optional<std::size_t> current, Shell& shell) {
  CollectFocus walk;
  walk.scroll = ScrollRequest{.key = key,
                              .focus = current ? items[*current].id : nullptr,
                              .pointer = cursor_.raw_position()};
  root_->walk_focus(tree_, layout_, walk, shell);
  // Retries by pointer only when a focus was named; without one, the first walk already went by
  // the pointer.
  if (!walk.scroll->done && walk.scroll->focus) {
    // The focus is in no scrollable (a footer button): the page under the pointer, or the first.
    walk.scroll = ScrollRequest{.key = key, .pointer = cursor_.raw_position()};
    root_->walk_focus(tree_, layout_, walk, shell);
  }
  return walk.scroll->done ? EventStatus::Captured : EventStatus::Ignored;
}

void UserInterface::press_at(std::size_t index, Shell& shell) {
  // Presses only the item at index and leaves focus where it is.
  ApplyFocus apply([&](std::size_t i, const FocusInfo&) { return i == index ? FocusAction::Press : FocusAction::None; });
  root_->walk_focus(tree_, layout_, apply, shell);
}

std::optional<Rect> UserInterface::caret() const {
  for (const auto& e : probe())
    if (e.kind == WidgetKind::TextInput && e.focused && e.caret) return e.caret;
  return std::nullopt;
}

Interaction UserInterface::interaction() const { return root_->interaction(tree_, layout_, cursor_); }

std::vector<ProbeEntry> UserInterface::probe() const {
  Probe p(Rect{0, 0, size_.width, size_.height});
  root_->probe(tree_, layout_, cursor_, p);
  return p.entries();
}

}  // namespace gui
