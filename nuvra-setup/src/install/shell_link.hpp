#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "install/shortcut_spec.hpp"

// Links saved through the shell's own link object.
namespace nuvra_setup {

// Initialises COM (apartment-threaded) on the calling thread for the time of the call and saves the
// links in order. Stops at the first failing call: links saved before it stay, later ones are not
// attempted. Gives S_OK when all were saved, else the failing call's HRESULT.
std::int32_t save_links_com(std::span<const ShortcutSpec> links);

}  // namespace nuvra_setup
