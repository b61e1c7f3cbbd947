#pragma once
// The type-erased widget interface that every element implements, the Tree that keeps widget state
// across view rebuilds, and the contexts that layout, painting and event handling receive.
//
// A view is rebuilt after every message; what must survive (a pressed button, a scroll offset, the
// caret of a text input, the focus) lives in the Tree, which is matched to the new widgets by
// position and widget type, or by key where a widget has one: a keyed child finds its old state
// among its siblings wherever it moved, and a key that changes starts the widget afresh.
// Messages are erased to std::any here; Element<Msg> restores the type.
#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "base/cursor.hpp"
#include "base/event.hpp"
#include "base/length.hpp"
#include "layout/limits.hpp"
#include "layout/node.hpp"
#include "render/display_list.hpp"
#include "render/font.hpp"
#include "widget/probe.hpp"

namespace gui {

class Theme;
class Widget;

struct WidgetState {
  virtual ~WidgetState() = default;
  // The widget of this state holds the keyboard focus.
  virtual bool holds_focus() const { return false; }
};

struct Tree {
  std::type_index tag{typeid(void)};
  std::string key;
  std::unique_ptr<WidgetState> state;
  std::vector<Tree> children;
  // Root only: the user has moved the focus with the keyboard, so focus rings show (until then
  // they stay hidden, as on Windows, and mouse users see no ring).
  bool focus_visible = false;

  static Tree build(const Widget& w);
  // Keeps this tree when `w` is the same kind of widget as before, else starts afresh; children
  // are matched by position.
  void diff(const Widget& w);
  // Some widget of this tree holds the keyboard focus.
  bool holds_focus() const;

  template <class S> S& get() { return static_cast<S&>(*state); }
  template <class S> const S& get() const { return static_cast<const S&>(*state); }
};

struct LayoutContext {
  const FontBook* fonts = nullptr;
  float scale = 1;           // device px per logical px (text is measured at device size)
  TextStyle default_text;    // size and face of a text that sets none
};

struct PaintContext {
  DisplayList& list;
  const Theme& theme;
  const LayoutContext& layout;
  Color text_color;          // inherited from the nearest styled container or button
  Rect clip;                 // the visible part of the window for what is painted now
  bool caret_visible = true;  // the blink phase of a focused text input's caret
  bool focus_visible = false;  // paint the focus ring of the focused widget

  float scale() const { return layout.scale; }
  // Rounds both edges to the device grid, so borders stay sharp and neighbours meet.
  Rect snap(Rect r) const;
};

// What a widget asks of the runtime while it handles an event.
class Shell {
 public:
  void publish(std::any message) { messages_.push_back(std::move(message)); }
  void request_redraw() { redraw_ = true; }
  void invalidate_layout() { relayout_ = redraw_ = true; }
  // Text for the system clipboard (copy and cut in a text input); the window shell writes it.
  void copy_to_clipboard(std::string text) { clipboard_ = std::move(text); }
  std::optional<std::string>& clipboard() { return clipboard_; }
  // A press gave the keyboard focus to the widget whose state is `id`; every other one loses it.
  void take_focus(const void* id) { focus_taker_ = id; }
  const void* focus_taker() const { return focus_taker_; }

  std::vector<std::any>& messages() { return messages_; }
  bool redraw_requested() const { return redraw_; }
  bool layout_invalidated() const { return relayout_; }

 private:
  std::vector<std::any> messages_;
  std::optional<std::string> clipboard_;
  const void* focus_taker_ = nullptr;
  bool redraw_ = false;
  bool relayout_ = false;
};

// What a widget that can hold the keyboard focus reports to a focus walk.
enum class FocusRole : std::uint8_t {
  Plain,
  Default,  // Enter presses it when no pressable widget has the focus
  Cancel,   // Escape presses it
  Closing,  // both: the one button that ends a last page
};

inline bool is_default(FocusRole r) { return r == FocusRole::Default || r == FocusRole::Closing; }
inline bool is_cancel(FocusRole r) { return r == FocusRole::Cancel || r == FocusRole::Closing; }

struct FocusInfo {
  const void* id = nullptr;  // the widget's state: the same widget in every walk of one layout
  Rect bounds;
  bool enabled = true;
  bool focused = false;
  bool pressable = false;  // Space and Enter press it (buttons and check boxes)
  bool tab_stop = true;    // Tab stops at it
  FocusRole role = FocusRole::Plain;
  int arrow_group = 0;     // arrow keys move among the widgets of one group; 0 for none
};

enum class FocusAction : std::uint8_t { None, Focus, Blur, Press };

// A key that scrolls: what the scrollable around the focus (or under the pointer) does with the
// keys that no widget took.
enum class ScrollKey : std::uint8_t { LineUp, LineDown, PageUp, PageDown, Top, Bottom };

struct ScrollRequest {
  ScrollKey key = ScrollKey::LineDown;
  const void* focus = nullptr;  // the focused widget's id
  std::optional<Point> pointer;
  bool focus_seen = false;      // the walk passed the focused widget (set by the walk's visit)
  bool done = false;            // a scrollable took it (the innermost one that fits)
};

// Visits the focusable widgets in tree order (reading order for rows and columns) and tells each
// what to do. A widget given Focus records its bounds in `focused_bounds` so that scrollables
// around it can bring it into view. Focus scopes (a page) announce themselves around their
// widgets; a scope seen for the first time since it was built says so once.
class FocusWalk {
 public:
  virtual ~FocusWalk() = default;
  virtual FocusAction visit(const FocusInfo& info) = 0;
  virtual void enter_scope(const void* id, bool fresh) {
    (void)id;
    (void)fresh;
  }
  virtual void leave_scope() {}
  std::optional<Rect> focused_bounds;
  std::optional<ScrollRequest> scroll;
};

enum class EventStatus { Ignored, Captured };
inline EventStatus merge(EventStatus a, EventStatus b) {
  return a == EventStatus::Captured || b == EventStatus::Captured ? EventStatus::Captured : EventStatus::Ignored;
}

class Widget {
 public:
  Widget() = default;
  Widget(const Widget&) = default;
  Widget(Widget&&) = default;
  Widget& operator=(const Widget&) = default;
  Widget& operator=(Widget&&) = default;
  virtual ~Widget() = default;

  virtual Length width() const { return Shrink; }
  virtual Length height() const { return Shrink; }

  virtual std::type_index tag() const { return typeid(*this); }
  // Its identity among its siblings; empty: its position.
  virtual std::string_view key() const { return {}; }
  virtual std::unique_ptr<WidgetState> make_state() const { return nullptr; }
  virtual std::span<const std::unique_ptr<Widget>> children() const { return {}; }

  // Returns the node at the origin (0, 0); the parent moves it into place.
  virtual LayoutNode layout(Tree& tree, const LayoutContext& ctx, const Limits& limits) = 0;
  virtual void paint(const Tree& tree, PaintContext& ctx, const LayoutNode& node, Cursor cursor) const;
  // The default hands the event to every child (all of them see moves, so hover stays right).
  virtual EventStatus on_event(Tree& tree, const Event& event, const LayoutNode& node, Cursor cursor, Shell& shell);
  virtual Interaction interaction(const Tree& tree, const LayoutNode& node, Cursor cursor) const;
  // Reports what a test or an accessibility walk may look for.
  virtual void probe(const Tree& tree, const LayoutNode& node, Cursor cursor, Probe& probe) const;
  // Hands the walk every focusable widget below; the default walks the children in order.
  virtual void walk_focus(Tree& tree, const LayoutNode& node, FocusWalk& walk, Shell& shell);
};

using WidgetPtr = std::unique_ptr<Widget>;

}  // namespace gui
