// Pictures of every page through the real renderer at scales 1 and 1.5, each compared with its
// reference picture (reference_pictures.hpp says how to look at a difference and how to accept it).
#include <array>
#include <cmath>

#include "headless/snapshot.hpp"
#include "main/styles.hpp"
#include "widget/widgets.hpp"
#include "palette/palette.hpp"
#include "reference_pictures.hpp"
#include "views_support.hpp"

namespace nuvra_setup {
namespace {

using namespace views_test;
using pictures::expect_matches_reference;

// The same on every machine: the default folder, which no test installs into, a fixed free space
// for its drive and a fixed space needed (the real one counts this test program's size).
SetupApp picture_state(Lang lang, bool uninstall = false) {
  SetupApp app = wizard_state(lang, L"C:\\Program Files\\Nuvra Office", uninstall);
  app.fixed_free_space = std::uint64_t{118} << 30;
  app.fixed_space_needed = std::uint64_t{183} << 20;
  return app;
}

std::string scale_suffix(float scale) { return scale == 1 ? "@1" : "@1.5"; }

// The pictures the README shows.
bool in_readme(const std::string& name) {
  return name == "intro-vi@1" || name == "apps-en@1" || name == "installing-vi@1" || name == "installing-en@1";
}

struct Shot {
  std::string name;
  SetupApp app;
};

std::vector<Shot> every_page() {
  std::vector<Shot> shots;
  for (Lang lang : {Lang::Vi, Lang::En}) {
    const std::string suffix = lang == Lang::Vi ? "-vi" : "-en";
    SetupApp app = picture_state(lang);
    for (auto [step, name] : {std::pair{WizardStep::Intro, "intro"}, {WizardStep::Apps, "apps"},
                              {WizardStep::Lang, "lang"}, {WizardStep::Install, "install"}}) {
      app.step = step;
      shots.push_back({name + suffix, app});
    }
    SetupApp installing = app;
    installing.steps = install_steps(install_request(installing));
    installing.install_status = InstallStatus::Installing{2};
    shots.push_back({"installing" + suffix, installing});

    SetupApp failed = app;
    failed.install_status = InstallStatus::Failed{lang == Lang::Vi ? "Không ghi được tệp đăng ký: truy cập bị từ chối."
                                                                   : "Could not write the registry file: access denied."};
    shots.push_back({"failed" + suffix, failed});

    SetupApp done = app;
    done.step = WizardStep::Done;
    done.selected = {AppId::Pdf, AppId::VanBan, AppId::GhiChu};
    done.resolved_dir = current_install_dir(app);
    shots.push_back({"done" + suffix, done});

    SetupApp few = app;
    few.step = WizardStep::Apps;
    few.selected = {AppId::BangTinh};
    few.preset.reset();
    few.file_associations = false;
    few.shell_extension = false;
    shots.push_back({"apps-one" + suffix, few});

    SetupApp un = picture_state(lang, true);
    shots.push_back({"uninstall" + suffix, un});
    un.uninstall_status = UninstallStatus::Done{};
    shots.push_back({"uninstalled" + suffix, un});
  }
  return shots;
}

TEST(WizardPictures, EveryPageAtScaleOneAndOneAndAHalfLooksAsItsReference) {
  for (auto& shot : every_page()) {
    for (const float scale : {1.f, 1.5f}) {
      const auto settings = window_settings(shot.app, scale);
      const gui::Surface surface = gui::render(shot.app.view(), settings);
      EXPECT_EQ(surface.width, static_cast<int>(std::round(settings.size.width * scale)));
      const std::string name = shot.name + scale_suffix(scale);
      expect_matches_reference(surface, scale, name, in_readme(name));
    }
  }
}

// Long pages scrolled to their end, and the pointer over a card and over the close button.
TEST(WizardPictures, ScrolledPagesAndHoverLooks) {
  for (Lang lang : {Lang::Vi, Lang::En}) {
    const std::string suffix = lang == Lang::Vi ? "-vi" : "-en";
    for (auto [step, name] : {std::pair{WizardStep::Apps, "apps-end"}, {WizardStep::Install, "install-end"}}) {
      SetupApp app = picture_state(lang);
      app.step = step;
      for (const float scale : {1.f, 1.5f}) {
        const auto settings = window_settings(app, scale);
        Sim ui(app.view(), settings);
        ui.scroll({600, 300}, -60);  // to the end: 60 lines of 20 px
        ui.move_to({400, 300});
        gui::SoftwareRenderer renderer(fonts());
        const gui::Surface surface = gui::snapshot(ui.core().ui(), settings.theme, renderer);
        expect_matches_reference(surface, scale, name + suffix + scale_suffix(scale));
      }
    }
  }
  SetupApp app = picture_state(Lang::Vi);
  app.step = WizardStep::Apps;
  const auto settings = window_settings(app, 1.5f);
  Sim ui(app.view(), settings);
  gui::SoftwareRenderer renderer(fonts());
  ui.move_to({400, 200});  // over the first preset card
  expect_matches_reference(gui::snapshot(ui.core().ui(), settings.theme, renderer), 1.5f, "hover-card@1.5");
  ui.move_to({940, 20});  // over the close button
  const gui::Surface surface = gui::snapshot(ui.core().ui(), settings.theme, renderer);
  expect_matches_reference(surface, 1.5f, "hover-close@1.5");
  // The close button turns red under the pointer.
  const auto rgba = gui::to_rgba8(surface);
  const std::size_t at = (static_cast<std::size_t>(10 * 1.5f) * surface.width + static_cast<std::size_t>(950 * 1.5f)) * 4;
  EXPECT_NEAR(rgba[at], 0xC4, 2);
  EXPECT_NEAR(rgba[at + 1], 0x2B, 2);
  EXPECT_NEAR(rgba[at + 2], 0x1C, 2);
  // A keyboard user's focus: the ring around the second preset card.
  ui.move_to({0, 300});
  for (int i = 0; i < 4; ++i) ui.core().key(gui::Key::Tab);
  ui.core().key(gui::Key::Right);
  EXPECT_TRUE(gui::write_png(gui::snapshot(ui.core().ui(), settings.theme, renderer), "wizard-pictures/focus-card@1.5.png"));
}

// A keyboard user's focus on the footer's primary button (Continue) and secondary one (Back).
TEST(WizardPictures, FocusedPrimaryAndSecondaryButtonsLookAsTheirReferences) {
  const struct {
    WizardStep step;
    int back_tabs;  // Shift+Tab from nothing: Continue is the last tab stop, Back the one before
    std::string name;
  } shots[] = {{WizardStep::Intro, 1, "focus-primary"}, {WizardStep::Lang, 2, "focus-secondary"}};
  for (const auto& shot : shots) {
    SetupApp app = picture_state(Lang::En);
    app.step = shot.step;
    for (const float scale : {1.f, 1.5f}) {
      const auto settings = window_settings(app, scale);
      Sim ui(app.view(), settings);
      for (int i = 0; i < shot.back_tabs; ++i) ui.core().key(gui::Key::Tab, {.shift = true});
      gui::SoftwareRenderer renderer(fonts());
      expect_matches_reference(gui::snapshot(ui.core().ui(), settings.theme, renderer), scale,
                               shot.name + scale_suffix(scale));
    }
  }
}

// The ring against every button style's own colours, in the light and the dark palette: between
// the ring and the button lies a gap of what is behind, so the ring shows also around a button
// filled in the ring's colour.
TEST(WizardPictures, TheFocusRingStandsOutAroundEveryButtonStyle) {
  for (const bool dark : {false, true}) {
    const Palette p = dark ? nuvra_ui::palette(AppId::VanBan, true) : picture_state(Lang::En).palette;
    const std::pair<const char*, gui::ButtonStyleFn> styles[] = {
        {"accent", accent_button_style(p)},
        {"outlined", outlined_button_style(p, false)},
        {"outlined, chosen", outlined_button_style(p, true)},
        {"flat", flat_button_style(p, false)},
        {"flat, filled", flat_button_style(p, true)},
        {"sidebar step", selectable_card_style(p.text, p.glass_strong, p.glass_border, false, p.dark)},
    };
    for (const auto& [name, style] : styles) {
      for (const float scale : {1.f, 1.5f}) {
        SCOPED_TRACE(std::string(name) + (dark ? ", dark" : ", light") + (scale == 1 ? " @1" : " @1.5"));
        gui::Element<Message> view = gui::container<Message>(gui::button<Message>(gui::text("Tiếp tục"))
                                               .padding({9, 22, 9, 22})
                                               .style(style)
                                               .on_press(Message::Next{}))
                      .width(gui::Fill)
                      .height(gui::Fill)
                      .padding(20)
                      .style(boxed_text_style(p.text, p.glass_strong, p.glass_border, 0));
        gui::SimulatorSettings settings;
        settings.size = {240, 100};
        settings.scale = scale;
        settings.fonts = &fonts();
        settings.theme = nuvra_ui::palette_theme(p);
        Sim ui(std::move(view), settings);
        ui.core().key(gui::Key::Tab);
        const gui::Rect b = ui.focused()->bounds;
        gui::SoftwareRenderer renderer(fonts());
        const gui::Surface surface = gui::snapshot(ui.core().ui(), settings.theme, renderer);
        const auto rgba = gui::to_rgba8(surface);
        auto pixel = [&](float x) {
          const auto at = (static_cast<std::size_t>(b.center().y * scale) * surface.width +
                           static_cast<std::size_t>(x * scale)) * 4;
          return std::array<int, 3>{rgba[at], rgba[at + 1], rgba[at + 2]};
        };
        const auto ring = pixel(b.x - 3), gap = pixel(b.x - 1);
        int largest = 0;
        for (int c = 0; c < 3; ++c) largest = std::max(largest, std::abs(ring[c] - gap[c]));
        EXPECT_GE(largest, 60);
      }
    }
  }
}

}  // namespace
}  // namespace nuvra_setup
