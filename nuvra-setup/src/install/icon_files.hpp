#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

// The suite's icon files, written into the install folder's icons subfolder.
namespace nuvra_setup {

struct IconEntry {
  std::string_view name;
  std::span<const std::uint8_t> data;  // the whole .ico file
};

// Generated at build time: the suite's icon, the five app icons, the five file icons (catalogue
// order each). Each file holds nine 32-bit images, 16 to 256 pixels square.
extern const std::array<IconEntry, 11> ICON_FILES;

}  // namespace nuvra_setup
