#include "texts/text_trim.hpp"

#include "unicode/utf.hpp"

namespace nuvra_core {

namespace {

// The code points with the White_Space property.
bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The length of a white-space character at the front of `s`, or 0. An ill-formed sequence decodes
// to U+FFFD, which is no white space.
std::size_t white_at_front(std::string_view s) {
  const unicode::Decoded d = unicode::decode_utf8(s, 0);
  return is_white_space(d.code_point) ? d.length : 0;
}

// The length of a white-space character at the back of `s`, or 0.
std::size_t white_at_back(std::string_view s) {
  const std::size_t start = unicode::previous_start(s, s.size());
  return is_white_space(unicode::decode_utf8(s, start).code_point) ? s.size() - start : 0;
}

}  // namespace

std::string_view trim_white_space(std::string_view text) {
  while (!text.empty()) {
    const std::size_t n = white_at_front(text);
    if (n == 0) break;
    text.remove_prefix(n);
  }
  while (!text.empty()) {
    const std::size_t n = white_at_back(text);
    if (n == 0) break;
    text.remove_suffix(n);
  }
  return text;
}

std::string_view trim_quotes(std::string_view text) {
  while (!text.empty() && text.front() == '"') text.remove_prefix(1);
  while (!text.empty() && text.back() == '"') text.remove_suffix(1);
  return text;
}

}  // namespace nuvra_core
