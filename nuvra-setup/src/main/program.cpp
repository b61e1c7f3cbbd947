/*
 * Runs the setup program from process start to window close. setup_main starts logging, parses the
 * command line and may hand an uninstall to a relaunched copy. Otherwise it builds the window
 * description, fonts and toolkit settings, reads the user's saved settings once and runs the
 * window with the SetupApp hooks from setup_application. The saved language reaches boot through
 * the launch flags, and the saved renderer goes into the toolkit settings. finish_run turns the
 * run's outcome into the exit status.
 */
#include "main/program.hpp"

#include <windows.h>

#include <string_view>

#include "base/debug_log.hpp"
#include "base/embedded.hpp"
#include "files/win_path.hpp"
#include "fonts/fonts.hpp"
#include "install/install_dir.hpp"
#include "install/launch.hpp"
#include "log/log.hpp"
#include "render/resources.hpp"
#include "main/window_size.hpp"
#include "settings/settings.hpp"
#include "win32/run.hpp"

namespace gui {
// Embedded in the program: the window icon under "icon" (the faces are nuvra_fonts').
std::span<const EmbeddedFile> setup_window_icon();
}  // namespace gui

namespace nuvra_setup {

using namespace nuvra_core::files;

// Only the first embedded file is used. An empty list or bytes that do not decode give no icon,
// and the window still opens.
std::optional<gui::IconPixels> window_icon() {
  const auto files = gui::setup_window_icon();
  if (files.empty()) return std::nullopt;
  const auto& png = files.front().bytes;
  const auto image = gui::ImageHandle::from_encoded(png.data(), png.size());
  if (!image.valid()) return std::nullopt;
  return gui::IconPixels{image.width(), image.height(), image.rgba()};
}

gui::WindowDesc window_description(const LaunchFlags& flags) {
  gui::WindowDesc desc;
  desc.size = window_size(flags.uninstall);
  desc.icon = window_icon();
  return desc;
}

gui::AppSettings app_settings(const gui::FontBook& book) {
  gui::AppSettings settings;
  settings.fonts = &book;
  settings.default_text = gui::TextStyle{};  // Be Vietnam Pro Regular, 16 px
  return settings;
}

gui::Application<SetupApp, Message, LaunchFlags> setup_application() {
  gui::Application<SetupApp, Message, LaunchFlags> app;
  // Each hook is a capture-free lambda that forwards to the SetupApp member of the same name. The
  // toolkit holds the state and calls in.
  app.boot = [](LaunchFlags flags) { return SetupApp::boot(std::move(flags)); };
  app.update = [](SetupApp& state, Message message) { return state.update(std::move(message)); };
  app.view = [](const SetupApp& state) { return state.view(); };
  app.title = [](const SetupApp& state) { return state.title(); };
  app.theme = [](const SetupApp& state) { return state.theme(); };
  app.subscription = [](const SetupApp& state) { return state.subscription(); };
  app.close_veto = [](const SetupApp& state) { return state.close_veto(); };
  app.activated = [](const SetupApp& state) { return state.activated(); };
  return app;
}

std::string run_failure_line(const gui::RunError& error) { return "Error: " + error.describe() + "\n"; }

int finish_run(const std::optional<gui::RunError>& error) {
  // No error means exit status 0. Any error means 1, whether or not its line could be written.
  if (!error) return 0;
  const std::string line = run_failure_line(*error);
  // A GUI program has no console: the line is seen only where standard error is redirected.
  const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  // The write is skipped when there is no usable handle. Its result is not checked, since the exit
  // status already reports the failure.
  if (err != nullptr && err != INVALID_HANDLE_VALUE) {
    DWORD written = 0;
    WriteFile(err, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  }
  return 1;
}

int setup_main() {
  nuvra_core::log::setup_from_env();
  gui::set_debug_log([](std::string_view target, std::string_view text) {
    nuvra_core::log::write(target, nuvra_core::log::Level::Debug, text);
  });

  const auto args = process_arguments();
  ParsedLaunch launch = parse_launch_args(args, own_program_folder(), [] { return default_install_dir(); });
  // Only an uninstall whose folder did not come from the command line relaunches. If
  // relaunch_uninstaller_copy returns true, this process exits 0. If it returns false, the
  // uninstall goes on in this process.
  if (launch.flags.uninstall && !launch.dir_from_command_line &&
      relaunch_uninstaller_copy(win_path::display(launch.flags.dir))) {
    return 0;
  }

  // This comes after parsing because the window size depends on flags.uninstall.
  gui::WindowDesc desc = window_description(launch.flags);
  gui::FontBook fonts;
  // Cannot fail with the faces this build embedded; a refused one would only cost its text's looks.
  if (!nuvra_ui::register_fonts(fonts))
    nuvra_core::log::error(nuvra_core::log::kSetupTarget, "an embedded font face was refused");
  gui::AppSettings settings = app_settings(fonts);
  // Read once: the renderer is chosen here, the language goes to boot.
  const nuvra_core::Settings user = nuvra_core::Settings::load();
  // Only a saved Cpu choice changes the renderer. Any other value keeps the toolkit's default in
  // settings.
  if (user.renderer == nuvra_core::RendererChoice::Cpu) settings.renderer = gui::RendererChoice::Cpu;
  // This must be set before the flags are moved into run, which hands them to boot.
  launch.flags.settings_lang = user.lang;
  return finish_run(gui::win32::run(setup_application(), std::move(launch.flags), settings, std::move(desc)));
}

}  // namespace nuvra_setup
