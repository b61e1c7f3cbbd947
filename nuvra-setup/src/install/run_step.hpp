#pragma once
#include <filesystem>
#include <string_view>

#include "install/install_request.hpp"

// Carrying out one install step. Blocking: runs in the step's task on a worker thread.
namespace nuvra_setup {

inline constexpr std::wstring_view kRegFileName = L"nuvra-office-install.reg";

StepResult run_step(const InstallRequest& request, const InstallStep& step);

// The Uninstaller step for the program at `program`: nothing to do when it already is the
// installed uninstaller, else a copy of it through write_replacing.
StepResult install_uninstaller(const std::filesystem::path& program, const std::filesystem::path& dir, Lang lang);

// The Registry step's import of `text` by the `reg` program at `reg` (a full path).
StepResult import_reg_text(std::string_view text, const std::filesystem::path& reg);

}  // namespace nuvra_setup
