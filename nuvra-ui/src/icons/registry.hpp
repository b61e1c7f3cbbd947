#pragma once
// The process-wide icon registry: every named icon as a ready SVG handle, built once on first use
// and never changed afterwards. Lookups after the first are lock-free.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "render/resources.hpp"

namespace nuvra_ui::icons {

struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

using IconMap = std::unordered_map<std::string, gui::SvgHandle, NameHash, std::equal_to<>>;

// The whole map: the icon table in order (a repeated name keeps its later body), then the
// caption glyphs. Built by the first caller; callers racing with it wait.
const IconMap& registry();

// The named icon, sharing the registry's document. A name the registry lacks logs a warning
// (every time) and yields the `question` icon.
gui::SvgHandle get(std::string_view name);

// header + body + "</svg>".
std::string document(std::string_view header, std::string_view body);

}  // namespace nuvra_ui::icons
