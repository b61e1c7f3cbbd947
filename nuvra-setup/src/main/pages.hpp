#pragma once
// The setup window's bodies: the five-page wizard and the uninstall page. Each is a pure
// function of the state; every user action becomes a Message for the update.
#include <cstdint>
#include <optional>

#include "install/install_request.hpp"
#include "main/blocks.hpp"

namespace nuvra_setup {

// The wizard: sidebar, caption, the current page in its card, the footer and the map watermark.
El view_wizard(const SetupApp& app);

El intro_page(const SetupApp& app);
El apps_page(const SetupApp& app);
El lang_page(const SetupApp& app);
El done_page(const SetupApp& app);

// What an install would do with the state of this moment, asked of the file system afresh.
struct InstallCheck {
  InstallRequest request;
  std::uint64_t needed = 0;  // space_needed of the request
  StepResult result;  // validate_install_dir of the request's folder
  // The free space of the folder's drive, asked once for the check and the space line; none when
  // it cannot be read or the path failed before the space was asked for.
  std::optional<std::uint64_t> free;
};
InstallCheck install_check(const SetupApp& app);

// The Install page's body; the wizard passes the check it made for the footer.
El view_install_page(const SetupApp& app);
El view_install_page(const SetupApp& app, const InstallCheck& check);

// The uninstall window's card: confirmation, then the removed page.
El uninstall_page(const SetupApp& app);

// An app's own drawing from the state, `size` x `size`.
gui::Svg app_icon(const SetupApp& app, AppId id, float size);

// The registry icon `name` tinted `color`, centred in a `box` x `box` container of `style`.
El icon_in_box(std::string_view name, float icon_size, gui::Color color, float box, gui::ContainerStyleFn style);

}  // namespace nuvra_setup
