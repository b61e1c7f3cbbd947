// Measures one view rebuild of each wizard page as the 100 ms timer causes it while installing:
// building the widget tree from the state, laying it out and recording what it draws; then the
// same with the frame rendered at scale 1.5.
//   nuvra_view_bench [runs]   (default 50; best and median in milliseconds)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "headless/snapshot.hpp"
#include "main/state.hpp"
#include "main/view.hpp"
#include "testing/test_fonts.hpp"

namespace {

using Clock = std::chrono::steady_clock;

struct Stats {
  double best, median;
};

template <class F>
Stats measure(int runs, F&& f) {
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    const auto t0 = Clock::now();
    f();
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  std::sort(ms.begin(), ms.end());
  return {ms.front(), ms[ms.size() / 2]};
}

}  // namespace

int main(int argc, char** argv) {
  using namespace nuvra_setup;
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
  static gui::FontBook fonts;
  if (!gui::add_test_fonts(fonts)) {
    std::fprintf(stderr, "fonts missing\n");
    return 1;
  }
  SetupApp base = SetupApp::boot(LaunchFlags{}).first;
  base.path_text = std::filesystem::temp_directory_path().string();

  struct Page {
    const char* name;
    SetupApp app;
  };
  std::vector<Page> pages;
  for (auto [step, name] : {std::pair{WizardStep::Intro, "intro"}, {WizardStep::Apps, "apps"},
                            {WizardStep::Lang, "lang"}, {WizardStep::Install, "install"},
                            {WizardStep::Done, "done"}}) {
    SetupApp app = base;
    app.step = step;
    pages.push_back({name, app});
  }
  SetupApp installing = base;
  installing.step = WizardStep::Install;
  installing.resolved_dir = current_install_dir(installing);
  installing.steps = install_steps(install_request(installing));
  installing.install_status = InstallStatus::Installing{3};
  pages.push_back({"installing", installing});

  std::printf("%-11s %22s %22s\n", "page", "rebuild+layout+record", "+ render at 1.5");
  for (const Page& page : pages) {
    gui::SimulatorSettings s;
    s.size = {960, 640};
    s.scale = 1.5f;
    s.fonts = &fonts;
    s.theme = page.app.theme();
    s.default_text.size = 16;
    gui::Simulator<Message> ui(page.app.view(), s);
    const Stats build = measure(runs, [&] {
      ui.rebuild(page.app.view());
      (void)ui.core().display_list();
    });
    gui::Renderer renderer(fonts);
    const Stats frame = measure(runs, [&] {
      ui.rebuild(page.app.view());
      (void)gui::snapshot(ui.core().ui(), s.theme, renderer);
    });
    std::printf("%-11s %9.2f / %7.2f ms  %9.2f / %7.2f ms\n", page.name, build.best, build.median, frame.best,
                frame.median);
  }
  return 0;
}
