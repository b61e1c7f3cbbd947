#pragma once
// The pointer as a widget sees it. Below an interactive stack layer the pointer is "covered":
// the widget knows where it is (for a drag in progress) but must not show hover. Outside a
// scrollable's viewport it is "unavailable" to the scrolled content.
#include <optional>

#include "base/geometry.hpp"

namespace gui {

struct Cursor {
  enum class State { Available, Covered, Unavailable };
  State state = State::Unavailable;
  Point position;

  static constexpr Cursor available(Point p) { return {State::Available, p}; }
  static constexpr Cursor unavailable() { return {State::Unavailable, {}}; }

  // The position when the pointer is free and inside `bounds`.
  constexpr std::optional<Point> over(const Rect& bounds) const {
    if (state == State::Available && bounds.contains(position)) return position;
    return std::nullopt;
  }
  constexpr bool is_over(const Rect& bounds) const { return over(bounds).has_value(); }
  // The position whatever covers it (none when unavailable).
  constexpr std::optional<Point> raw_position() const {
    if (state == State::Unavailable) return std::nullopt;
    return position;
  }
  constexpr Cursor covered() const { return state == State::Available ? Cursor{State::Covered, position} : *this; }
  // Limits the cursor to a viewport: outside it the pointer is unavailable.
  constexpr Cursor within(const Rect& viewport) const {
    return state != State::Unavailable && viewport.contains(position) ? *this : unavailable();
  }
};

// What the pointer should look like over a widget; `None` also tells a stack that the layer
// takes no pointer input.
enum class Interaction { None, Idle, Pointer, Text, Grab, Grabbing };

}  // namespace gui
