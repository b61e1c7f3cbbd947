#pragma once
// The setup window's widget looks. Each function copies the few palette colours and flags it
// needs into a small closure that maps the widget's status to the toolkit's style record; the
// views build them anew on every rebuild, so a palette change shows at the next frame.
#include <optional>

#include "base/color.hpp"
#include "palette/palette.hpp"
#include "widget/style.hpp"

namespace nuvra_setup {

using nuvra_ui::Palette;

inline constexpr gui::Color kWhite{1, 1, 1, 1};

// mix(colour, opaque black, t).
gui::Color darken(gui::Color c, float t);

// Buttons.
// The filled accent button: `primary`, darker when hovered or pressed, faded when disabled.
gui::ButtonStyleFn accent_button_style(const Palette& p);
// The outlined button; `on` shows the chosen look (tinted fill, accent border and text).
gui::ButtonStyleFn outlined_button_style(const Palette& p, bool on);
// A borderless text button; the pages always pass filled = false.
gui::ButtonStyleFn flat_button_style(const Palette& p, bool filled);
// Square caption button; `danger` turns the hover red (the close button).
gui::ButtonStyleFn caption_button_style(gui::Color glyph, gui::Color hover_overlay, gui::Color pressed_overlay,
                                        bool danger);
// The sidebar's step entries: the selected one keeps its glass fill in every status.
gui::ButtonStyleFn selectable_card_style(gui::Color text, gui::Color glass_strong, gui::Color glass_border,
                                         bool selected, bool dark);

// Other widgets.
gui::TextInputStyleFn path_input_style(const Palette& p);
// The toolkit's default scrollbar with no rail and a translucent scroller of `color`.
gui::ScrollableStyleFn scrollbar_style(gui::Color color);
gui::ProgressBarStyleFn progress_bar_style(gui::Color text, gui::Color primary);
// None keeps the inherited text colour.
gui::TextStyleFn text_color_style(std::optional<gui::Color> color);
gui::SvgStyleFn tint_style(gui::Color color);

// Containers.
gui::ContainerStyleFn tile_fill_style(gui::Color fill);
gui::ContainerStyleFn icon_tile_style(gui::Color fill);
gui::ContainerStyleFn step_dot_style(gui::Color fill);
gui::ContainerStyleFn circle_badge_style(gui::Color fill);
gui::ContainerStyleFn divider_style(gui::Color fill);
gui::ContainerStyleFn square_fill_style(gui::Color text, gui::Color fill);
gui::ContainerStyleFn outlined_fill_style(gui::Color fill, gui::Color border);
gui::ContainerStyleFn card_box_style(gui::Color text, gui::Color fill, gui::Color border);
gui::ContainerStyleFn boxed_text_style(gui::Color text, gui::Color fill, gui::Color border, float radius);
// A faint wash of `accent` with a stronger outline (the failure box).
gui::ContainerStyleFn accent_tint_style(gui::Color accent);
// A ring: `thin` draws a 1.5 wide `border` ring, otherwise a 5 wide `primary` ring.
gui::ContainerStyleFn ring_style(gui::Color border, gui::Color primary, bool thin);

}  // namespace nuvra_setup
