#pragma once
// Input as the window shell (or a test) feeds it to the element tree, in logical px.
#include <cstdint>
#include <string>
#include <variant>

#include "base/geometry.hpp"

namespace gui {

enum class MouseButton : std::uint8_t { Left, Right, Middle };

enum class Key : std::uint8_t {
  Other, Enter, Escape, Tab, Space, Backspace, Delete, Left, Right, Up, Down, Home, End, A, C, V, X, Y, Z, PageUp,
  PageDown
};

struct Modifiers {
  bool shift = false, control = false, alt = false;
  bool operator==(const Modifiers&) const = default;
};

struct MouseMoved { Point position; };
// `clicks`: 2 for the second press of a double click, 3 for a triple click (the window system's
// double-click time and distance); the modifiers held at the press.
struct MousePressed {
  MouseButton button = MouseButton::Left;
  int clicks = 1;
  Modifiers modifiers;
};
struct MouseReleased { MouseButton button = MouseButton::Left; };
struct MouseLeft {};                      // the pointer left the window
// In lines, or in screens when `pages` is set (the system's "one screen at a time" setting); may
// be a fraction of a line (high-resolution wheels). dy > 0 when the wheel turns away from the
// user, which scrolls towards the top.
struct WheelScrolled {
  float dx = 0, dy = 0;
  bool pages = false;
};
struct KeyPressed { Key key = Key::Other; Modifiers modifiers; };
struct KeyReleased { Key key = Key::Other; Modifiers modifiers; };
struct TextTyped { std::string text; };   // UTF-8, already composed (no control characters)
struct FocusLost {};                       // the window lost the keyboard

using Event = std::variant<MouseMoved, MousePressed, MouseReleased, MouseLeft, WheelScrolled, KeyPressed,
                           KeyReleased, TextTyped, FocusLost>;

}  // namespace gui
