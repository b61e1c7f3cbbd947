#pragma once
// The suite's colour set for one app accent and one mode, and the theme built from it.
#include <string>
#include <string_view>

#include "base/color.hpp"
#include "texts/app_id.hpp"
#include "widget/theme.hpp"

namespace nuvra_ui {

using nuvra_core::AppId;

// Field order is part of the contract: widget styles and pages read single fields by name.
struct Palette {
  gui::Color accent_1;  // lightest ramp shade
  gui::Color accent_2;
  gui::Color accent_3;
  gui::Color accent_4;  // darkest ramp shade
  gui::Color text;
  gui::Color text_muted;
  gui::Color window_bg;
  gui::Color surface;
  gui::Color border;
  gui::Color backdrop;
  gui::Color brand;
  gui::Color brand_deep;
  gui::Color brand_soft;
  gui::Color warning;
  gui::Color primary;          // accent fill
  gui::Color primary_text;     // accent for text and icons on surfaces
  gui::Color primary_tint;     // translucent accent background
  gui::Color primary_pressed;
  gui::Color accent_wash;      // app-tinted page background
  gui::Color hover_overlay;
  gui::Color pressed_overlay;
  gui::Color danger;
  gui::Color success;
  gui::Color surface_raised;
  gui::Color text_strong;
  gui::Color text_faint;
  gui::Color glass;
  gui::Color glass_strong;
  gui::Color glass_border;
  gui::Color shadow;
  gui::Color pane;
  gui::Color pane_border;
  AppId app = AppId::VanBan;
  bool dark = false;
  bool dark_copy = false;  // always equal to `dark`

  bool operator==(const Palette&) const = default;
};

// #RRGGBB as a colour: each channel / 255, alpha 1.
constexpr gui::Color rgb8(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return gui::Color::rgb8(r, g, b); }

Palette palette(AppId app, bool dark);

// The app's variant name ("VanBan"), as the theme name spells it.
std::string_view write_name(AppId app);

// The toolkit's custom theme for a palette: named "Nuvra <app> sáng" (or "tối" when dark), made
// from surface, text, primary, success, warning and danger. Reads nothing else of the palette.
gui::Theme palette_theme(const Palette& p);

}  // namespace nuvra_ui
