#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "install/install_request.hpp"

// Removing the suite again. Every failure is ignored; what is locked now goes at the next restart.
namespace nuvra_setup {

// Runs `reg` once with these arguments and waits for it; the outcome is ignored.
using RegRunner = std::function<void(const std::vector<std::wstring>& args)>;

// The system's own reg.exe, through run_captured.
RegRunner system_reg_runner();

// Removes the registry entries of all five apps, the Start-menu folder, the desktop links in both
// languages, the installed files and leftovers of `dir` (UTF-8 text) and its empty folders, and
// logs one info record in the language. The registry entries and links go only when `dir` is the
// registered installation or none is registered; a folder reached through a link is left whole.
// Either case is logged as a warning. Success unless the link left everything in place or suite
// files stay that are not scheduled for the restart either: then the reason, in the language, is
// the failure (and the one record, a warning).
StepResult uninstall_task(std::string_view dir, Lang lang);

// The same with the `reg` runs going to `reg`.
StepResult uninstall_with(std::string_view dir, Lang lang, const RegRunner& reg);

// MoveFileExW with delay-until-reboot and no new name; false when it could not be scheduled.
bool delete_at_reboot(const std::filesystem::path& path);

// Why an uninstall is not complete: the suite's files left in `dir`, at most three named.
std::string files_left_text(Lang lang, const std::filesystem::path& dir, const std::vector<std::filesystem::path>& left);

}  // namespace nuvra_setup
