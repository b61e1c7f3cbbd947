#include "headless/snapshot.hpp"

#include <cmath>

namespace gui {

namespace {

// The largest side made: beyond it a picture is an empty one rather than a failed allocation.
constexpr float max_side = 16384;

// A scale that is no positive number draws as 1, as the renderer does.
float usable_scale(float scale) { return scale > 0 && std::isfinite(scale) ? scale : 1.f; }

}  // namespace

Size device_size(Size logical, float scale) {
  scale = usable_scale(scale);
  const auto side = [scale](float v) {
    const float d = std::round(v * scale);
    return d > 0 && d <= max_side ? d : 0.f;
  };
  return {side(logical.width), side(logical.height)};
}

Surface snapshot(const UserInterface& ui, const Theme& theme, SoftwareRenderer& renderer) {
  const Size d = device_size(ui.size(), ui.context().scale);
  Surface surface(static_cast<int>(d.width), static_cast<int>(d.height));
  renderer.clear(surface, theme.palette().background);
  renderer.render(ui.paint(theme), surface, usable_scale(ui.context().scale));
  return surface;
}

Surface render_widget(WidgetPtr root, const SimulatorSettings& settings) {
  static const FontBook no_fonts;
  SimulatorSettings usable = settings;
  usable.scale = usable_scale(settings.scale);
  SimulatorCore core(std::move(root), std::move(usable));
  SoftwareRenderer renderer(settings.fonts != nullptr ? *settings.fonts : no_fonts);
  return snapshot(core.ui(), settings.theme, renderer);
}

}  // namespace gui
