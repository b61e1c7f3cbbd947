#pragma once
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "texts/app_id.hpp"

namespace nuvra_setup {

using nuvra_core::AppId;

// Takes apps from the front of `apps` until one whose program is a file in `folder`, and gives it;
// none when `apps` runs out. Called until none, over ALL_APPS, it gives the apps present there.
std::optional<AppId> next_installed_app(std::span<const AppId>& apps, const std::filesystem::path& folder);

// The eleven icon files in `folder`'s icons subfolder, in icon table order.
std::vector<std::filesystem::path> icon_paths(const std::filesystem::path& folder);

}  // namespace nuvra_setup
