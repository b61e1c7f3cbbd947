// Times a whole install of all five apps with the thumbnail handler in the real window, from the
// Install message to the first build of the Finish page, and the same request run step by step
// without a window, alternately, each into a fresh folder (uninstalled after each round). The
// ratio shows what the window's timer and redraws cost the install. Both go into the default
// folder, as a user's install would.
// Writes the registry, the Start menu and the user's settings: run it in a throw-away prefix,
//   NUVRA_FRESH_PREFIX=1 WINEDLLOVERRIDES=winemenubuilder.exe=d scripts/with-display scripts/wine-run
//     build/nuvra-setup/nuvra_window_bench.exe [rounds] [--cpu]
// --cpu draws with the software renderer, as `renderer = "Cpu"` in the settings does.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "files/win_path.hpp"
#include "fonts/fonts.hpp"
#include "install/app_data.hpp"
#include "install/install_dir.hpp"
#include "install/install_request.hpp"
#include "install/run_step.hpp"
#include "install/uninstall.hpp"
#include "main/program.hpp"
#include "unicode/utf.hpp"
#include "win32/run.hpp"

#include "figures.hpp"

namespace {

namespace fs = std::filesystem;
using namespace nuvra_setup;
using namespace nuvra_core::files;
using Clock = std::chrono::steady_clock;
using Task = gui::Task<Message>;


Task then(Task first, Task second) {
  std::vector<Task> both;
  both.push_back(std::move(first));
  both.push_back(std::move(second));
  return Task::batch(std::move(both));
}

struct WindowRound {
  std::optional<Clock::time_point> pressed;   // the Install message reached the update
  std::optional<Clock::time_point> finished;  // the Finish page was first built
  std::string failure;
};

// The real program's hooks, with the Install page filled in at boot and Install pressed two seconds
// after the window opens (a user passes three pages first, while the window's start-up work, such
// as making the Direct3D device, ends); the run ends a moment after the Finish page.
std::optional<double> install_in_window(const fs::path& dir, const gui::AppSettings& settings) {
  WindowRound round;
  auto app = setup_application();
  const auto boot = app.boot;
  const auto update = app.update;
  const auto view = app.view;
  app.boot = [&](LaunchFlags flags) {
    auto [state, task] = boot(std::move(flags));
    state.lang = Lang::Vi;
    state.selected.assign(nuvra_core::ALL_APPS.begin(), nuvra_core::ALL_APPS.end());
    state.preset = Preset::Everything;
    state.desktop_shortcuts = state.file_associations = state.shell_extension = true;
    state.path_text = win_path::display(dir);  // the default folder, as a user would leave it
    state.step = WizardStep::Install;
    auto press = Task::perform([] {
      Sleep(2000);
      return Message{Message::Install{}};
    });
    return std::pair{std::move(state), then(std::move(task), std::move(press))};
  };
  bool closing = false;
  app.update = [&](SetupApp& state, Message message) -> Task {
    // Anything that arrives once the Finish page was built ends the run; a message sent a moment
    // after the page first comes makes sure something does.
    if (closing && round.finished) return Task::exit();
    if (message.get_if<Message::Install>() && !round.pressed) round.pressed = Clock::now();
    auto next = update(state, std::move(message));
    if (state.install_status.failed()) {
      round.failure = "the install failed";
      return Task::exit();
    }
    if (state.step != WizardStep::Done || closing) return next;
    closing = true;
    return then(std::move(next), Task::perform([] {
      Sleep(300);
      return Message{Message::Back{}};
    }));
  };
  app.view = [&](const SetupApp& state) {
    if (state.step == WizardStep::Done && round.pressed && !round.finished) round.finished = Clock::now();
    return view(state);
  };
  LaunchFlags flags;
  flags.dir = dir;
  gui::WindowDesc desc = window_description(flags);
  const auto error = gui::win32::run(app, std::move(flags), settings, std::move(desc));
  if (error) {
    std::printf("the window did not run: %s\n", error->describe().c_str());
    return std::nullopt;
  }
  if (!round.failure.empty() || !round.pressed || !round.finished) {
    std::printf("window round: %s\n", round.failure.empty() ? "the Finish page never came" : round.failure.c_str());
    return std::nullopt;
  }
  return ms_between(*round.pressed, *round.finished);
}

std::optional<double> install_by_steps(const InstallRequest& request) {
  const auto t0 = Clock::now();
  for (const auto& step : install_steps(request)) {
    const auto result = run_step(request, step);
    if (!result.ok()) {
      std::printf("%s failed: %s\n", step.debug_text().c_str(), result.error->c_str());
      return std::nullopt;
    }
  }
  return ms_since(t0);
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 3;
  bool cpu = false;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--cpu") {
      cpu = true;
    } else {
      rounds = std::max(1, std::atoi(argv[i]));
    }
  }
  gui::FontBook fonts;
  if (!nuvra_ui::register_fonts(fonts)) {
    std::printf("the fonts were refused\n");
    return 1;
  }
  gui::AppSettings settings = app_settings(fonts);
  if (cpu) settings.renderer = gui::RendererChoice::Cpu;
  // Both installs go where a user's would, the default folder, which the uninstall removes again.
  const fs::path dir = default_install_dir();
  std::vector<double> window_ms, steps_ms;
  for (int round = 0; round < rounds; ++round) {
    const fs::path& window_dir = dir;
    const auto w = install_in_window(window_dir, settings);
    if (!w) return 1;
    window_ms.push_back(*w);
    uninstall_task(unicode::to_utf8(window_dir.native()), Lang::Vi);

    InstallRequest request{std::vector<AppId>(nuvra_core::ALL_APPS.begin(), nuvra_core::ALL_APPS.end()),
                           dir,
                           Lang::Vi,
                           true,
                           true,
                           true};
    const auto s = install_by_steps(request);
    if (!s) return 1;
    steps_ms.push_back(*s);
    uninstall_task(unicode::to_utf8(request.dir.native()), Lang::Vi);
    std::printf("round %d: window %.1f ms, steps alone %.1f ms\n", round + 1, *w, *s);
  }
  const double w = median(window_ms), s = median(steps_ms);
  std::printf("\nInstall pressed to the Finish page, in the window: %.1f ms (median of %d)\n", w, rounds);
  std::printf("the same install step by step without a window:    %.1f ms\n", s);
  std::printf("window / steps alone: %.3f (target at most 1.05: %s)\n", w / s, w <= 1.05 * s ? "met" : "missed");
  return 0;
}
