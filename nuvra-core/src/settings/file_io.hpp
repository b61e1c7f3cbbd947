#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "settings/settings.hpp"

// The settings module's file access, straight on Win32 so that errors carry the system's own
// codes and messages.
namespace nuvra_core::settings_detail {

// The whole content of a file; none when it cannot be opened or read.
std::optional<std::string> read_file(const std::filesystem::path& file);

// Creates `folder` and every missing parent; an existing folder is no error.
std::optional<IoError> create_folders(const std::filesystem::path& folder);

// Replaces `target` with `bytes` in one step: the bytes go to a new temporary file in the same
// folder, which then takes the target's place. A failure at any point leaves an earlier target
// as it was and removes the temporary file.
std::optional<IoError> write_file_replacing(const std::filesystem::path& target, std::string_view bytes);

}  // namespace nuvra_core::settings_detail
