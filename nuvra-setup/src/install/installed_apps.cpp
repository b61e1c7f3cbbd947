/*
 * Finds which app programs are present in a folder, and lists where the icon files lie in its
 * icons subfolder.
 */
#include "install/installed_apps.hpp"

#include "files/file_io.hpp"
#include "files/win_path.hpp"
#include "install/app_data.hpp"
#include "install/icon_files.hpp"
#include "install/suite_names.hpp"
#include "unicode/utf.hpp"

namespace nuvra_setup {

using namespace nuvra_core::files;

std::optional<AppId> next_installed_app(std::span<const AppId>& apps, const std::filesystem::path& folder) {
  while (!apps.empty()) {
    const AppId app = apps.front();
    // The front is dropped before the check, so the caller's span moves past each app given, and
    // the next call resumes after it.
    apps = apps.subspan(1);
    if (is_file(win_path::join(folder, unicode::to_wide(exe_name(app))))) return app;
  }
  return std::nullopt;
}

std::vector<std::filesystem::path> icon_paths(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> paths;
  const auto icons = win_path::join(folder, kIconsFolderName);
  for (const auto& icon : ICON_FILES) paths.push_back(win_path::join(icons, unicode::to_wide(icon.name)));
  return paths;
}

}  // namespace nuvra_setup
