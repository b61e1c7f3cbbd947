// Pictures of every page through the real renderer at scales 1 and 1.5, each compared with its
// reference picture (reference_pictures.hpp says how to look at a difference and how to accept it).
#include <cmath>

#include "headless/snapshot.hpp"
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

}  // namespace
}  // namespace nuvra_setup
