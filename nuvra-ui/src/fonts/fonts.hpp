#pragma once
// The suite's faces, embedded once for the program and its tests: Be Vietnam Pro Regular,
// Medium, SemiBold, Bold (400-700), Italic and Bold Italic, and the fallback face cut out of
// DejaVu Sans (arrows and a few symbols) for the characters they lack.
#include <span>

#include "base/embedded.hpp"
#include "render/font.hpp"

namespace gui {

std::span<const EmbeddedFile> be_vietnam_pro_files();  // keys "400", "500", "600", "700", "400i", "700i"

std::span<const EmbeddedFile> fallback_font_files();  // key "symbols"

}  // namespace gui

namespace nuvra_ui {

// Registers the six faces under the family "Be Vietnam Pro", in the order above, then the
// fallback face; false when one is refused.
bool register_fonts(gui::FontBook& book);

}  // namespace nuvra_ui
