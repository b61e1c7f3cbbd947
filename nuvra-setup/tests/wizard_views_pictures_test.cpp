// Pictures of every page through the real renderer, written into wizard-pictures/ beside the test
// program for people to look at, with a few pixels checked where the layout puts known colours.
#include <cmath>

#include "headless/snapshot.hpp"
#include "views_support.hpp"

namespace nuvra_setup {
namespace {

using namespace views_test;

struct Shot {
  std::string name;
  SetupApp app;
};

std::vector<Shot> every_page(const std::filesystem::path& folder) {
  std::vector<Shot> shots;
  for (Lang lang : {Lang::Vi, Lang::En}) {
    const std::string suffix = lang == Lang::Vi ? "-vi" : "-en";
    SetupApp app = wizard_state(lang, folder);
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
    done.resolved_dir = folder;
    shots.push_back({"done" + suffix, done});

    SetupApp few = app;
    few.step = WizardStep::Apps;
    few.selected = {AppId::BangTinh};
    few.preset.reset();
    few.file_associations = false;
    few.shell_extension = false;
    shots.push_back({"apps-one" + suffix, few});

    SetupApp un = wizard_state(lang, folder, true);
    shots.push_back({"uninstall" + suffix, un});
    un.uninstall_status = UninstallStatus::Done{};
    shots.push_back({"uninstalled" + suffix, un});
  }
  return shots;
}

TEST(WizardPictures, EveryPageIsDrawnAtScaleOneAndOneAndAHalf) {
  TempDir dir;
  std::filesystem::create_directories("wizard-pictures");
  for (auto& shot : every_page(dir.path())) {
    for (const float scale : {1.f, 1.5f}) {
      const auto settings = window_settings(shot.app, scale);
      const gui::Surface surface = gui::render(shot.app.view(), settings);
      EXPECT_EQ(surface.width, static_cast<int>(std::round(settings.size.width * scale)));
      const std::string path = "wizard-pictures/" + shot.name + (scale == 1 ? "@1.png" : "@1.5.png");
      EXPECT_TRUE(gui::write_png(surface, path)) << path;
    }
  }
}

// Long pages scrolled to their end, and the pointer over a card and over the close button.
TEST(WizardPictures, ScrolledPagesAndHoverLooks) {
  TempDir dir;
  std::filesystem::create_directories("wizard-pictures");
  for (Lang lang : {Lang::Vi, Lang::En}) {
    const std::string suffix = lang == Lang::Vi ? "-vi" : "-en";
    for (auto [step, name] : {std::pair{WizardStep::Apps, "apps-end"}, {WizardStep::Install, "install-end"}}) {
      SetupApp app = wizard_state(lang, dir.path());
      app.step = step;
      for (const float scale : {1.f, 1.5f}) {
        const auto settings = window_settings(app, scale);
        Sim ui(app.view(), settings);
        ui.scroll({600, 300}, -60);  // to the end: 60 lines of 20 px
        ui.move_to({400, 300});
        gui::Renderer renderer(fonts());
        const gui::Surface surface = gui::snapshot(ui.core().ui(), settings.theme, renderer);
        const std::string path = std::string("wizard-pictures/") + name + suffix + (scale == 1 ? "@1.png" : "@1.5.png");
        EXPECT_TRUE(gui::write_png(surface, path)) << path;
      }
    }
  }
  SetupApp app = wizard_state(Lang::Vi, dir.path());
  app.step = WizardStep::Apps;
  const auto settings = window_settings(app, 1.5f);
  Sim ui(app.view(), settings);
  gui::Renderer renderer(fonts());
  ui.move_to({400, 200});  // over the first preset card
  EXPECT_TRUE(gui::write_png(gui::snapshot(ui.core().ui(), settings.theme, renderer), "wizard-pictures/hover-card@1.5.png"));
  ui.move_to({940, 20});  // over the close button
  const gui::Surface surface = gui::snapshot(ui.core().ui(), settings.theme, renderer);
  EXPECT_TRUE(gui::write_png(surface, "wizard-pictures/hover-close@1.5.png"));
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
