#pragma once
// The suite's named line icons: bodies drawn on a 24 x 24 grid that take their stroke from the header,
// and the window caption glyphs on a 12 x 12 grid.
#include <array>
#include <cstddef>
#include <string_view>

namespace nuvra_ui::icons {

struct IconEntry {
  std::string_view name;
  std::string_view body;  // SVG elements only, no whitespace between them
};

// Table order matters: a name that appears twice ends up with its later body.
extern const std::array<IconEntry, 313> ICON_TABLE;

inline constexpr std::string_view ICON_SVG_HEADER =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24" fill="none" )"
    R"(stroke="#000" stroke-width="1.75" stroke-linecap="round" stroke-linejoin="round">)";

inline constexpr std::string_view CAPTION_SVG_HEADER =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="12" height="12" viewBox="0 0 12 12" fill="none" )"
    R"(stroke="#000" stroke-width="1">)";

inline constexpr std::string_view SVG_FOOTER = "</svg>";

inline constexpr std::array<IconEntry, 4> CAPTION_GLYPHS{{
    {"cap-min", R"(<path d="M1 6h10"/>)"},
    {"cap-max", R"(<rect x="1.5" y="1.5" width="9" height="9" rx="1.5"/>)"},
    {"cap-restore",
     R"(<rect x="1.5" y="3.5" width="7" height="7" rx="1.2"/>)"
     R"(<path d="M3.5 3.5V2.7a1.2 1.2 0 0 1 1.2-1.2h4.6a1.2 1.2 0 0 1 1.2 1.2v4.6a1.2 1.2 0 0 1-1.2 1.2h-.8"/>)"},
    {"cap-close", R"(<path d="M2 2l8 8M10 2l-8 8"/>)"},
}};

// Room for every table entry and caption glyph; the map ends with one fewer name (the repeat).
inline constexpr std::size_t ICON_CAPACITY = std::tuple_size_v<decltype(ICON_TABLE)> + CAPTION_GLYPHS.size();

}  // namespace nuvra_ui::icons
