/*
 * Builds the setup program's style functions from palette colours. Each public function captures
 * the colours it needs by value in a lambda. The toolkit calls that lambda with the theme, and for
 * buttons, inputs and scroll bars with the widget's current status, each time it draws. Only
 * scrollbar_style uses the theme, starting from the toolkit default. The private helpers
 * button_look, box and filled just fill in style records.
 */
#include "main/styles.hpp"

namespace nuvra_setup {

using gui::ButtonStatus;
using gui::Color;

namespace {

constexpr Color kCloseRed = Color::rgb8(0xC4, 0x2B, 0x1C);

gui::ButtonStyle button_look(std::optional<Color> background, Color text, gui::Border border = {}) {
  gui::ButtonStyle s;
  s.background = background;
  s.text_color = text;
  s.border = border;
  return s;
}

gui::ContainerStyle box(std::optional<Color> text, std::optional<Color> fill, gui::Border border) {
  gui::ContainerStyle s;
  s.text_color = text;
  s.background = fill;
  s.border = border;
  return s;
}

// The border is transparent and 0 wide, so only its radius matters: it rounds the fill's corners.
gui::ContainerStyleFn filled(Color fill, float radius) {
  return [fill, radius](const gui::Theme&) { return box(std::nullopt, fill, {Color::transparent(), 0, radius}); };
}

}  // namespace

// Mixes toward opaque black by t. At 0 the colour is unchanged, and at 1 it is black.
Color darken(Color c, float t) { return c.mix(Color{0, 0, 0, 1}, t); }

// Captures the whole palette by value. Hover darkens the primary colour by 10% and press by 18%.
// Disabled keeps the hue at 40% alpha. The text is white in every state, with a radius of 6.
gui::ButtonStyleFn accent_button_style(const Palette& p) {
  return [p](const gui::Theme&, ButtonStatus status) {
    Color fill = p.primary;
    switch (status) {
      case ButtonStatus::Active: break;
      case ButtonStatus::Hovered: fill = darken(p.primary, 0.10f); break;
      case ButtonStatus::Pressed: fill = darken(p.primary, 0.18f); break;
      case ButtonStatus::Disabled: fill = p.primary.with_alpha(0.4f); break;
    }
    return button_look(fill, kWhite, {Color::transparent(), 0, 6});
  };
}

// When on is set, the button uses a tint fill, primary_text label and primary edge. Hover and
// press replace the fill with pane mixed 5% or 10% toward text, whatever on is, while the edge
// keeps its on colour. Disabled changes only the label.
gui::ButtonStyleFn outlined_button_style(const Palette& p, bool on) {
  return [text = p.text, text_muted = p.text_muted, primary = p.primary, primary_text = p.primary_text,
          primary_tint = p.primary_tint, pane = p.pane, pane_border = p.pane_border,
          on](const gui::Theme&, ButtonStatus status) {
    Color fill = on ? primary_tint : pane;
    Color label = on ? primary_text : text;
    const Color edge = on ? primary : pane_border;
    switch (status) {
      case ButtonStatus::Active: break;
      case ButtonStatus::Hovered: fill = pane.mix(text, 0.05f); break;
      case ButtonStatus::Pressed: fill = pane.mix(text, 0.10f); break;
      case ButtonStatus::Disabled: label = text_muted.with_alpha(0.6f); break;
    }
    return button_look(fill, label, {edge, 1, 8});
  };
}

gui::ButtonStyleFn flat_button_style(const Palette& p, bool filled_look) {
  return [text = p.text, text_muted = p.text_muted, primary = p.primary, primary_text = p.primary_text,
          primary_tint = p.primary_tint, hover = p.hover_overlay, pressed = p.pressed_overlay,
          filled_look](const gui::Theme&, ButtonStatus status) {
    const gui::Border none{Color::transparent(), 0, 8};
    // Disabled is handled first, so both looks share it: no fill and a muted label at 55% alpha.
    if (status == ButtonStatus::Disabled) return button_look(std::nullopt, text_muted.with_alpha(0.55f), none);
    // The plain look shows a fill only while hovered or pressed, using the palette overlays.
    if (!filled_look) {
      switch (status) {
        case ButtonStatus::Hovered: return button_look(hover, text, none);
        case ButtonStatus::Pressed: return button_look(pressed, text, none);
        default: return button_look(std::nullopt, text, none);
      }
    }
    // The filled look keeps the primary tint at rest. It moves 8% toward primary on hover and
    // takes the pressed overlay on press.
    switch (status) {
      case ButtonStatus::Hovered: return button_look(primary_tint.mix(primary, 0.08f), primary_text, none);
      case ButtonStatus::Pressed: return button_look(pressed, primary_text, none);
      default: return button_look(primary_tint, primary_text, none);
    }
  };
}

// danger switches the hover and press fills to the fixed close colours with a white glyph.
// Otherwise the overlays tint behind the glyph colour. Radius 0 keeps the corners square, and at
// rest there is no fill.
gui::ButtonStyleFn caption_button_style(Color glyph, Color hover_overlay, Color pressed_overlay, bool danger) {
  return [=](const gui::Theme&, ButtonStatus status) {
    const gui::Border square{Color::transparent(), 0, 0};
    switch (status) {
      case ButtonStatus::Hovered:
        return danger ? button_look(kCloseRed, kWhite, square) : button_look(hover_overlay, glyph, square);
      case ButtonStatus::Pressed:
        return danger ? button_look(Color{0.6533f, 0.1433f, 0.0933f, 1}, kWhite, square)
                      : button_look(pressed_overlay, glyph, square);
      default: return button_look(std::nullopt, glyph, square);
    }
  };
}

// A selected card ignores status and keeps its strong fill and 1-px border. Other cards get a
// white wash only on hover or press: 8% alpha when dark, 40% when light.
gui::ButtonStyleFn selectable_card_style(Color text, Color glass_strong, Color glass_border, bool selected,
                                         bool dark) {
  return [=](const gui::Theme&, ButtonStatus status) {
    if (selected) return button_look(glass_strong, text, {glass_border, 1, 10});
    const gui::Border none{Color::transparent(), 0, 10};
    if (status == ButtonStatus::Hovered || status == ButtonStatus::Pressed)
      return button_look(kWhite.with_alpha(dark ? 0.08f : 0.4f), text, none);
    return button_look(std::nullopt, text, none);
  };
}

gui::TextInputStyleFn path_input_style(const Palette& p) {
  return [text = p.text, text_muted = p.text_muted, primary = p.primary, pane = p.pane,
          pane_border = p.pane_border](const gui::Theme&, gui::TextInputStatus status) {
    Color edge = pane_border;
    switch (status) {
      case gui::TextInputStatus::Active: break;
      case gui::TextInputStatus::Hovered: edge = pane_border.mix(text, 0.25f); break;
      // Focused falls through to Disabled, so both draw the primary edge. Hover mixes the border
      // 25% toward the text colour.
      case gui::TextInputStatus::Focused:
      case gui::TextInputStatus::Disabled: edge = primary; break;
    }
    gui::TextInputStyle s;
    s.background = pane;
    s.border = {edge, 1, 8};
    s.icon = text_muted;
    s.placeholder = text_muted.with_alpha(0.85f);
    s.value = text;
    s.selection = primary.with_alpha(0.3f);
    return s;
  };
}

gui::ScrollableStyleFn scrollbar_style(Color color) {
  return [color](const gui::Theme& theme, gui::ScrollableStatus status) {
    gui::ScrollableStyle s = gui::defaults::scrollable(theme, status);
    // Alpha is 0.18 at rest and 0.35 for every other status.
    const float alpha = status == gui::ScrollableStatus::Active ? 0.18f : 0.35f;
    // Both rails lose their background and border, so only the rounded scroller shows.
    for (gui::Rail* rail : {&s.vertical_rail, &s.horizontal_rail}) {
      rail->background = std::nullopt;
      rail->border = {Color::transparent(), 0, 0};
      rail->scroller.color = color.with_alpha(alpha);
      rail->scroller.border = {Color::transparent(), 0, 4};
    }
    return s;
  };
}

gui::ProgressBarStyleFn progress_bar_style(Color text, Color primary) {
  return [text, primary](const gui::Theme&) {
    // The track is the text colour at 10% alpha, and the bar is primary with radius 3.
    return gui::ProgressBarStyle{text.with_alpha(0.1f), primary, {Color::transparent(), 0, 3}};
  };
}

gui::TextStyleFn text_color_style(std::optional<Color> color) {
  return [color](const gui::Theme&) { return gui::TextAppearance{color}; };
}

gui::SvgStyleFn tint_style(Color color) {
  return [color](const gui::Theme&, gui::SvgStatus) { return gui::SvgStyle{color}; };
}

// These five wrappers differ only in corner radius: 10, 8, 9, 30 and 0.
gui::ContainerStyleFn tile_fill_style(Color fill) { return filled(fill, 10); }
gui::ContainerStyleFn icon_tile_style(Color fill) { return filled(fill, 8); }
gui::ContainerStyleFn step_dot_style(Color fill) { return filled(fill, 9); }
gui::ContainerStyleFn circle_badge_style(Color fill) { return filled(fill, 30); }
gui::ContainerStyleFn divider_style(Color fill) { return filled(fill, 0); }

gui::ContainerStyleFn square_fill_style(Color text, Color fill) {
  return [text, fill](const gui::Theme&) { return box(text, fill, {Color::transparent(), 0, 0}); };
}

gui::ContainerStyleFn outlined_fill_style(Color fill, Color border) {
  return [fill, border](const gui::Theme&) { return box(std::nullopt, fill, {border, 1.5f, 10}); };
}

// A card is boxed text with a radius of 12.
gui::ContainerStyleFn card_box_style(Color text, Color fill, Color border) {
  return boxed_text_style(text, fill, border, 12);
}

gui::ContainerStyleFn boxed_text_style(Color text, Color fill, Color border, float radius) {
  return [=](const gui::Theme&) { return box(text, fill, {border, 1, radius}); };
}

gui::ContainerStyleFn accent_tint_style(Color accent) {
  return [accent](const gui::Theme&) {
    return box(std::nullopt, accent.with_alpha(0.08f), {accent.with_alpha(0.35f), 1, 10});
  };
}

// thin gives a 1.5-px ring in the border colour. Otherwise the ring is a 5-px primary one. Both
// have radius 9 and no fill, so only the ring is drawn.
gui::ContainerStyleFn ring_style(Color border, Color primary, bool thin) {
  return [=](const gui::Theme&) {
    return box(std::nullopt, std::nullopt, thin ? gui::Border{border, 1.5f, 9} : gui::Border{primary, 5, 9});
  };
}

}  // namespace nuvra_setup
