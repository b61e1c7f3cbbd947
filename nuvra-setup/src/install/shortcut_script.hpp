#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "install/shortcut_spec.hpp"

// The PowerShell script that saves the links when the shell's link object cannot.
namespace nuvra_setup {

// Two set-up lines, then one line per link; every line ends in a line feed.
std::string shortcut_script(std::span<const ShortcutSpec> links);

// The script as written to disk: the UTF-8 byte-order mark, then the text.
std::vector<std::uint8_t> shortcut_script_bytes(std::span<const ShortcutSpec> links);

}  // namespace nuvra_setup
