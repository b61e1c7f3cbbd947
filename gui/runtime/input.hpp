#pragma once
// Window-system input as the widget tree takes it.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/event.hpp"
#include "runtime/platform.hpp"

namespace gui {

// A clipboard text as it is typed into a single-line input: up to its first line break, without
// control characters. Empty when nothing is left.
std::string pasted_line(std::string_view clipboard);

// The widget events of one window event; `cursor` is where the widgets last saw the pointer, so a
// press or release elsewhere first moves it there. Paste (Ctrl+V) and the clipboard are handled
// by the caller.
std::vector<Event> to_widget_events(const platform::Event& event, std::optional<Point> cursor);

}  // namespace gui
