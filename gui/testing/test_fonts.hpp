#pragma once
// The program's faces for tests: Be Vietnam Pro Regular, Medium, SemiBold, Bold (400-700),
// Italic and Bold Italic, and the fallback face cut out of DejaVu Sans (arrows and a few
// symbols), embedded in the test support library.
#include <span>

#include "base/embedded.hpp"
#include "render/font.hpp"

namespace gui {

std::span<const EmbeddedFile> be_vietnam_pro_files();  // keys "400", "500", "600", "700", "400i", "700i"

std::span<const EmbeddedFile> fallback_font_files();  // key "symbols"

// Registers all six under the family "Be Vietnam Pro", then the fallback face; false if one failed.
bool add_test_fonts(FontBook& book);

// A book with all of them, loaded on first use and kept for the whole test program.
const FontBook& test_fonts();

}  // namespace gui
