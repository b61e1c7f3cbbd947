#pragma once
#include <filesystem>
#include <span>

#include "install/install_request.hpp"
#include "install/shortcut_spec.hpp"

// The last install step: the Start-menu folder with its links, the desktop links when asked.
namespace nuvra_setup {

// Links through the shell's link object; when that fails, a warning and the PowerShell script.
// The shell is told that associations changed once the links are done, whatever the outcome.
StepResult create_shortcuts(const InstallRequest& request);

// The script for the links, written to the temporary folder and run by `powershell` (a full path).
StepResult run_shortcut_script(std::span<const ShortcutSpec> links, const std::filesystem::path& powershell);

// Where Windows keeps PowerShell, under the system folder.
std::filesystem::path powershell_path();

}  // namespace nuvra_setup
