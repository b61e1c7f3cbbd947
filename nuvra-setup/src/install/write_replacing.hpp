#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <system_error>

#include "files/file_io.hpp"
#include "install/install_request.hpp"

namespace nuvra_setup {

// Writes a file's content into the new file; a text says why it could not.
using FileContent = std::function<std::optional<std::string>(nuvra_core::files::NewFile& out)>;

// Puts a program file in place through "<name>.new" and a rename, so that a program still
// running is reported (it cannot be replaced) instead of being partly overwritten. The ".new" file
// is made new (a link there is never written through) and is deleted when its content fails.
StepResult write_replacing(const std::filesystem::path& target, const FileContent& content, Lang lang);
StepResult write_replacing(const std::filesystem::path& target, std::span<const std::uint8_t> bytes, Lang lang);

// "Cannot write to <folder>: <error>" in the language.
std::string not_writable_error(Lang lang, const std::filesystem::path& folder, const std::error_code& error);

}  // namespace nuvra_setup
