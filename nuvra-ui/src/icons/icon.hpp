#pragma once
// A named icon as the toolkit's SVG widget: a fixed square drawn entirely in one colour.
#include <string_view>

#include "base/color.hpp"
#include "widget/picture.hpp"
#include "widget/style.hpp"

namespace nuvra_ui {

// Tints the whole drawing in `color`, whatever the theme and status.
gui::SvgStyleFn svg_tint_style(gui::Color color);

// `name` looked up with icons::get (so a wrong name shows `question`), `size` x `size` logical px.
gui::Svg icon(std::string_view name, float size, gui::Color color);

}  // namespace nuvra_ui
