/*
 * Checks the icon widget in a headless simulator: it lays out as one 16 by 16 SVG entry and draws
 * the registry's document in its given tint at full opacity, both idle and hovered. Its tint style
 * gives the same style for any theme and status. An unknown name draws the `question` icon and
 * logs exactly one message under the icons target.
 */
#include <gtest/gtest.h>

#include <string>

#include "headless/simulator.hpp"
#include "icons/icon.hpp"
#include "icons/registry.hpp"
#include "log/log.hpp"
#include "palette/palette.hpp"

using namespace nuvra_ui;

namespace {

// Copies out only the DrawSvg commands, in list order, so fills and text runs in the display list
// don't affect the counts below.
std::vector<gui::DrawSvg> svgs(const gui::DisplayList& list) {
  std::vector<gui::DrawSvg> out;
  for (const auto& c : list.commands)
    if (const auto* s = std::get_if<gui::DrawSvg>(&c)) out.push_back(*s);
  return out;
}

}  // namespace

TEST(IconWidget, FixedSquareTintedInItsColourWhateverTheStatus) {
  const Palette p = palette(AppId::VanBan, false);
  gui::Simulator<std::string> ui(icon("warning", 16, p.danger), {.size = {200, 100}, .theme = palette_theme(p)});

  const auto entries = ui.core().entries();
  ASSERT_EQ(entries.size(), 1u) << ui.dump();
  EXPECT_EQ(entries[0].kind, gui::WidgetKind::Svg);
  EXPECT_EQ(entries[0].bounds.size(), (gui::Size{16, 16}));

  // The icon sits at the origin, so (150, 80) is outside it and leaves it idle, while (8, 8) is
  // its centre and hovers it; both must draw the same way.
  for (const gui::Point cursor : {gui::Point{150, 80}, gui::Point{8, 8}}) {  // idle, then hovered
    ui.move_to(cursor);
    const auto drawn = svgs(ui.core().display_list());
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].svg.document(), icons::get("warning").document());
    EXPECT_EQ(drawn[0].bounds.size(), (gui::Size{16, 16}));
    EXPECT_EQ(drawn[0].tint, p.danger);
    EXPECT_EQ(drawn[0].opacity, 1.0f);
  }
}

TEST(IconWidget, TintStyleIgnoresThemeAndStatus) {
  const gui::Color c = rgb8(0x12, 0x34, 0x56).with_alpha(0.5f);
  const gui::SvgStyleFn style = svg_tint_style(c);
  for (const gui::Theme& theme : {gui::Theme(), palette_theme(palette(AppId::Pdf, true))})
    for (gui::SvgStatus status : {gui::SvgStatus::Idle, gui::SvgStatus::Hovered})
      EXPECT_EQ(style(theme, status), gui::SvgStyle{c});
}

TEST(IconWidget, UnknownNameShowsQuestion) {
  // The capture has to exist before the simulator is built, because the lookup of "nope" logs
  // while the widget is made; exactly one entry is expected, not one per frame.
  nuvra_core::log::setup_from_env();
  nuvra_core::log::Capture capture;
  gui::Simulator<std::string> ui(icon("nope", 20, rgb8(0, 0, 0)), {.size = {100, 100}});
  const auto drawn = svgs(ui.core().display_list());
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].svg.document(), icons::get("question").document());
  EXPECT_EQ(capture.of(nuvra_core::log::kIconsTarget).size(), 1u);
}
