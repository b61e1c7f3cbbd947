#pragma once
// Where the test program's widgets are on the screen, found in a headless copy of the same view.
#include <windows.h>

#include <string>

#include "headless/simulator.hpp"
#include "shell_app.hpp"
#include "testing/test_fonts.hpp"

namespace shell_app {

// The centre of the widget showing `label` (a button unless `kind` says otherwise), in screen
// coordinates of the window `hwnd`.
inline POINT centre_of(HWND hwnd, const State& state, const std::string& label,
                       gui::WidgetKind kind = gui::WidgetKind::Button) {
  Program p;
  p.state = state;
  gui::SimulatorSettings settings;
  settings.size = kWindowSize;
  settings.fonts = &gui::test_fonts();
  gui::Simulator<Msg> sim(view(p), settings);
  const gui::Rect r =
      kind == gui::WidgetKind::Button ? sim.button(label)->bounds : sim.core().enclosing(label, kind)->bounds;
  POINT pt{static_cast<LONG>(r.center().x), static_cast<LONG>(r.center().y)};
  ClientToScreen(hwnd, &pt);
  return pt;
}

}  // namespace shell_app
