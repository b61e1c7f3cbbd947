#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

// Reading and setting who may change the install folder, the folders above it and what it holds.
// Every entry is opened by handle without following links; the rules themselves are in
// folder_trust.hpp.
namespace nuvra_setup {

// The user's own SID when the process runs elevated: an administrator, trusted like the
// Administrators group. None otherwise.
std::optional<std::vector<std::uint8_t>> elevated_user_sid();

// One of the existing folders above `folder` lets others rename what it holds or itself
// (lets_others_rename); a folder whose descriptor cannot be read counts as letting them.
bool parent_renamable(const std::filesystem::path& folder, void* also_trusted);

// The folders above `folder` that are missing, made from the top down with the descriptor. One
// that someone else made meanwhile is kept only when it could not be renamed by others.
std::error_code make_missing_parents(const std::filesystem::path& folder, void* security_descriptor,
                                     void* also_trusted);

// An entry of the folder, or of its "icons" folder, lets others write (lets_others_write), or
// cannot be read.
bool entries_let_others_write(const std::filesystem::path& folder, void* also_trusted);

// Gives every entry of the folder, and of its "icons" folder, the descriptor's owner and access
// list. A link, a file with more than one name or a deeper folder is refused as foreign.
std::error_code reset_entries(const std::filesystem::path& folder, void* security_descriptor);

// Sets the descriptor's owner and protected access list on an open handle.
std::error_code set_owner_and_list(void* handle, void* security_descriptor);

}  // namespace nuvra_setup
