#pragma once
#include <filesystem>
#include <optional>

#include "texts/app_id.hpp"

namespace nuvra_setup {

using nuvra_core::AppId;

// What the command line says, read once by main and handed to boot.
struct LaunchFlags {
  std::filesystem::path dir;      // the folder an uninstall removes
  bool uninstall = false;         // --uninstall
  bool update = false;            // --cap-nhat; never together with uninstall
  std::optional<AppId> open_app;  // --mo <program stem>

  bool operator==(const LaunchFlags&) const = default;
};

}  // namespace nuvra_setup
