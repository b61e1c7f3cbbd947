#pragma once
// The program's six faces for tests: Be Vietnam Pro Regular, Medium, SemiBold, Bold (400-700),
// Italic and Bold Italic, embedded in the test support library.
#include <span>

#include "base/embedded.hpp"
#include "render/font.hpp"

namespace gui {

std::span<const EmbeddedFile> be_vietnam_pro_files();  // keys "400", "500", "600", "700", "400i", "700i"

// Registers all six under the family "Be Vietnam Pro"; false if one failed.
bool add_test_fonts(FontBook& book);

}  // namespace gui
