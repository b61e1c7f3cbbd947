// Custom themes from six colours and the extended palette derived from them.
#include <gtest/gtest.h>

#include "widget/style.hpp"
#include "widget/theme.hpp"

namespace gui {
namespace {

// Ratio of the two luminances, each offset by 0.05, with the lighter one on top. It is 1 for equal
// colours and grows as they differ.
float contrast(Color a, Color b) {
  const float la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// Two fixed six-colour palettes; extend() must classify this one as light and the next as dark.
const Palette light{Color::rgb8(0xFF, 0xFF, 0xFF), Color::rgb8(0x18, 0x22, 0x33), Color::rgb8(0x31, 0x6F, 0xBB),
                    Color::rgb8(0x1E, 0x76, 0x3B), Color::rgb8(0xF0, 0xBA, 0x5F), Color::rgb8(0xB9, 0x1C, 0x1C)};
const Palette dark{Color::rgb8(0x1E, 0x27, 0x35), Color::rgb8(0xEE, 0xF2, 0xF9), Color::rgb8(0x4F, 0x8E, 0xDC),
                   Color::rgb8(0x7A, 0xC9, 0x8E), Color::rgb8(0xF0, 0xBA, 0x5F), Color::rgb8(0xF2, 0x8B, 0x82)};

TEST(Theme, CustomThemeKeepsItsNameAndSixColoursExactly) {
  Palette p = light;
  // The 0.9 alpha on the background must survive custom() unchanged.
  p.background = p.background.with_alpha(0.9f);  // alpha is kept too
  const Theme t = Theme::custom("Nuvra VanBan sáng", p);
  EXPECT_EQ(t.name(), "Nuvra VanBan sáng");
  EXPECT_EQ(t.palette(), p);
  const Theme copy = t;  // copies share the same data
  // Comparing addresses rather than values is what shows the copy did not duplicate the name.
  EXPECT_EQ(&copy.name(), &t.name());
}

TEST(Theme, ExtendedPaletteFollowsTheSixColoursInLightAndDark) {
  // Runs every check once for the light palette and once for the dark one.
  for (const bool is_dark : {false, true}) {
    const Palette& p = is_dark ? dark : light;
    const ExtendedPalette e = extend(p);
    EXPECT_EQ(e.is_dark, is_dark);
    EXPECT_EQ(e.primary.base.color, p.primary);
    EXPECT_EQ(e.success.base.color, p.success);
    EXPECT_EQ(e.warning.base.color, p.warning);
    EXPECT_EQ(e.danger.base.color, p.danger);
    EXPECT_EQ(e.background.base.color, p.background);
    EXPECT_EQ(e.background.base.text, p.text);
    // Weak shades lean towards the background, strong ones away from it.
    EXPECT_LT(contrast(e.primary.weak.color, p.background), contrast(p.primary, p.background));
    EXPECT_GT(contrast(e.background.strong.color, p.background), contrast(e.background.weak.color, p.background));
    // Every pair's text reads on its colour at least as well as black or white would allow.
    for (const Shades* s : {&e.background, &e.primary, &e.success, &e.warning, &e.danger})
      for (const Pair* pair : {&s->base, &s->weak, &s->strong})
        EXPECT_GE(contrast(pair->color, pair->text),
                  std::min(4.5f, std::max(contrast(pair->color, {0, 0, 0, 1}), contrast(pair->color, {1, 1, 1, 1}))) -
                      0.01f);
  }
}

TEST(Theme, ChangingOneColourChangesOnlyWhatDerivesFromIt) {
  Palette p = light;
  p.primary = Color::rgb8(0x76, 0x33, 0x4F);
  // The two palettes differ only in primary, so only the primary shades may differ after extend.
  const ExtendedPalette a = extend(light), b = extend(p);
  EXPECT_NE(a.primary, b.primary);
  EXPECT_EQ(a.background, b.background);
  EXPECT_EQ(a.danger, b.danger);
}

TEST(DefaultLooks, FollowTheThemeAndTheStatus) {
  const Theme t = Theme::custom("t", light);
  EXPECT_EQ(defaults::button(t, ButtonStatus::Active).background, light.primary);
  EXPECT_NE(defaults::button(t, ButtonStatus::Hovered).background, light.primary);
  // The disabled background is an optional colour; its alpha must stay below 1, making the button
  // translucent.
  EXPECT_LT(defaults::button(t, ButtonStatus::Disabled).background->a, 1.f);
  EXPECT_EQ(defaults::text_input(t, TextInputStatus::Focused).border.color, extend(light).primary.strong.color);
  EXPECT_EQ(defaults::checkbox(t, CheckboxStatus::Active, true).background, light.primary);
  EXPECT_EQ(defaults::checkbox(t, CheckboxStatus::Active, false).background, light.background);
  EXPECT_EQ(defaults::progress_bar(t).bar, light.primary);
  // These defaults leave colours unset. The rail gets no fill, text takes its colour from its
  // surroundings, and an SVG gets no tint.
  EXPECT_FALSE(defaults::scrollable(t, ScrollableStatus::Active).vertical_rail.background);
  EXPECT_FALSE(defaults::text(t).color);
  EXPECT_FALSE(defaults::svg(t, SvgStatus::Hovered).color);
}

}  // namespace
}  // namespace gui
