#pragma once
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "texts/app_id.hpp"
#include "texts/lang.hpp"

// The links that an install creates.
namespace nuvra_setup {

using nuvra_core::AppId;
using nuvra_core::Lang;

struct ShortcutSpec {
  std::filesystem::path link;         // the .lnk file
  std::filesystem::path target;       // the program it starts
  std::filesystem::path icon;         // icon index is always 0
  std::string description;            // the link's comment
  std::filesystem::path working_dir;  // the install folder
  std::string args;                   // empty for the apps
  bool operator==(const ShortcutSpec&) const = default;
};

// An app's link at `link`: its program, icon and description in the install folder `dir`.
ShortcutSpec app_shortcut(const std::filesystem::path& dir, AppId app, Lang lang,
                          const std::filesystem::path& link);

// The link's file name for an app: its display title and ".lnk".
std::filesystem::path app_link_name(AppId app, Lang lang);

// Every link of one install, in the order in which they are created: per app its Start-menu link,
// then its desktop link when `desktop` is known and desktop links were asked for; last the
// uninstall link, in the Start menu only.
std::vector<ShortcutSpec> install_shortcuts(const std::filesystem::path& dir, std::span<const AppId> apps,
                                            Lang lang, bool desktop_shortcuts,
                                            const std::filesystem::path& start,
                                            const std::optional<std::filesystem::path>& desktop);

}  // namespace nuvra_setup
