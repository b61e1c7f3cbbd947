#pragma once
// Pictures of a view without a window: the same UserInterface -> DisplayList -> SoftwareRenderer path the
// window uses, at a logical size and a scale, into a surface, straight RGBA or a PNG file.
#include <string>
#include <vector>

#include "headless/simulator.hpp"
#include "render/software_renderer.hpp"

namespace gui {

// The device size of a logical size at `scale` (rounded, as the window does).
Size device_size(Size logical, float scale);

// Paints and renders what `ui` shows now over the theme's background colour.
Surface snapshot(const UserInterface& ui, const Theme& theme, SoftwareRenderer& renderer);

Surface render_widget(WidgetPtr root, const SimulatorSettings& settings);

template <class Msg>
Surface render(Element<Msg> root, const SimulatorSettings& settings) {
  return render_widget(std::move(root).release(), settings);
}

template <class Msg>
std::vector<std::uint8_t> render_rgba(Element<Msg> root, const SimulatorSettings& settings) {
  return to_rgba8(render(std::move(root), settings));
}

template <class Msg>
bool render_png(Element<Msg> root, const SimulatorSettings& settings, const std::string& path) {
  return write_png(render(std::move(root), settings), path);
}

}  // namespace gui
