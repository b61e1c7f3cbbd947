#pragma once
#include <filesystem>
#include <optional>

#include "settings/settings.hpp"

// The load chain and the user-file save over places given by the caller; Settings::load and
// Settings::save pass the real ones, tests their own folders.
namespace nuvra_core::settings_detail {

Settings load_chain(const std::optional<std::filesystem::path>& user_dir,
                    const std::optional<std::filesystem::path>& default_file);

SaveResult save_user(const Settings& settings, const std::optional<std::filesystem::path>& user_dir);

}  // namespace nuvra_core::settings_detail
