#include "testing/test_fonts.hpp"

#include <string>

namespace gui {

bool add_test_fonts(FontBook& book) {
  bool ok = true;
  for (const EmbeddedFile& f : be_vietnam_pro_files()) {
    std::string key(f.key);
    FontSpec spec;
    spec.italic = key.back() == 'i';
    spec.weight = static_cast<std::uint16_t>(std::stoi(key.substr(0, 3)));
    ok = book.add_face(f.bytes, spec) && ok;
  }
  for (const EmbeddedFile& f : fallback_font_files()) ok = book.add_fallback_face(f.bytes) && ok;
  return ok;
}

const FontBook& test_fonts() {
  static const FontBook* book = [] {
    auto* b = new FontBook;
    add_test_fonts(*b);
    return b;
  }();
  return *book;
}

}  // namespace gui
