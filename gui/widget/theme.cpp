/*
 * Derives the extended palette that the widgets' default looks use from a theme's six colours.
 * Luminance decides whether the theme counts as dark, and each colour role gets a weak and a
 * strong shade. Every shade is paired with a text colour chosen by contrast ratio. Theme::custom
 * computes all this once into shared immutable data, and the default constructor builds its light
 * palette through custom.
 */
#include "widget/theme.hpp"

#include <algorithm>
#include <cmath>

namespace gui {
namespace {

// Converts an sRGB channel to linear light. Values at or below 0.04045 take the straight segment,
// so 0.04 becomes about 0.0031; values above it take the power curve.
float linear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }

// Gives the ratio of the lighter luminance to the darker, each plus 0.05, so it is never below 1.
// White against black gives 1.05 / 0.05 = 21.
float contrast(Color a, Color b) {
  const float la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

const Color White{1, 1, 1, 1};
const Color Black{0, 0, 0, 1};

// The theme's own text colour when it reads on `on`, else white or black, whichever reads better.
Color readable(Color on, Color text) {
  // 4.5 is the WCAG minimum for normal text. On a tie between white and black, white is chosen.
  if (contrast(on, text) >= 4.5f) return text;
  return contrast(on, White) >= contrast(on, Black) ? White : Black;
}

// Mixes towards black or white at the colour's own alpha, so a translucent colour stays equally
// translucent.
Color darken(Color c, float t) { return c.mix(Black.with_alpha(c.a), t); }
Color lighten(Color c, float t) { return c.mix(White.with_alpha(c.a), t); }
// Moves a colour away from the background: darker on light themes, lighter on dark ones.
Color deviate(Color c, float t, bool dark) { return dark ? lighten(c, t) : darken(c, t); }

Shades shades_of(Color base, Color background, Color text, bool dark) {
  const Color weak = base.mix(background, 0.4f);
  const Color strong = deviate(base, 0.15f, dark);
  return {{base, readable(base, text)}, {weak, readable(weak, text)}, {strong, readable(strong, text)}};
}

}  // namespace

float luminance(Color c) { return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b); }

ExtendedPalette extend(const Palette& p) {
  ExtendedPalette e;
  // A luminance under 0.5 counts as dark. The default white background has luminance 1, so that
  // theme is light.
  e.is_dark = luminance(p.background) < 0.5f;
  // The background's base pair keeps the palette's text colour without a contrast check; only the
  // weak and strong mixes go through readable.
  const Color weak = p.background.mix(p.text.with_alpha(p.background.a), 0.08f);
  const Color strong = p.background.mix(p.text.with_alpha(p.background.a), 0.3f);
  e.background = {{p.background, p.text}, {weak, readable(weak, p.text)}, {strong, readable(strong, p.text)}};
  e.primary = shades_of(p.primary, p.background, p.text, e.is_dark);
  e.success = shades_of(p.success, p.background, p.text, e.is_dark);
  e.warning = shades_of(p.warning, p.background, p.text, e.is_dark);
  e.danger = shades_of(p.danger, p.background, p.text, e.is_dark);
  return e;
}

Theme::Theme()
    : Theme(custom("Light", {Color::rgb8(0xFF, 0xFF, 0xFF), Color::rgb8(0x18, 0x1C, 0x24), Color::rgb8(0x2E, 0x6B, 0xD6),
                             Color::rgb8(0x1E, 0x80, 0x4A), Color::rgb8(0xE0, 0xA0, 0x30),
                             Color::rgb8(0xC6, 0x28, 0x28)})) {}

Theme Theme::custom(std::string name, Palette palette) {
  // The nullptr constructor leaves data_ empty. Every accessor dereferences data_, so a usable
  // Theme has to come from custom or the default constructor.
  Theme t = Theme(nullptr);
  t.data_ = std::make_shared<const Data>(Data{std::move(name), palette, extend(palette)});
  return t;
}

}  // namespace gui
