#pragma once
// The program's faces for tests (nuvra-ui/src/fonts/fonts.hpp): Be Vietnam Pro's six faces and the
// fallback face.
#include "fonts/fonts.hpp"
#include "render/font.hpp"

namespace gui {

// Registers all six under the family "Be Vietnam Pro", then the fallback face, as the program
// does; false if one failed.
inline bool add_test_fonts(FontBook& book) { return nuvra_ui::register_fonts(book); }

// A book with all of them, loaded on first use and kept for the whole test program; a face that is
// refused ends the program, as no test could mean anything then.
const FontBook& test_fonts();

}  // namespace gui
