#pragma once
#include <filesystem>
#include <string_view>

// Starting programs without waiting: the uninstaller's temporary copy and the installed apps.
namespace nuvra_setup {

// Copies the running program into a fresh private folder under the temporary folder and starts
// the copy with "--uninstall --dir <dir>". True when it was started; the caller then ends. False
// when the copy could not be made (silently) or started (with a warning; the copy is removed).
bool relaunch_uninstaller_copy(std::string_view dir);

// Starts File Explorer (from the Windows folder) with the path as its only argument; a failure is
// logged as an error.
void open_in_explorer(const std::filesystem::path& path);

}  // namespace nuvra_setup
