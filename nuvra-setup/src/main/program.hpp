#pragma once
// The setup program from its entry to the end of the window run.
#include <optional>
#include <string>

#include "main/launch_flags.hpp"
#include "main/message.hpp"
#include "main/state.hpp"
#include "render/font.hpp"
#include "runtime/application.hpp"
#include "runtime/run_error.hpp"
#include "runtime/window_desc.hpp"

namespace nuvra_setup {

// The window icon decoded from the embedded PNG; none when it cannot be decoded.
std::optional<gui::IconPixels> window_icon();

// 960 x 640, or 560 x 340 for the uninstall, with the icon.
gui::WindowDesc window_description(const LaunchFlags& flags);

// The default text: Be Vietnam Pro Regular at 16 px.
gui::AppSettings app_settings(const gui::FontBook& book);

// The program's hooks.
gui::Application<SetupApp, Message, LaunchFlags> setup_application();

// "Error: " and the failure's description, one line.
std::string run_failure_line(const gui::RunError& error);

// The exit status for the run's outcome; a failure's line goes to standard error.
int finish_run(const std::optional<gui::RunError>& error);

// The whole program: logging, the command line, the uninstall hand-over, the window run.
int setup_main();

}  // namespace nuvra_setup
