#pragma once
// A depth-first report of the widgets of a laid-out tree: their kind, text, box, the part of the
// box left visible by every clip around it, and their status. Tests find widgets through it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/geometry.hpp"

namespace gui {

enum class WidgetKind : std::uint8_t {
  Text, Button, Checkbox, TextInput, Scrollable, MouseArea, Container, Row, Column, Stack, Space,
  ProgressBar, Image, Svg
};

// One status word for every kind; each widget reports the ones its style functions know.
enum class WidgetStatus : std::uint8_t { None, Active, Hovered, Pressed, Focused, Dragged, Disabled };

struct ProbeEntry {
  WidgetKind kind = WidgetKind::Text;
  std::string text;       // text content, checkbox label, text input value
  std::string placeholder;  // text inputs
  Rect bounds;
  Rect visible;           // bounds clipped by every enclosing clip (empty when hidden)
  bool enabled = true;    // false for a widget that sends no message
  bool checked = false;   // checkboxes
  bool focused = false;   // holds the keyboard focus
  std::optional<Rect> caret;  // a focused text input's caret
  WidgetStatus status = WidgetStatus::None;
  int depth = 0;
};

class Probe {
 public:
  explicit Probe(Rect window) : clips_{window} {}

  void add(ProbeEntry e) {
    e.visible = e.bounds.intersect(clips_.back());
    e.depth = depth_;
    entries_.push_back(std::move(e));
  }
  void push_clip(Rect r) { clips_.push_back(clips_.back().intersect(r)); }
  void pop_clip() { clips_.pop_back(); }
  void enter() { ++depth_; }
  void leave() { --depth_; }

  const std::vector<ProbeEntry>& entries() const { return entries_; }

 private:
  std::vector<Rect> clips_;
  std::vector<ProbeEntry> entries_;
  int depth_ = 0;
};

}  // namespace gui
