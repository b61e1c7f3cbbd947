#pragma once
#include <filesystem>
#include <string_view>

#include "install/install_request.hpp"

// Removing the suite again. Every failure is ignored; what is locked now goes at the next restart.
namespace nuvra_setup {

// Removes the registry entries of all five apps, the Start-menu folder, the desktop links in both
// languages, the installed files and leftovers of `dir` (UTF-8 text) and its empty folders, and
// logs one info record in the language. Always success.
StepResult uninstall_task(std::string_view dir, Lang lang);

// The same with the `reg` program given (a full path).
StepResult uninstall_with(std::string_view dir, Lang lang, const std::filesystem::path& reg);

// MoveFileExW with delay-until-reboot and no new name; a failure is ignored.
void delete_at_reboot(const std::filesystem::path& path);

}  // namespace nuvra_setup
