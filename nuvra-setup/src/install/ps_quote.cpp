/*
 * Turns UTF-8 text into PowerShell single-quoted literals by doubling each quote character;
 * ps_quote applies this to a path.
 */
#include "install/ps_quote.hpp"

#include "unicode/utf.hpp"

namespace nuvra_setup {

std::string ps_quote_text(std::string_view utf8) {
  const std::string text = unicode::utf8_lossy(utf8);
  std::string out;
  out.reserve(text.size() + 8);
  out.push_back('\'');
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\'') {
      out += "''";
      continue;
    }
    // U+2018..U+201B are E2 80 98..9B in UTF-8.
    if (i + 2 < text.size() && text[i] == '\xE2' && text[i + 1] == '\x80' &&
        static_cast<unsigned char>(text[i + 2]) >= 0x98 && static_cast<unsigned char>(text[i + 2]) <= 0x9B) {
      // The quote's three bytes go out twice and i skips past them, just as the ASCII branch turns
      // it's into 'it''s'.
      out.append(text, i, 3);
      out.append(text, i, 3);
      i += 2;
      continue;
    }
    out.push_back(text[i]);
  }
  out.push_back('\'');
  return out;
}

std::string ps_quote(const std::filesystem::path& path) {
  return ps_quote_text(unicode::to_utf8(path.native()));
}

}  // namespace nuvra_setup
