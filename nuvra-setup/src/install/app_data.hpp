#pragma once
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "install/reg_string.hpp"
#include "texts/app_id.hpp"
#include "texts/lang.hpp"

// The names under which each app is installed and registered.
namespace nuvra_setup {

using nuvra_core::AppId;
using nuvra_core::Lang;

// Program file stem ("nuvra-vanban") and program file name ("nuvra-vanban.exe").
std::string_view stem(AppId app);
std::string_view exe_name(AppId app);

// Icon file names inside the install folder's icons subfolder.
std::string_view icon_file(AppId app);
std::string_view file_icon(AppId app);

// Document extensions without the dot, in registration order.
std::span<const std::string_view> extensions(AppId app);

std::string_view prog_id(AppId app);

// The name Windows shows for a document of the app's ProgID.
std::string_view type_name(AppId app, Lang lang);

// The shortcut comment and the one-line summary on the Choose apps page.
std::string_view description(AppId app, Lang lang);

// The variant name ("VanBan"), for log texts.
std::string_view debug_text(AppId app);

// Each keeps the order of the apps it is given.
std::vector<std::string> app_display_names(std::span<const AppId> apps, Lang lang);
std::vector<std::string> app_exe_names(std::span<const AppId> apps);
std::vector<std::filesystem::path> app_exe_paths(std::span<const AppId> apps,
                                                 const std::filesystem::path& folder);

// The SupportedTypes values of one app: ".ext" with an empty string each.
std::vector<RegValue> reg_supported_types(std::span<const std::string_view> exts);

}  // namespace nuvra_setup
