#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "install/install_request.hpp"
#include "main/launch_flags.hpp"
#include "main/message.hpp"
#include "main/wizard_types.hpp"
#include "palette/palette.hpp"
#include "render/resources.hpp"
#include "runtime/subscription.hpp"
#include "runtime/task.hpp"
#include "widget/element.hpp"
#include "widget/theme.hpp"

namespace nuvra_setup {

using nuvra_core::Lang;
using nuvra_ui::Palette;

// The setup program's one state record. Built by boot, changed only by update, read by the views.
struct SetupApp {
  gui::ImageHandle background;                    // 192 x 128, drawn stretched under every page
  std::array<std::uint32_t, 2> background_size{192, 128};
  gui::Theme current_theme;                       // what the theme hook returns; shared, never rebuilt
  std::filesystem::path dir;                      // the folder the uninstall removes
  std::vector<AppId> selected;                    // chosen apps, no repeats, any order
  std::string path_text;                          // contents of the install-folder input
  std::vector<InstallStep> steps;                 // of the running or last install
  // The space the running install needed when Install was pressed: the page keeps showing it
  // while the files it counts land in the folder.
  std::optional<std::uint64_t> install_need;
  std::array<std::pair<AppId, gui::SvgHandle>, 5> app_icons;  // catalogue order
  std::optional<std::filesystem::path> resolved_dir;      // fixed by the last Install
  std::optional<std::filesystem::path> existing_install;  // found at start; none when uninstalling
  UninstallStatus uninstall_status;
  InstallStatus install_status;
  gui::SvgHandle map_svg;
  Palette palette;
  bool uninstall_mode = false;
  Lang lang = Lang::Vi;
  bool desktop_shortcuts = true;
  bool file_associations = true;
  bool shell_extension = true;  // only while file_associations
  bool browsing = false;        // the folder picker is open
  bool dragging = false;        // a press on the title bar waits for the first move
  WizardStep step = WizardStep::Intro;
  std::optional<Preset> preset = Preset::Everything;  // none: a custom selection
  std::optional<AppId> open_after;                    // what the Finish page offers to open
  bool lang_not_saved = false;  // the last install could not put the language in the user's own settings
  // Set only for pictures that must look the same on every machine: the free space the Install
  // page shows and checks instead of asking the drive, and the space needed instead of counting it
  // (which includes this program's own size).
  std::optional<std::uint64_t> fixed_free_space;
  std::optional<std::uint64_t> fixed_space_needed;

  // The toolkit's hooks.
  static std::pair<SetupApp, gui::Task<Message>> boot(LaunchFlags flags);
  gui::Task<Message> update(Message message);
  gui::Element<Message> view() const;  // defined with the pages
  std::string title() const;
  gui::Theme theme() const;
  gui::Subscription<Message> subscription() const;
  // Why the window must not close now (the text Windows shows when it waits to end the session),
  // or none. The program's own close controls follow the same rule.
  std::optional<std::string> close_veto() const;
  // The message for the window becoming active again: on the Install page, unless it installs.
  std::optional<Message> activated() const;
};

// The app is among the chosen ones.
bool is_selected(const SetupApp& app, AppId id);

// The selection in catalogue order, whatever order it was chosen in.
std::vector<AppId> selected_apps(const SetupApp& app);

// The install folder: the one fixed by the last Install, else the typed text trimmed of white
// space and surrounding quotes and normalised; the empty path when nothing is left.
std::filesystem::path current_install_dir(const SetupApp& app);

// The folder offered until the user types one: the installation found at start, else the default.
std::filesystem::path offered_install_dir(const SetupApp& app);

// The request for the state of this moment.
InstallRequest install_request(const SetupApp& app);

// The first app of `apps` that `selection` holds.
std::optional<AppId> first_selected_app(std::span<const AppId> apps, std::span<const AppId> selection);

// The window's background: the backdrop lightened toward the top left, 192 x 128 RGBA bytes.
std::vector<std::uint8_t> make_background(gui::Color backdrop);

}  // namespace nuvra_setup
