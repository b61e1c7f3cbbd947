/*
 * Quotes one string for the registry file, escaping character by character: C:\x becomes "C:\\x";
 * text with a CR or LF gets none.
 */
#include "install/reg_string.hpp"

namespace nuvra_setup {

std::optional<std::string> reg_string(std::string_view text) {
  if (text.find_first_of("\r\n") != std::string_view::npos) return std::nullopt;
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  out += '"';
  return out;
}

}  // namespace nuvra_setup
