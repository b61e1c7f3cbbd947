/*
 * Builds the shared test font book on its first call and aborts the process if any face is
 * refused.
 */
#include "testing/test_fonts.hpp"

#include <cstdio>
#include <cstdlib>

namespace gui {

const FontBook& test_fonts() {
  static const FontBook* book = [] {
    auto* b = new FontBook;
    if (!add_test_fonts(*b)) {
      std::fprintf(stderr, "the embedded fonts were refused\n");
      std::abort();
    }
    return b;
  }();
  return *book;
}

}  // namespace gui
