/*
 * Checks that palette(app, dark) fills every Palette field from a per-mode table (kModes) and a
 * per-app accent table (kAccents), and that palette_theme reads only app, dark and six colours.
 * hex turns "#RRGGBB" text into a gui::Color without going through rgb8, and expect_color compares
 * exactly, printing channels scaled to 0..255 on failure. FieldsInOrder pins the member order
 * through a structured binding. The remaining tests check each app's accent fields, show that the
 * mode colours do not depend on the app, and check the theme's name and colours.
 */
#include <gtest/gtest.h>

#include <string>

#include "palette/palette.hpp"

using namespace nuvra_ui;
using nuvra_core::ALL_APPS;

namespace {

// "#RRGGBB" at an alpha, computed independently of rgb8.
gui::Color hex(const char* s, float alpha = 1.0f) {
  // Channel i reads the two hex digits at offset 1 + 2i, e.g. "#CF6963" channel 0 is "CF" = 207,
  // then 207/255.0f; std::stoi throws on a non-hex digit.
  const auto channel = [&](int i) { return static_cast<float>(std::stoi(std::string(s + 1 + 2 * i, 2), nullptr, 16)) / 255.0f; };
  return {channel(0), channel(1), channel(2), alpha};
}

// Exact comparison with a readable failure.
void expect_color(const gui::Color& got, const gui::Color& want, const std::string& what) {
  // Uses == for an exact float match, so the palette must produce the same division result as hex;
  // channels are printed times 255 so failures read as bytes.
  EXPECT_TRUE(got == want) << what << ": got (" << got.r * 255 << ", " << got.g * 255 << ", " << got.b * 255 << ", "
                           << got.a << ") want (" << want.r * 255 << ", " << want.g * 255 << ", " << want.b * 255
                           << ", " << want.a << ")";
}

// One row per mode. Overlay, glass, shadow and pane colours come as a hex value and a separate
// alpha, and glass and glass_strong share one hex value with two alphas.
struct ModeCase {
  bool dark;
  const char *text, *text_muted, *window_bg, *surface, *border, *backdrop, *brand, *brand_deep, *brand_soft,
      *warning, *danger, *success;
  const char* hover;
  float hover_a;
  const char* pressed;
  float pressed_a;
  const char* glass;
  float glass_a, glass_strong_a;
  const char* glass_border;
  float glass_border_a;
  const char* shadow;
  float shadow_a;
  const char* pane;
  float pane_a;
  const char* pane_border;
  float pane_border_a;
};

// Light mode first, then dark.
const ModeCase kModes[] = {
    {false, "#182233", "#4C5666", "#F8FAFE", "#FFFFFF", "#DADEE6", "#E9EBEF", "#D26C92", "#76334F", "#FFE7EE",
     "#F0BA5F", "#B91C1C", "#1E763B", "#182233", 0.06f, "#182233", 0.11f, "#FFFFFF", 0.5f, 0.78f, "#FFFFFF",
     0.75f, "#141E28", 0.1f, "#FFFFFF", 0.55f, "#141E28", 0.12f},
    {true, "#EEF2F9", "#AAB1BE", "#131B29", "#1E2735", "#353D4D", "#0F141E", "#E183A4", "#F0AFC4", "#4B2534",
     "#F0BA5F", "#F28B82", "#7AC98E", "#FFFFFF", 0.07f, "#FFFFFF", 0.12f, "#1C1F24", 0.52f, 0.8f, "#FFFFFF",
     0.14f, "#000000", 0.45f, "#FFFFFF", 0.07f, "#FFFFFF", 0.12f},
};

// One row per app. The test derives primary from shade3 in light mode and shade2 in dark,
// primary_text from shade3 or shade1, and accent_wash from wash_light or wash_dark; pressed is the
// same in both modes.
struct AccentCase {
  AppId app;
  const char *shade1, *shade2, *shade3, *shade4, *pressed, *wash_light, *wash_dark;
};

const AccentCase kAccents[] = {
    {AppId::VanBan, "#78AEF2", "#4F8EDC", "#316FBB", "#155297", "#2263AF", "#F2F7FE", "#1B222B"},
    {AppId::BangTinh, "#7ABD88", "#50A064", "#2F8247", "#0F632E", "#1E763B", "#F2F9F3", "#1B241D"},
    {AppId::TrinhChieu, "#E5946F", "#CC7044", "#AA5224", "#873603", "#9E4513", "#FDF5F1", "#2A1F1A"},
    {AppId::Pdf, "#E88F87", "#CF6963", "#AD4B47", "#8A302E", "#A13E3B", "#FEF4F3", "#2B1E1D"},
    {AppId::GhiChu, "#73BAB5", "#449D98", "#1E7E7A", "#00605C", "#00736E", "#F0F9F8", "#162524"},
};

}  // namespace

TEST(Palette, Rgb8DividesEachChannelBy255) {
  // 0xCF is 207 and 0x69 is 105.
  const gui::Color c = rgb8(0xCF, 0x69, 0x00);
  // Exact equality with 207.0f / 255.0f ties rgb8 to that float division.
  EXPECT_EQ(c.r, 207.0f / 255.0f);
  EXPECT_EQ(c.g, 105.0f / 255.0f);
  EXPECT_EQ(c.b, 0.0f);
  EXPECT_EQ(c.a, 1.0f);
  EXPECT_EQ(rgb8(255, 255, 255), (gui::Color{1, 1, 1, 1}));
}

TEST(Palette, FieldsInOrder) {
  Palette p = palette(AppId::Pdf, true);
  // A structured binding needs every Palette member to be public and binds them in declaration
  // order; the 35 names must match the member count, so adding or removing a field stops this from
  // compiling.
  auto& [a1, a2, a3, a4, text, text_muted, window_bg, surface, border, backdrop, brand, brand_deep, brand_soft,
         warning, primary, primary_text, primary_tint, primary_pressed, accent_wash, hover_overlay,
         pressed_overlay, danger, success, surface_raised, text_strong, text_faint, glass, glass_strong,
         glass_border, shadow, pane, pane_border, app, dark, dark_copy] = p;
  EXPECT_EQ(&a1, &p.accent_1);
  EXPECT_EQ(&a4, &p.accent_4);
  EXPECT_EQ(&text, &p.text);
  EXPECT_EQ(&warning, &p.warning);
  EXPECT_EQ(&primary, &p.primary);
  EXPECT_EQ(&accent_wash, &p.accent_wash);
  EXPECT_EQ(&danger, &p.danger);
  EXPECT_EQ(&surface_raised, &p.surface_raised);
  EXPECT_EQ(&pane_border, &p.pane_border);
  EXPECT_EQ(&app, &p.app);
  EXPECT_EQ(&dark, &p.dark);
  EXPECT_EQ(&dark_copy, &p.dark_copy);
  // app must take a single byte.
  static_assert(sizeof(p.app) == 1);
}

// Every field of every palette against the tables, channel for channel.
TEST(Palette, EveryFieldOfEveryAppAndMode) {
  for (const ModeCase& m : kModes) {
    for (const AccentCase& a : kAccents) {
      const Palette p = palette(a.app, m.dark);
      // Builds the failure label prefix, e.g. "Pdf dark " before "accent_1".
      const std::string at = std::string(write_name(a.app)) + (m.dark ? " dark " : " light ");
      expect_color(p.accent_1, hex(a.shade1), at + "accent_1");
      expect_color(p.accent_2, hex(a.shade2), at + "accent_2");
      expect_color(p.accent_3, hex(a.shade3), at + "accent_3");
      expect_color(p.accent_4, hex(a.shade4), at + "accent_4");
      expect_color(p.text, hex(m.text), at + "text");
      expect_color(p.text_muted, hex(m.text_muted), at + "text_muted");
      expect_color(p.window_bg, hex(m.window_bg), at + "window_bg");
      expect_color(p.surface, hex(m.surface), at + "surface");
      expect_color(p.border, hex(m.border), at + "border");
      expect_color(p.backdrop, hex(m.backdrop), at + "backdrop");
      expect_color(p.brand, hex(m.brand), at + "brand");
      expect_color(p.brand_deep, hex(m.brand_deep), at + "brand_deep");
      expect_color(p.brand_soft, hex(m.brand_soft), at + "brand_soft");
      expect_color(p.warning, hex(m.warning), at + "warning");
      // For Pdf in dark mode this is shade2 "#CF6963", the value PdfDarkAccentFields spells out as
      // 207, 105, 99.
      expect_color(p.primary, hex(m.dark ? a.shade2 : a.shade3), at + "primary");
      expect_color(p.primary_text, hex(m.dark ? a.shade1 : a.shade3), at + "primary_text");
      // The tint is the same colour as primary, at alpha 0.22 in dark mode and 0.10 in light mode.
      expect_color(p.primary_tint, hex(m.dark ? a.shade2 : a.shade3, m.dark ? 0.22f : 0.10f), at + "primary_tint");
      expect_color(p.primary_pressed, hex(a.pressed), at + "primary_pressed");
      expect_color(p.accent_wash, hex(m.dark ? a.wash_dark : a.wash_light), at + "accent_wash");
      expect_color(p.hover_overlay, hex(m.hover, m.hover_a), at + "hover_overlay");
      expect_color(p.pressed_overlay, hex(m.pressed, m.pressed_a), at + "pressed_overlay");
      expect_color(p.danger, hex(m.danger), at + "danger");
      expect_color(p.success, hex(m.success), at + "success");
      // surface_raised equals surface and text_strong equals text in both modes; text_faint is
      // text at half alpha.
      expect_color(p.surface_raised, hex(m.surface), at + "surface_raised");
      expect_color(p.text_strong, hex(m.text), at + "text_strong");
      expect_color(p.text_faint, hex(m.text, 0.5f), at + "text_faint");
      expect_color(p.glass, hex(m.glass, m.glass_a), at + "glass");
      expect_color(p.glass_strong, hex(m.glass, m.glass_strong_a), at + "glass_strong");
      expect_color(p.glass_border, hex(m.glass_border, m.glass_border_a), at + "glass_border");
      expect_color(p.shadow, hex(m.shadow, m.shadow_a), at + "shadow");
      expect_color(p.pane, hex(m.pane, m.pane_a), at + "pane");
      expect_color(p.pane_border, hex(m.pane_border, m.pane_border_a), at + "pane_border");
      EXPECT_EQ(p.app, a.app) << at;
      EXPECT_EQ(p.dark, m.dark) << at;
      // dark_copy must always equal dark.
      EXPECT_EQ(p.dark_copy, m.dark) << at;
    }
  }
}

TEST(Palette, PdfDarkAccentFields) {
  const Palette p = palette(AppId::Pdf, true);
  // The same values written as byte fractions: "#CF6963" is 207, 105, 99.
  expect_color(p.primary, {207 / 255.f, 105 / 255.f, 99 / 255.f, 1.0f}, "primary");
  expect_color(p.primary_text, {232 / 255.f, 143 / 255.f, 135 / 255.f, 1.0f}, "primary_text");
  expect_color(p.primary_tint, {207 / 255.f, 105 / 255.f, 99 / 255.f, 0.22f}, "primary_tint");
  expect_color(p.primary_pressed, {161 / 255.f, 62 / 255.f, 59 / 255.f, 1.0f}, "primary_pressed");
  // wash_dark "#2B1E1D" is 43, 30, 29.
  expect_color(p.accent_wash, {43 / 255.f, 30 / 255.f, 29 / 255.f, 1.0f}, "accent_wash");
  EXPECT_EQ(p.app, AppId::Pdf);
  EXPECT_TRUE(p.dark);
  EXPECT_TRUE(p.dark_copy);
}

TEST(Palette, GhiChuLightHasZeroRedInDeepShades) {
  const Palette p = palette(AppId::GhiChu, false);
  // A 0x00 red channel divides to exactly 0.0f.
  EXPECT_EQ(p.accent_4.r, 0.0f);
  EXPECT_EQ(p.primary_pressed.r, 0.0f);
  expect_color(p.accent_4, hex("#00605C"), "accent_4");
  expect_color(p.primary_pressed, hex("#00736E"), "primary_pressed");
}

// Two apps in the same mode differ only in the accent fields and `app`.
TEST(Palette, ModeColoursDoNotDependOnTheApp) {
  for (bool dark : {false, true}) {
    const Palette base = palette(AppId::VanBan, dark);
    // ALL_APPS includes VanBan itself, which compares the base with itself.
    for (AppId app : ALL_APPS) {
      Palette p = palette(app, dark);
      // Copies the base's accent fields and app over this app's, so any remaining difference found
      // by operator== lies in a mode colour; dark and dark_copy already match because the mode is
      // the same.
      p.accent_1 = base.accent_1;
      p.accent_2 = base.accent_2;
      p.accent_3 = base.accent_3;
      p.accent_4 = base.accent_4;
      p.primary = base.primary;
      p.primary_text = base.primary_text;
      p.primary_tint = base.primary_tint;
      p.primary_pressed = base.primary_pressed;
      p.accent_wash = base.accent_wash;
      p.app = base.app;
      EXPECT_EQ(p, base) << write_name(app) << (dark ? " dark" : " light");
    }
  }
}

TEST(Palette, WriteNameIsTheVariantName) {
  const std::pair<AppId, const char*> cases[] = {{AppId::VanBan, "VanBan"},
                                                 {AppId::BangTinh, "BangTinh"},
                                                 {AppId::TrinhChieu, "TrinhChieu"},
                                                 {AppId::Pdf, "Pdf"},
                                                 {AppId::GhiChu, "GhiChu"}};
  // The name is spelled exactly as the enumerator.
  for (const auto& [app, name] : cases) EXPECT_EQ(write_name(app), name);
}

TEST(PaletteTheme, NameAndSixColoursInOrder) {
  const Palette p = palette(AppId::VanBan, false);
  const gui::Theme theme = palette_theme(p);
  // The name is "Nuvra ", the app's write_name, then " sáng" in light mode or " tối" in dark mode.
  EXPECT_EQ(theme.name(), "Nuvra VanBan sáng");
  // The six theme colours, in order, come from surface, text, primary, success, warning and
  // danger.
  EXPECT_EQ(theme.palette(), (gui::Palette{p.surface, p.text, p.primary, p.success, p.warning, p.danger}));
  EXPECT_EQ(palette_theme(palette(AppId::GhiChu, true)).name(), "Nuvra GhiChu tối");
}

TEST(PaletteTheme, ReadsOnlyAppDarkAndSixColours) {
  const Palette base = palette(AppId::VanBan, false);
  const gui::Theme before = palette_theme(base);

  Palette unrelated = base;
  // These fields lie outside the six colours and app/dark; dark_copy is among them, so the name
  // must follow dark, not dark_copy.
  unrelated.accent_1 = rgb8(1, 2, 3);
  unrelated.brand = rgb8(4, 5, 6);
  unrelated.text_muted = rgb8(7, 8, 9);
  unrelated.dark_copy = true;
  const gui::Theme same = palette_theme(unrelated);
  EXPECT_EQ(same.name(), before.name());
  EXPECT_EQ(same.palette(), before.palette());

  // Alpha goes through as it is.
  Palette replaced = base;
  // The half alpha on primary must reach the theme unchanged.
  replaced.primary = rgb8(0xD2, 0x6C, 0x92).with_alpha(0.5f);
  replaced.danger = rgb8(1, 1, 1);
  const gui::Theme after = palette_theme(replaced);
  EXPECT_EQ(after.palette().primary, replaced.primary);
  EXPECT_EQ(after.palette().danger, replaced.danger);
  // The background still comes from surface, which was left as it was.
  EXPECT_EQ(after.palette().background, before.palette().background);
  EXPECT_EQ(after.name(), before.name());

  Palette renamed = base;
  // Changing app and dark changes only the name.
  renamed.app = AppId::TrinhChieu;
  renamed.dark = true;
  EXPECT_EQ(palette_theme(renamed).name(), "Nuvra TrinhChieu tối");
}
