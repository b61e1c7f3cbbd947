#pragma once
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <system_error>

#include "install/install_request.hpp"

namespace nuvra_setup {

// Puts a program file in place through "<name>.new" and a rename, so that a program still
// running is reported (it cannot be deleted) instead of being partly overwritten.
StepResult write_replacing(const std::filesystem::path& target, std::span<const std::uint8_t> bytes, Lang lang);

// "Cannot write to <folder>: <error>" in the language.
std::string not_writable_error(Lang lang, const std::filesystem::path& folder, const std::error_code& error);

}  // namespace nuvra_setup
