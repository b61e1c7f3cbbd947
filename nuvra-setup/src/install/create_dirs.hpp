#pragma once
#include <filesystem>
#include <system_error>

namespace nuvra_setup {

// Creates the folder with all missing parents; an existing folder is no error. The error is the
// system's own (not the C runtime's), so that its text is the one Windows shows.
std::error_code create_dir_all(const std::filesystem::path& folder);

}  // namespace nuvra_setup
