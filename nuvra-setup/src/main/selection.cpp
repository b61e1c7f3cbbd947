/*
 * Reads the selection and install-folder fields of SetupApp and turns them into an InstallRequest.
 * Every function here only reads the state, so views and update can call them in any order.
 */
#include <algorithm>

#include "install/install_dir.hpp"
#include "main/state.hpp"
#include "texts/text_trim.hpp"

namespace nuvra_setup {

bool is_selected(const SetupApp& app, AppId id) {
  return std::find(app.selected.begin(), app.selected.end(), id) != app.selected.end();
}

// Walks ALL_APPS rather than selected, so the result follows catalogue order. For example,
// choosing the third app and then the first gives first, third.
std::vector<AppId> selected_apps(const SetupApp& app) {
  std::vector<AppId> apps;
  for (AppId id : nuvra_core::ALL_APPS) {
    if (is_selected(app, id)) apps.push_back(id);
  }
  return apps;
}

std::filesystem::path current_install_dir(const SetupApp& app) {
  // Once an Install has fixed resolved_dir, later edits to path_text no longer change the folder.
  if (app.resolved_dir) return *app.resolved_dir;
  const std::string_view folder = nuvra_core::trim_quotes(nuvra_core::trim_white_space(app.path_text));
  // Text that is only white space or quotes gives the empty path.
  if (folder.empty()) return {};
  return normalize_install_dir(folder);
}

std::filesystem::path offered_install_dir(const SetupApp& app) {
  return app.existing_install ? *app.existing_install : default_install_dir();
}

InstallRequest install_request(const SetupApp& app) {
  InstallRequest request;
  request.apps = selected_apps(app);
  request.dir = current_install_dir(app);
  request.lang = app.lang;
  request.desktop_shortcuts = app.desktop_shortcuts;
  request.file_associations = app.file_associations;
  request.shell_extension = app.shell_extension;
  return request;
}

// The order comes from apps, not from selection. If the two share nothing, the result is none.
std::optional<AppId> first_selected_app(std::span<const AppId> apps, std::span<const AppId> selection) {
  for (AppId id : apps) {
    if (std::find(selection.begin(), selection.end(), id) != selection.end()) return id;
  }
  return std::nullopt;
}

}  // namespace nuvra_setup
