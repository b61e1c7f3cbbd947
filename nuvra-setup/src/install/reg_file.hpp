#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "install/install_request.hpp"
#include "install/reg_string.hpp"
#include "install/registry_keys.hpp"

// The registry file that `reg import` reads: everything the install registers with Windows.
namespace nuvra_setup {

// Appends "[key]", one line per value ("@" names the default value) and an empty line. False when a
// value's name holds a line break (that name is left empty).
bool reg_section(std::string& text, std::string_view key, std::span<const RegValue> values);

// The whole file for the request, every line ending in CR LF; none when a value would hold a line break.
std::optional<std::string> build_reg_file(const InstallRequest& request);
// The same with the install's size given rather than computed.
std::optional<std::string> build_reg_file(const InstallRequest& request, std::uint64_t required);

// The Registry step's text for a file that build_reg_file refused.
std::string reg_line_break_error(Lang lang);

// The text as the file is stored: UTF-16LE after the byte-order mark FF FE.
std::vector<std::uint8_t> reg_file_bytes(std::string_view text);

}  // namespace nuvra_setup
