// Every wizard page and the uninstall window drawn by both renderers: the Direct3D frame, read
// back through a staging texture, must agree with the software frame within the tolerance of
// testing/frame_diff.hpp (mean channel difference at most 1/255, at most 2 away from edges).
// Skipped, saying why, where no Direct3D 11 device can be made (a failure under CI).
#include "views_support.hpp"

#include <cmath>
#include <cstdio>

#include "capability.hpp"
#include "gpu/gpu_renderer.hpp"
#include "headless/snapshot.hpp"
#include "testing/frame_diff.hpp"

namespace nuvra_setup {
namespace {

using namespace views_test;

struct Page {
  std::string name;
  SetupApp app;
};

// Builds nine named pages for each of the two languages, eighteen in all: the five wizard steps,
// then the installing, failed, uninstall and uninstalled states.
std::vector<Page> pages(const std::filesystem::path& folder) {
  std::vector<Page> out;
  for (Lang lang : {Lang::Vi, Lang::En}) {
    const std::string suffix = lang == Lang::Vi ? "-vi" : "-en";
    SetupApp app = wizard_state(lang, folder);
    for (auto [step, name] : {std::pair{WizardStep::Intro, "intro"}, {WizardStep::Apps, "apps"},
                              {WizardStep::Lang, "lang"}, {WizardStep::Install, "install"},
                              {WizardStep::Done, "done"}}) {
      // The same app is reused with only its step changed; push_back stores a copy of app, so each
      // entry keeps the step it was given.
      app.step = step;
      out.push_back({name + suffix, app});
    }
    // From here app stays on the Install step, and the installing copy gets a real step list for
    // Installing{2} to point into.
    app.step = WizardStep::Install;
    SetupApp installing = app;
    installing.steps = install_steps(install_request(installing));
    installing.install_status = InstallStatus::Installing{2};
    out.push_back({"installing" + suffix, installing});
    SetupApp failed = app;
    failed.install_status = InstallStatus::Failed{"access denied"};
    out.push_back({"failed" + suffix, failed});
    SetupApp un = wizard_state(lang, folder, true);
    out.push_back({"uninstall" + suffix, un});
    un.uninstall_status = UninstallStatus::Done{};
    out.push_back({"uninstalled" + suffix, un});
  }
  return out;
}

TEST(WizardGpuPictures, EveryPageAgreesWithTheSoftwareRenderer) {
  auto made = gui::gpu::GpuRenderer::create(fonts());
  REQUIRE_CAPABILITY(made, "no Direct3D 11 device here: " << made.error());
  gui::gpu::GpuRenderer& gpu = *made.value();
  TempDir dir;
  // Setting NUVRA_GPU_PNG to any value writes both frames of every page and scale to
  // wizard-gpu-pictures as PNG files.
  const bool keep = std::getenv("NUVRA_GPU_PNG") != nullptr;
  if (keep) std::filesystem::create_directories("wizard-gpu-pictures");
  for (auto& page : pages(dir.path())) {
    // Both renderers get the same display list, size, scale and background, so a difference
    // between the frames comes only from how they draw.
    for (const float scale : {1.f, 1.5f}) {
      const auto settings = window_settings(page.app, scale);
      Sim ui(page.app.view(), settings);
      ui.move_to({400, 300});  // hover looks too
      const gui::UserInterface& core = ui.core().ui();
      // The device size is cut to whole pixels by the int casts below, and both surfaces use that
      // size.
      const gui::Size size = gui::device_size(core.size(), scale);
      const int w = static_cast<int>(size.width), h = static_cast<int>(size.height);
      const gui::DisplayList list = core.paint(settings.theme);
      gui::SoftwareRenderer software(fonts());
      gui::Surface want(w, h);
      software.clear(want, settings.theme.palette().background);
      software.render(list, want, scale);
      std::string error;
      gui::Surface got;
      ASSERT_TRUE(gpu.render(list, w, h, scale, settings.theme.palette().background, error)) << error;
      ASSERT_TRUE(gpu.read_back(got, error)) << error;
      const auto d = gui::gpu::diff_frames(want, got);
      const std::string at = page.name + (scale == 1 ? "@1" : "@1.5");
      // Frames of different sizes end the test at once, so mean and flat_max are only checked
      // between frames of equal size.
      ASSERT_TRUE(d.same_size) << at;
      // Printed for every page, so a passing run still shows how close each pair came.
      std::printf("%s: %s\n", at.c_str(), d.describe().c_str());
      EXPECT_LE(d.mean, 1.0) << at << ": " << d.describe();
      EXPECT_LE(d.flat_max, 2) << at << ": " << d.describe();
      if (keep) {
        gui::write_png(want, "wizard-gpu-pictures/" + at + "-cpu.png");
        gui::write_png(got, "wizard-gpu-pictures/" + at + "-gpu.png");
      }
    }
  }
}

}  // namespace
}  // namespace nuvra_setup
