#pragma once
#include <filesystem>
#include <optional>
#include <system_error>

namespace nuvra_setup {

// The path of the running program's file; none, with the system's error, when it cannot be had.
std::optional<std::filesystem::path> running_program_path(std::error_code* error = nullptr);

}  // namespace nuvra_setup
