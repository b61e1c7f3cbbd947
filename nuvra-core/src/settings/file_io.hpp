#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "files/new_file.hpp"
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

// The system's error `code` with its own message.
IoError system_io_error(std::uint32_t code);

// Creates `folder` and every missing parent; an existing folder is no error.
std::optional<IoError> create_folders(const std::filesystem::path& folder);

// Replaces `target` with `bytes` in one step: the bytes go to a new temporary file in the same
// folder, which then takes the target's place (a link at the target is replaced, never written
// through). A failure at any point leaves an earlier target as it was and removes the temporary
// file. When the replace is refused because an app holds the target open, the target's content
// is rewritten in place instead. Temporary files of earlier saves cut short are removed first.
// Every name is found from the open folder's handle. A folder no longer at its path (swapped for a
// link or another folder) gets nothing: the error is files::kStoppedOnLink.
std::optional<IoError> write_file_replacing(const files::OpenFolder& folder, std::wstring_view name,
                                           std::string_view bytes);
// The same into the target's folder, opened for it (which fails when it is missing or a link).
std::optional<IoError> write_file_replacing(const std::filesystem::path& target, std::string_view bytes);

}  // namespace nuvra_core::settings_detail
