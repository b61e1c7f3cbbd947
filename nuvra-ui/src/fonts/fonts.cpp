/*
 * Adds each embedded Be Vietnam Pro face, then the fallback faces, to the FontBook.
 */
#include "fonts/fonts.hpp"

#include <string_view>

namespace nuvra_ui {

bool register_fonts(gui::FontBook& book) {
  bool ok = true;
  for (const gui::EmbeddedFile& file : gui::be_vietnam_pro_files()) {
    const std::string_view key = file.key;
    gui::FontSpec spec;
    // The key's first digit times 100 is the weight: "600" gives 600. A trailing 'i', as in
    // "700i", marks italic.
    spec.weight = static_cast<std::uint16_t>((key[0] - '0') * 100);
    spec.italic = key.back() == 'i';
    // The call comes before && ok, so faces after a refused one are still added.
    ok = book.add_face(file.bytes, spec) && ok;
  }
  for (const gui::EmbeddedFile& file : gui::fallback_font_files()) ok = book.add_fallback_face(file.bytes) && ok;
  return ok;
}

}  // namespace nuvra_ui
