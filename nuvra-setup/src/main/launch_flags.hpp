#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "texts/app_id.hpp"
#include "texts/lang.hpp"

namespace nuvra_setup {

using nuvra_core::AppId;

// What the command line says, read once by main and handed to boot.
struct LaunchFlags {
  std::filesystem::path dir;      // the folder an uninstall removes
  bool uninstall = false;         // --uninstall
  bool update = false;            // --cap-nhat; never together with uninstall
  std::optional<AppId> open_app;  // --mo <program stem>
  // Not from the command line: the language of the user's settings, read once at start together
  // with the renderer choice, so that an invalid file is warned about once. None: boot reads it.
  std::optional<nuvra_core::Lang> settings_lang = std::nullopt;

  bool operator==(const LaunchFlags&) const = default;
};

// The flags and whether the folder came from the command line (only then is an uninstall done in
// place without handing it to a temporary copy).
struct ParsedLaunch {
  LaunchFlags flags;
  bool dir_from_command_line = false;
};

// Reads the whole argument list, the program's own path first. Options are whole, case-sensitive
// words; every other word is ignored. Without "--dir <folder>" the folder is `own_folder`, and
// `default_dir()` when that is none.
ParsedLaunch parse_launch_args(std::span<const std::string> args,
                               const std::optional<std::filesystem::path>& own_folder,
                               const std::function<std::filesystem::path()>& default_dir);

// The folder of the running program's file; none when its path cannot be read or has no parent.
std::optional<std::filesystem::path> own_program_folder();

// The process's arguments as UTF-8 texts, the program's own path first.
std::vector<std::string> process_arguments();

}  // namespace nuvra_setup
