#pragma once
// The system's folder picker, shown modally on the calling thread.
#include <filesystem>
#include <optional>
#include <string>

namespace nuvra_ui::dialogs {

// Joins a single-threaded COM apartment for the length of the call, so the caller must be a
// thread that has no other use for COM. `folder`, when given, must be absolute. Returns the
// chosen folder's file-system path, or none when the dialog was cancelled or could not be shown.
std::optional<std::filesystem::path> show_folder_dialog(const std::string& title,
                                                        const std::optional<std::filesystem::path>& folder);

}  // namespace nuvra_ui::dialogs
