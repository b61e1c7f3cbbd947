/*
 * Runs the shared press logic of push-style widgets over a PressState kept in the tree, and
 * reports such widgets to the keyboard focus walk. press_event captures a left press inside and
 * the release that ends it, and marks a click; press_focus_walk applies the walk's Focus, Blur or
 * Press to the same state.
 */
#include "widget/pressable.hpp"

namespace gui {

PressOutcome press_event(PressState& st, const Pressable& p, const Event& event, bool over, Shell& shell) {
  if (const auto* e = std::get_if<MousePressed>(&event); e && e->button == MouseButton::Left && over) {
    // A disabled widget arms too, so that the release is swallowed with the press.
    st.pressed = true;
    if (p.enabled) {
      if (p.shows_press) shell.request_redraw();
      if (p.takes_focus) {
        st.focused = true;
        shell.take_focus(&st);
      }
    }
    return {.status = EventStatus::Captured};
  }
  // Only an armed widget takes the release; a release outside disarms without a click.
  if (const auto* e = std::get_if<MouseReleased>(&event); e && e->button == MouseButton::Left && st.pressed) {
    st.pressed = false;
    if (p.shows_press) shell.request_redraw();
    return {.status = EventStatus::Captured, .clicked = p.enabled && over};
  }
  // Disarming on focus loss still returns Ignored.
  if (std::holds_alternative<FocusLost>(event) && st.pressed) {
    st.pressed = false;
    if (p.shows_press) shell.request_redraw();
  }
  // Hover changes redraw whatever shows_press says.
  if (std::holds_alternative<MouseMoved>(event) || std::holds_alternative<MouseLeft>(event)) {
    if (over != st.hovered) {
      st.hovered = over;
      shell.request_redraw();
    }
  }
  return {};
}

bool press_focus_walk(PressState& st, FocusInfo info, FocusWalk& walk, Shell& shell) {
  info.id = &st;
  info.focused = st.focused;
  info.pressable = true;
  switch (walk.visit(info)) {
    case FocusAction::Focus:
      st.focused = true;
      walk.focused_bounds = info.bounds;
      shell.request_redraw();
      return false;
    case FocusAction::Blur:
      st.focused = false;
      shell.request_redraw();
      return false;
    // Press neither focuses nor redraws; the caller sends the message when this returns true.
    case FocusAction::Press: return info.enabled;
    case FocusAction::None: return false;
  }
  return false;
}

}  // namespace gui
