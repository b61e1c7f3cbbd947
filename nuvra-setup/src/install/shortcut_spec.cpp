/*
 * Builds the ShortcutSpec list for an install from the install folder, the chosen apps and the
 * language. Each app's link file is named after its display title. app_shortcut points the link at
 * the app's program in the folder and at its icon in the icons subfolder, with the folder as the
 * working directory. install_shortcuts puts the uninstall link last.
 */
#include "install/shortcut_spec.hpp"

#include "install/app_data.hpp"
#include "install/suite_names.hpp"
#include "texts/texts.hpp"
#include "unicode/utf.hpp"

namespace nuvra_setup {

namespace {

std::filesystem::path wide(std::string_view utf8) { return std::filesystem::path(unicode::to_wide(utf8)); }

}  // namespace

std::filesystem::path app_link_name(AppId app, Lang lang) {
  // The title is UTF-8, and wide converts it so that non-ASCII titles stay intact in the path.
  return wide(nuvra_core::app_title(app, lang) + ".lnk");
}

ShortcutSpec app_shortcut(const std::filesystem::path& dir, AppId app, Lang lang,
                          const std::filesystem::path& link) {
  return ShortcutSpec{
      .link = link,
      .target = dir / wide(exe_name(app)),
      .icon = dir / kIconsFolderName / wide(icon_file(app)),
      .description = std::string(description(app, lang)),
      .working_dir = dir,
      .args = {},
  };
}

std::vector<ShortcutSpec> install_shortcuts(const std::filesystem::path& dir, std::span<const AppId> apps,
                                            Lang lang, bool desktop_shortcuts,
                                            const std::filesystem::path& start,
                                            const std::optional<std::filesystem::path>& desktop) {
  std::vector<ShortcutSpec> links;
  for (const AppId app : apps) {
    const auto name = app_link_name(app, lang);
    links.push_back(app_shortcut(dir, app, lang, start / name));
    // The desktop link reuses the Start-menu file name, so both folders hold links with the same
    // name.
    if (desktop && desktop_shortcuts) links.push_back(app_shortcut(dir, app, lang, *desktop / name));
  }
  // The uninstall link starts the uninstaller with --uninstall and uses the suite icon; its name
  // and description follow the language.
  links.push_back(ShortcutSpec{
      .link = start / wide(pick(lang, "Gỡ cài đặt Nuvra Office.lnk", "Uninstall Nuvra Office.lnk")),
      .target = dir / kUninstallerName,
      .icon = dir / kIconsFolderName / wide(kSuiteIconFile),
      .description = pick(lang, "Gỡ Nuvra Office khỏi máy", "Remove Nuvra Office"),
      .working_dir = dir,
      .args = "--uninstall",
  });
  return links;
}

}  // namespace nuvra_setup
