#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "settings/settings.hpp"

// The settings module's file access, straight on Win32 so that errors carry the system's own
// codes and messages.
namespace nuvra_core::settings_detail {

// A settings file is a few hundred bytes; one far larger is not the suite's and is not read.
inline constexpr std::uint64_t kMaxSettingsFileBytes = std::uint64_t{1} << 20;

struct Unreadable {};
struct TooLarge {
  std::uint64_t bytes;  // the size seen
};

// The whole content of a file; Unreadable when it cannot be opened or read (or is no disk file);
// TooLarge, without reading it, when it holds more than kMaxSettingsFileBytes.
std::variant<std::string, Unreadable, TooLarge> read_file(const std::filesystem::path& file);

// Creates `folder` and every missing parent; an existing folder is no error.
std::optional<IoError> create_folders(const std::filesystem::path& folder);

// Replaces `target` with `bytes` in one step: the bytes go to a new temporary file in the same
// folder, which then takes the target's place (a link at the target is replaced, never written
// through). A failure at any point leaves an earlier target as it was and removes the temporary
// file. When the replace is refused because an app holds the target open, the target's content
// is rewritten in place instead. Temporary files of earlier saves cut short are removed first.
std::optional<IoError> write_file_replacing(const std::filesystem::path& target, std::string_view bytes);

}  // namespace nuvra_core::settings_detail
