/*
 * Turns window-system input into the widget tree's events and cleans clipboard text for a
 * single-line input; each platform event maps to zero, one or two widget events.
 */
#include "runtime/input.hpp"

namespace gui {

std::string pasted_line(std::string_view clipboard) {
  std::string out;
  // Example: "ab\tc\nd" gives "abc": the tab is dropped and everything from the line break on is
  // cut.
  for (char c : clipboard) {
    if (c == '\r' || c == '\n') break;
    // The cast keeps UTF-8 bytes of 0x80 and up, which are negative where char is signed, from
    // counting as control characters.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) continue;
    out.push_back(c);
  }
  return out;
}

std::vector<Event> to_widget_events(const platform::Event& event, std::optional<Point> cursor) {
  std::vector<Event> out;
  // Adds a move only when the widgets' last pointer position is unknown or differs, so a press
  // where they last saw the pointer adds no move.
  auto move_to = [&](Point p) {
    if (!cursor || *cursor != p) out.push_back(MouseMoved{p});
  };
  // ScaleChanged, CloseRequested and Activated match no branch and yield an empty vector.
  std::visit(
      [&](const auto& e) {
        using E = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<E, platform::CursorMoved>) {
          out.push_back(MouseMoved{e.position});
        } else if constexpr (std::is_same_v<E, platform::CursorLeft>) {
          out.push_back(MouseLeft{});
        } else if constexpr (std::is_same_v<E, platform::ButtonPressed>) {
          move_to(e.position);
          out.push_back(MousePressed{e.button, e.clicks, e.modifiers});
        } else if constexpr (std::is_same_v<E, platform::ButtonReleased>) {
          move_to(e.position);
          out.push_back(MouseReleased{e.button});
        } else if constexpr (std::is_same_v<E, platform::WheelScrolled>) {
          out.push_back(WheelScrolled{e.lines_x, e.lines_y, e.pages});
        } else if constexpr (std::is_same_v<E, platform::KeyPressed>) {
          out.push_back(KeyPressed{e.key, e.modifiers});
        } else if constexpr (std::is_same_v<E, platform::KeyReleased>) {
          out.push_back(KeyReleased{e.key, e.modifiers});
        } else if constexpr (std::is_same_v<E, platform::TextTyped>) {
          out.push_back(TextTyped{e.text});
        } else if constexpr (std::is_same_v<E, platform::FocusLost>) {
          out.push_back(FocusLost{});
        }
      },
      event);
  return out;
}

}  // namespace gui
