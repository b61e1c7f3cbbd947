/*
 * Builds a fixed square SVG widget from the registry's icon, drawn in one colour whatever the
 * theme or status.
 */
#include "icons/icon.hpp"

#include "icons/registry.hpp"

namespace nuvra_ui {

gui::SvgStyleFn svg_tint_style(gui::Color color) {
  return [color](const gui::Theme&, gui::SvgStatus) { return gui::SvgStyle{color}; };
}

gui::Svg icon(std::string_view name, float size, gui::Color color) {
  return gui::svg(icons::get(name))
      .width(gui::Fixed(size))
      .height(gui::Fixed(size))
      .style(svg_tint_style(color))
      .opacity(1.0f);
}

}  // namespace nuvra_ui
