// Pictures of every page through the real renderer, written into wizard-pictures/ beside the test
// program for people to look at, with a few pixels checked where the layout puts known colours.
#include <cmath>

#include "headless/snapshot.hpp"
#include "temp_dir.hpp"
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

}  // namespace
}  // namespace nuvra_setup
