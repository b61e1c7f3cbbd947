// The widget looks against the figures they must produce with the wizard's palette.
#include <gtest/gtest.h>

#include <cmath>

#include "main/state.hpp"
#include "main/styles.hpp"

namespace nuvra_setup {
namespace {

using gui::ButtonStatus;
using gui::Color;

// Boots a SetupApp with default LaunchFlags and keeps the palette from the first member of the
// returned pair; the function-local static means the boot happens once and every test in this
// binary reads the same palette.
const Palette& wizard_palette() {
  static const Palette p = SetupApp::boot(LaunchFlags{}).first.palette;
  return p;
}

::testing::AssertionResult near(Color got, Color want, float tol = 0.0001f) {
  // Compares the four channels one by one against the tolerance, so colours produced by float
  // scaling or mixing can match literal expectations; the default 0.0001 is tight enough that a
  // wrong factor still fails.
  if (std::abs(got.r - want.r) <= tol && std::abs(got.g - want.g) <= tol && std::abs(got.b - want.b) <= tol &&
      std::abs(got.a - want.a) <= tol)
    return ::testing::AssertionSuccess();
  // On failure both colours are printed channel by channel; the EXPECT sites add the status or
  // flag that was being checked.
  return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b << ", " << got.a
                                       << "), want (" << want.r << ", " << want.g << ", " << want.b << ", " << want.a
                                       << ")";
}

// One default theme is passed to every style function; the expectations below come from the
// palette, except the scrollbar test, which compares against the toolkit default built from this
// same theme.
const gui::Theme theme;
constexpr Color kWhite{1, 1, 1, 1};
// Transparent colour used where a border has width zero and only its radius matters.
constexpr Color kNone = Color::transparent();

TEST(WizardStyles, AccentButtonDarkensOnHoverAndPressAndFadesWhenDisabled) {
  const Palette& p = wizard_palette();
  // Pinning the primary first makes the literals below checkable: 0x76, 0x33 and 0x4F over 255 are
  // about 0.4627, 0.2 and 0.3098.
  ASSERT_EQ(p.primary, Color::rgb8(0x76, 0x33, 0x4F));
  const auto style = accent_button_style(p);
  // Hovered is primary scaled by 0.9 per channel (0.4627 × 0.9 ≈ 0.41647, 0.2 × 0.9 = 0.18, 0.3098
  // × 0.9 ≈ 0.27882) and Pressed by 0.82 (0.2 × 0.82 = 0.164), both at alpha 1; Disabled keeps the
  // primary colour at alpha 0.4.
  struct Case {
    ButtonStatus status;
    Color fill;
  } cases[] = {
      {ButtonStatus::Active, p.primary},
      {ButtonStatus::Hovered, {0.41647f, 0.18f, 0.27882f, 1}},
      {ButtonStatus::Pressed, {0.37945f, 0.164f, 0.25404f, 1}},
      {ButtonStatus::Disabled, p.primary.with_alpha(0.4f)},
  };
  // Only the fill depends on the status: white text, a zero-width transparent border with radius
  // 6, no shadow and snapping must hold in all four states.
  for (const auto& c : cases) {
    const auto s = style(theme, c.status);
    ASSERT_TRUE(s.background);
    // The status cast to int tells which case failed.
    EXPECT_TRUE(near(*s.background, c.fill)) << static_cast<int>(c.status);
    EXPECT_EQ(s.text_color, kWhite);
    EXPECT_EQ(s.border, (gui::Border{kNone, 0, 6}));
    EXPECT_EQ(s.shadow, gui::Shadow{});
    EXPECT_TRUE(s.snap);
  }
}

TEST(WizardStyles, OutlinedButtonMixesTowardTheTextAndKeepsItsChosenOutline) {
  const Palette& p = wizard_palette();
  // The same hover and press colours are expected whether the button is on or off, so those two
  // states do not depend on the tint or pane fill; their alpha below 1 makes them translucent.
  const Color hovered{0.95471f, 0.95667f, 0.96f, 0.5725f};
  const Color pressed{0.90941f, 0.91333f, 0.92f, 0.595f};
  // on picks the primary family (tint fill, primary text and primary outline), off the neutral one
  // (pane fill, plain text, pane border).
  for (const bool on : {false, true}) {
    const auto style = outlined_button_style(p, on);
    const Color text = on ? p.primary_text : p.text;
    const Color edge = on ? p.primary : p.pane_border;
    const auto active = style(theme, ButtonStatus::Active);
    EXPECT_EQ(active.background, on ? p.primary_tint : p.pane);
    EXPECT_EQ(active.text_color, text);
    // At rest the outline is 1 wide with radius 8 in both families.
    EXPECT_EQ(active.border, (gui::Border{edge, 1, 8}));

    const auto hover = style(theme, ButtonStatus::Hovered);
    EXPECT_TRUE(near(*hover.background, hovered)) << on;
    EXPECT_EQ(hover.text_color, text);
    // Hover and press change only the fill; the outline keeps the colour of the chosen family.
    EXPECT_EQ(hover.border.color, edge);
    const auto press = style(theme, ButtonStatus::Pressed);
    EXPECT_TRUE(near(*press.background, pressed)) << on;
    EXPECT_EQ(press.border.color, edge);

    // Disabled keeps the resting fill and border and only fades the text to muted at alpha 0.6.
    const auto disabled = style(theme, ButtonStatus::Disabled);
    EXPECT_EQ(disabled.background, active.background);
    EXPECT_EQ(disabled.border, active.border);
    EXPECT_EQ(disabled.text_color, p.text_muted.with_alpha(0.6f));
  }
}

TEST(WizardStyles, FlatButtonShowsOverlaysOnlyUnderThePointer) {
  const Palette& p = wizard_palette();
  // Without the tint a flat button has no fill at rest or when disabled, so an overlay shows only
  // on hover and press.
  const auto flat = flat_button_style(p, false);
  EXPECT_EQ(flat(theme, ButtonStatus::Active).background, std::nullopt);
  EXPECT_EQ(flat(theme, ButtonStatus::Active).text_color, p.text);
  EXPECT_EQ(flat(theme, ButtonStatus::Hovered).background, p.hover_overlay);
  EXPECT_EQ(flat(theme, ButtonStatus::Pressed).background, p.pressed_overlay);
  EXPECT_EQ(flat(theme, ButtonStatus::Disabled).background, std::nullopt);
  // The disabled text alpha is 0.55 here, unlike the 0.6 of the outlined button.
  EXPECT_EQ(flat(theme, ButtonStatus::Disabled).text_color, p.text_muted.with_alpha(0.55f));
  EXPECT_EQ(flat(theme, ButtonStatus::Active).border, (gui::Border{kNone, 0, 8}));

  // With the tint the resting fill is primary_tint and hover mixes it 8% toward primary; press
  // falls back to the shared pressed overlay, and the disabled look is exactly the untinted one,
  // tint dropped.
  const auto tinted = flat_button_style(p, true);
  EXPECT_EQ(tinted(theme, ButtonStatus::Active).background, p.primary_tint);
  EXPECT_EQ(tinted(theme, ButtonStatus::Active).text_color, p.primary_text);
  EXPECT_TRUE(near(*tinted(theme, ButtonStatus::Hovered).background, p.primary_tint.mix(p.primary, 0.08f)));
  EXPECT_EQ(tinted(theme, ButtonStatus::Pressed).background, p.pressed_overlay);
  EXPECT_EQ(tinted(theme, ButtonStatus::Disabled), flat(theme, ButtonStatus::Disabled));
}

TEST(WizardStyles, CloseButtonTurnsRedOnlyUnderThePointer) {
  const Palette& p = wizard_palette();
  // Both styles get the same text colour and overlays; only the last argument, which marks the
  // close button, differs.
  const auto close = caption_button_style(p.text, p.hover_overlay, p.pressed_overlay, true);
  const auto plain = caption_button_style(p.text, p.hover_overlay, p.pressed_overlay, false);
  // At rest and when disabled the close and plain caption buttons are identical and have no fill.
  for (const auto status : {ButtonStatus::Active, ButtonStatus::Disabled}) {
    EXPECT_EQ(close(theme, status).background, std::nullopt);
    EXPECT_EQ(close(theme, status).text_color, p.text);
    EXPECT_EQ(plain(theme, status), close(theme, status));
  }
  // The close button's hover red is a fixed colour, not taken from the palette, and its text turns
  // white.
  EXPECT_EQ(close(theme, ButtonStatus::Hovered).background, Color::rgb8(0xC4, 0x2B, 0x1C));
  EXPECT_EQ(close(theme, ButtonStatus::Hovered).text_color, kWhite);
  // The pressed red is the hover red scaled by 0.85: 0xC4/255 ≈ 0.7686 gives 0.6533, 0x2B/255 ≈
  // 0.1686 gives 0.1433, 0x1C/255 ≈ 0.1098 gives 0.0933.
  EXPECT_TRUE(near(*close(theme, ButtonStatus::Pressed).background, {0.6533f, 0.1433f, 0.0933f, 1}));
  EXPECT_EQ(close(theme, ButtonStatus::Pressed).text_color, kWhite);
  // The plain caption button uses the overlays passed in and keeps its text colour when pressed.
  EXPECT_EQ(plain(theme, ButtonStatus::Hovered).background, p.hover_overlay);
  EXPECT_EQ(plain(theme, ButtonStatus::Pressed).background, p.pressed_overlay);
  EXPECT_EQ(plain(theme, ButtonStatus::Pressed).text_color, p.text);
  // Caption buttons have square corners: radius 0.
  EXPECT_EQ(close(theme, ButtonStatus::Hovered).border, (gui::Border{kNone, 0, 0}));
}

TEST(WizardStyles, SidebarEntryOfTheCurrentStepLooksTheSameInEveryStatus) {
  const Palette& p = wizard_palette();
  const ButtonStatus all[] = {ButtonStatus::Active, ButtonStatus::Hovered, ButtonStatus::Pressed,
                              ButtonStatus::Disabled};
  for (const bool dark : {false, true}) {
    // The fourth argument marks the selected card; dark only changes the overlay strength of
    // unselected cards.
    const auto selected = selectable_card_style(p.text, p.glass_strong, p.glass_border, true, dark);
    const auto other = selectable_card_style(p.text, p.glass_strong, p.glass_border, false, dark);
    // A selected card is the same in every status; an unselected one has no border but the same
    // radius 10, so its shape does not change when it becomes selected.
    for (const auto status : all) {
      EXPECT_EQ(selected(theme, status).background, p.glass_strong);
      EXPECT_EQ(selected(theme, status).border, (gui::Border{p.glass_border, 1, 10}));
      EXPECT_EQ(selected(theme, status).text_color, p.text);
      EXPECT_EQ(other(theme, status).text_color, p.text);
      EXPECT_EQ(other(theme, status).border.width, 0);
      EXPECT_EQ(other(theme, status).border.radius, 10);
    }
    // Unselected cards show a white overlay, alpha 0.08 on dark and 0.4 on light, only on hover
    // and press.
    const Color overlay = kWhite.with_alpha(dark ? 0.08f : 0.4f);
    EXPECT_EQ(other(theme, ButtonStatus::Hovered).background, overlay);
    EXPECT_EQ(other(theme, ButtonStatus::Pressed).background, overlay);
    EXPECT_EQ(other(theme, ButtonStatus::Active).background, std::nullopt);
    EXPECT_EQ(other(theme, ButtonStatus::Disabled).background, std::nullopt);
  }
}

TEST(WizardStyles, PathInputBorderFollowsPointerAndFocus) {
  const Palette& p = wizard_palette();
  const auto style = path_input_style(p);
  using S = gui::TextInputStatus;
  // At rest the border is pane_border, width 1, radius 8.
  EXPECT_EQ(style(theme, S::Active).border, (gui::Border{p.pane_border, 1, 8}));
  // The hover border is a fixed translucent colour at alpha 0.34, not a palette entry.
  EXPECT_TRUE(near(style(theme, S::Hovered).border.color, {0.08235f, 0.12157f, 0.16765f, 0.34f}));
  EXPECT_EQ(style(theme, S::Focused).border.color, p.primary);
  // Disabled shares the focused border, the primary colour.
  EXPECT_EQ(style(theme, S::Disabled).border.color, p.primary);
  // The remaining fields are the same in every status, so they are checked at rest only.
  const auto s = style(theme, S::Active);
  EXPECT_EQ(s.background, p.pane);
  EXPECT_EQ(s.icon, p.text_muted);
  EXPECT_EQ(s.placeholder, p.text_muted.with_alpha(0.85f));
  EXPECT_EQ(s.value, p.text);
  EXPECT_EQ(s.selection, p.primary.with_alpha(0.3f));
}

TEST(WizardStyles, ScrollerIsFaintAtRestAndStrongerWhenTouched) {
  const Palette& p = wizard_palette();
  // The style takes only the base colour; the alpha for each status comes from the style itself.
  const auto style = scrollbar_style(p.text);
  using S = gui::ScrollableStatus;
  // Active uses alpha 0.18; hovered and dragged share 0.35.
  for (const auto& [status, alpha] : {std::pair{S::Active, 0.18f}, {S::Hovered, 0.35f}, {S::Dragged, 0.35f}}) {
    const auto s = style(theme, status);
    const auto base = gui::defaults::scrollable(theme, status);
    // The container is left at the toolkit default, so only the rails differ from it.
    EXPECT_EQ(s.container, base.container);
    // Both rails have no background and no border, and the scroller has radius 4.
    for (const gui::Rail& rail : {s.vertical_rail, s.horizontal_rail}) {
      EXPECT_EQ(rail.background, std::nullopt);
      EXPECT_EQ(rail.border, (gui::Border{kNone, 0, 0}));
      EXPECT_EQ(rail.scroller.color, p.text.with_alpha(alpha));
      EXPECT_EQ(rail.scroller.border, (gui::Border{kNone, 0, 4}));
    }
  }
}

TEST(WizardStyles, ProgressTextAndPictureLooks) {
  const Palette& p = wizard_palette();
  // progress_bar_style returns a function of the theme alone, applied at once; the track is the
  // text colour at alpha 0.1 and the corners have radius 3.
  const auto bar = progress_bar_style(p.text, p.primary)(theme);
  EXPECT_EQ(bar.background, p.text.with_alpha(0.1f));
  EXPECT_EQ(bar.bar, p.primary);
  EXPECT_EQ(bar.border, (gui::Border{kNone, 0, 3}));
  EXPECT_EQ(text_color_style(p.danger)(theme).color, p.danger);
  // An empty colour passes through, leaving the text colour unset.
  EXPECT_EQ(text_color_style(std::nullopt)(theme).color, std::nullopt);
  // The tint is the same idle and hovered.
  EXPECT_EQ(tint_style(p.text)(theme, gui::SvgStatus::Hovered).color, p.text);
  EXPECT_EQ(tint_style(p.text)(theme, gui::SvgStatus::Idle).color, p.text);
}

TEST(WizardStyles, ContainerLooks) {
  // Three distinct colours, so a style that mixes up fill, border and text is caught.
  const Color c = Color::rgb8(0x11, 0x22, 0x33), b = Color::rgb8(0x44, 0x55, 0x66), t = Color::rgb8(1, 2, 3);
  // Each case: a label for failure output, the style function, and the text, fill and border it
  // must give.
  struct Case {
    const char* name;
    gui::ContainerStyleFn style;
    std::optional<Color> text, fill;
    gui::Border border;
  } cases[] = {
      {"tile_fill", tile_fill_style(c), std::nullopt, c, {kNone, 0, 10}},
      {"icon_tile", icon_tile_style(c), std::nullopt, c, {kNone, 0, 8}},
      {"step_dot", step_dot_style(c), std::nullopt, c, {kNone, 0, 9}},
      {"circle_badge", circle_badge_style(c), std::nullopt, c, {kNone, 0, 30}},
      {"divider", divider_style(c), std::nullopt, c, {kNone, 0, 0}},
      {"square_fill", square_fill_style(t, c), t, c, {kNone, 0, 0}},
      {"outlined_fill", outlined_fill_style(c, b), std::nullopt, c, {b, 1.5f, 10}},
      {"card_box", card_box_style(t, c, b), t, c, {b, 1, 12}},
      {"boxed_text", boxed_text_style(t, c, b, 14), t, c, {b, 1, 14}},
      {"accent_tint", accent_tint_style(c), std::nullopt, c.with_alpha(0.08f), {c.with_alpha(0.35f), 1, 10}},
      {"ring thin", ring_style(b, c, true), std::nullopt, std::nullopt, {b, 1.5f, 9}},
      {"ring thick", ring_style(b, c, false), std::nullopt, std::nullopt, {c, 5, 9}},
  };
  // accent_tint derives fill and border from one colour at alphas 0.08 and 0.35; the thin ring
  // draws the first colour at 1.5, the thick one the second at 5, neither with fill; every style
  // has no shadow and snaps.
  for (const auto& k : cases) {
    const auto s = k.style(theme);
    EXPECT_EQ(s.text_color, k.text) << k.name;
    EXPECT_EQ(s.background, k.fill) << k.name;
    EXPECT_EQ(s.border, k.border) << k.name;
    EXPECT_EQ(s.shadow, gui::Shadow{}) << k.name;
    EXPECT_TRUE(s.snap) << k.name;
  }
}

}  // namespace
}  // namespace nuvra_setup
