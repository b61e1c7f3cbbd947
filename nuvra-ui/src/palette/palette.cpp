/*
 * Builds an app's Palette for light or dark mode by combining colours shared by every app with
 * that app's accent ramp from ACCENT_RAMPS. It also turns a palette into a toolkit Theme named
 * after the app and mode. The two mode functions return fixed values, and only palette() picks
 * between them by the dark flag.
 */
#include "palette/palette.hpp"

#include "palette/ramps.hpp"

namespace nuvra_ui {

namespace {

// Turns a ramp's 8-bit triple into a toolkit colour.
gui::Color color(Rgb8 c) { return rgb8(c.r, c.g, c.b); }

// Mode colours: the same for every app.
struct ModeColors {
  // The fields keep the order used by the designated initialisers below, which C++ requires.
  gui::Color text, text_muted, window_bg, surface, border, backdrop, brand, brand_deep, brand_soft, warning,
      hover_overlay, pressed_overlay, danger, success, glass, glass_strong, glass_border, shadow, pane,
      pane_border;
};

// In light mode, text and both overlays come from one ink colour: hover is ink at 6% alpha and
// press at 11%. Glass and panes are translucent white, and the shadow is slate at 10%.
ModeColors light_colors() {
  const gui::Color ink = rgb8(0x18, 0x22, 0x33);
  const gui::Color white = rgb8(0xFF, 0xFF, 0xFF);
  const gui::Color slate = rgb8(0x14, 0x1E, 0x28);
  return {
      .text = ink,
      .text_muted = rgb8(0x4C, 0x56, 0x66),
      .window_bg = rgb8(0xF8, 0xFA, 0xFE),
      .surface = white,
      .border = rgb8(0xDA, 0xDE, 0xE6),
      .backdrop = rgb8(0xE9, 0xEB, 0xEF),
      .brand = rgb8(0xD2, 0x6C, 0x92),
      .brand_deep = rgb8(0x76, 0x33, 0x4F),
      .brand_soft = rgb8(0xFF, 0xE7, 0xEE),
      .warning = rgb8(0xF0, 0xBA, 0x5F),
      .hover_overlay = ink.with_alpha(0.06f),
      .pressed_overlay = ink.with_alpha(0.11f),
      .danger = rgb8(0xB9, 0x1C, 0x1C),
      .success = rgb8(0x1E, 0x76, 0x3B),
      .glass = white.with_alpha(0.5f),
      .glass_strong = white.with_alpha(0.78f),
      .glass_border = white.with_alpha(0.75f),
      .shadow = slate.with_alpha(0.1f),
      .pane = white.with_alpha(0.55f),
      .pane_border = slate.with_alpha(0.12f),
  };
}

// In dark mode the overlays are white at 7% and 12% alpha, glass is a dark smoke at 52% and 80%,
// and the shadow is black at 45%.
ModeColors dark_colors() {
  const gui::Color white = rgb8(0xFF, 0xFF, 0xFF);
  const gui::Color smoke = rgb8(0x1C, 0x1F, 0x24);
  return {
      .text = rgb8(0xEE, 0xF2, 0xF9),
      .text_muted = rgb8(0xAA, 0xB1, 0xBE),
      .window_bg = rgb8(0x13, 0x1B, 0x29),
      .surface = rgb8(0x1E, 0x27, 0x35),
      .border = rgb8(0x35, 0x3D, 0x4D),
      .backdrop = rgb8(0x0F, 0x14, 0x1E),
      .brand = rgb8(0xE1, 0x83, 0xA4),
      .brand_deep = rgb8(0xF0, 0xAF, 0xC4),
      .brand_soft = rgb8(0x4B, 0x25, 0x34),
      .warning = rgb8(0xF0, 0xBA, 0x5F),
      .hover_overlay = white.with_alpha(0.07f),
      .pressed_overlay = white.with_alpha(0.12f),
      .danger = rgb8(0xF2, 0x8B, 0x82),
      .success = rgb8(0x7A, 0xC9, 0x8E),
      .glass = smoke.with_alpha(0.52f),
      .glass_strong = smoke.with_alpha(0.8f),
      .glass_border = white.with_alpha(0.14f),
      .shadow = rgb8(0x00, 0x00, 0x00).with_alpha(0.45f),
      .pane = white.with_alpha(0.07f),
      .pane_border = white.with_alpha(0.12f),
  };
}

}  // namespace

Palette palette(AppId app, bool dark) {
  // The app number is taken modulo the ramp count, so an id at or past the table's end wraps round
  // instead of reading outside it. An id equal to the ramp count uses ramp 0. ACCENT_WASH is read
  // at the same index, so it must have at least as many rows.
  const auto index = static_cast<std::size_t>(app) % ACCENT_RAMPS.size();
  const AccentRamp& ramp = ACCENT_RAMPS[index];
  const ModeColors m = dark ? dark_colors() : light_colors();
  // The fill is shade 1 in dark mode and shade 2 in light mode. primary_text uses shade 0 in dark
  // and shade 2 in light, so in light mode the text and the fill share one shade.
  const gui::Color fill = color(ramp.shades[dark ? 1 : 2]);
  // accent_1 to accent_4 copy the four shades in both modes. primary_tint is the fill at 22% alpha
  // in dark and 10% in light. The wash takes column 1 in dark and column 0 in light.
  // surface_raised and text_strong repeat surface and text, and text_faint is text at half alpha.
  return {
      .accent_1 = color(ramp.shades[0]),
      .accent_2 = color(ramp.shades[1]),
      .accent_3 = color(ramp.shades[2]),
      .accent_4 = color(ramp.shades[3]),
      .text = m.text,
      .text_muted = m.text_muted,
      .window_bg = m.window_bg,
      .surface = m.surface,
      .border = m.border,
      .backdrop = m.backdrop,
      .brand = m.brand,
      .brand_deep = m.brand_deep,
      .brand_soft = m.brand_soft,
      .warning = m.warning,
      .primary = fill,
      .primary_text = color(ramp.shades[dark ? 0 : 2]),
      .primary_tint = fill.with_alpha(dark ? 0.22f : 0.10f),
      .primary_pressed = color(ramp.pressed),
      .accent_wash = color(ACCENT_WASH[index][dark ? 1 : 0]),
      .hover_overlay = m.hover_overlay,
      .pressed_overlay = m.pressed_overlay,
      .danger = m.danger,
      .success = m.success,
      .surface_raised = m.surface,
      .text_strong = m.text,
      .text_faint = m.text.with_alpha(0.5f),
      .glass = m.glass,
      .glass_strong = m.glass_strong,
      .glass_border = m.glass_border,
      .shadow = m.shadow,
      .pane = m.pane,
      .pane_border = m.pane_border,
      .app = app,
      .dark = dark,
      .dark_copy = dark,
  };
}

// The app's name as the core library gives it, used here for the theme's name.
std::string_view write_name(AppId app) { return nuvra_core::app_variant_name(app); }

// The name is "Nuvra ", then the app name, then " tối" or " sáng" for the mode. Only six colours
// reach the toolkit theme, in this order: surface, text, primary, success, warning, danger.
gui::Theme palette_theme(const Palette& p) {
  std::string name = "Nuvra ";
  name += write_name(p.app);
  name += p.dark ? " tối" : " sáng";
  return gui::Theme::custom(std::move(name), {p.surface, p.text, p.primary, p.success, p.warning, p.danger});
}

}  // namespace nuvra_ui
