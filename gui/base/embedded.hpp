#pragma once
// A file carried inside the program (fonts, pictures), listed by key. See gui/cmake/embed.cmake.
#include <cstdint>
#include <span>
#include <string_view>

namespace gui {

struct EmbeddedFile {
  std::string_view key;
  std::span<const std::uint8_t> bytes;
};

}  // namespace gui
