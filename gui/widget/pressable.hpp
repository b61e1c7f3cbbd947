#pragma once
// What buttons and check boxes share: both are pressed like a push button. A left press inside
// arms the widget (an enabled one may take the keyboard focus), the left release ends it and is a
// click only while the pointer is still inside, and losing the window's focus disarms it. The
// hover is kept, so that a pointer move asks for a redraw only when it enters or leaves. From the
// keyboard the focus walk focuses it, and Space or Enter press it.
#include "widget/widget.hpp"

namespace gui {

struct PressState : WidgetState {
  bool pressed = false;  // a left press inside waits for its release
  bool hovered = false;
  bool focused = false;
  bool holds_focus() const override { return focused; }
};

struct Pressable {
  bool enabled = true;
  bool takes_focus = true;   // a press gives it the keyboard focus
  bool shows_press = false;  // it looks pressed while armed, so arming and disarming redraw
};

struct PressOutcome {
  EventStatus status = EventStatus::Ignored;  // the press and its release are taken
  bool clicked = false;                       // a release inside an enabled widget: send its message
};

PressOutcome press_event(PressState& st, const Pressable& p, const Event& event, bool over, Shell& shell);

// Reports the widget to a focus walk (`info` without its id, focus and pressability, which come
// from the state) and follows what the walk asks; true when the walk presses an enabled widget.
bool press_focus_walk(PressState& st, FocusInfo info, FocusWalk& walk, Shell& shell);

}  // namespace gui
