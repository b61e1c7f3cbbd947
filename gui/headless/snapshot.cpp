#include "headless/snapshot.hpp"

#include <cmath>

namespace gui {

Size device_size(Size logical, float scale) {
  return {std::round(logical.width * scale), std::round(logical.height * scale)};
}

Surface snapshot(const UserInterface& ui, const Theme& theme, Renderer& renderer) {
  const Size d = device_size(ui.size(), ui.context().scale);
  Surface surface(static_cast<int>(d.width), static_cast<int>(d.height));
  renderer.clear(surface, theme.palette().background);
  renderer.render(ui.draw(theme), surface, ui.context().scale);
  return surface;
}

Surface render_widget(WidgetPtr root, const SimulatorSettings& settings) {
  static const FontBook no_fonts;
  SimulatorCore core(std::move(root), settings);
  Renderer renderer(settings.fonts != nullptr ? *settings.fonts : no_fonts);
  return snapshot(core.ui(), settings.theme, renderer);
}

}  // namespace gui
