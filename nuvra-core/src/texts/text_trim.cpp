#include "texts/text_trim.hpp"

#include <cstdint>

namespace nuvra_core {

namespace {

// The code points with the White_Space property.
bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Decodes the well-formed sequence `s`; anything else counts as no white space.
char32_t decode(std::string_view s) {
  const auto b = [&](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
  switch (s.size()) {
    // A stray continuation byte is not U+0085 or U+00A0, nor an overlong form a space.
    case 1: return b(0) < 0x80 ? b(0) : 0;
    case 2: {
      const char32_t c = ((b(0) & 0x1Fu) << 6) | (b(1) & 0x3Fu);
      return c >= 0x80 ? c : 0;
    }
    case 3: {
      const char32_t c = ((b(0) & 0x0Fu) << 12) | ((b(1) & 0x3Fu) << 6) | (b(2) & 0x3Fu);
      return c >= 0x800 ? c : 0;
    }
    default: return 0;
  }
}

bool is_continuation(char c) { return (static_cast<std::uint8_t>(c) & 0xC0) == 0x80; }

std::size_t lead_length(char c) {
  const auto u = static_cast<std::uint8_t>(c);
  if (u < 0x80) return 1;
  if ((u & 0xE0) == 0xC0) return 2;
  if ((u & 0xF0) == 0xE0) return 3;
  if ((u & 0xF8) == 0xF0) return 4;
  return 1;
}

// The length of a white-space sequence at the front of `s`, or 0.
std::size_t white_at_front(std::string_view s) {
  const std::size_t n = lead_length(s.front());
  if (n > s.size()) return 0;
  for (std::size_t i = 1; i < n; ++i)
    if (!is_continuation(s[i])) return 0;
  return is_white_space(decode(s.substr(0, n))) ? n : 0;
}

// The length of a white-space sequence at the back of `s`, or 0.
std::size_t white_at_back(std::string_view s) {
  std::size_t start = s.size() - 1;
  while (start > 0 && s.size() - start < 4 && is_continuation(s[start])) --start;
  const std::string_view tail = s.substr(start);
  if (lead_length(tail.front()) != tail.size()) return 0;
  return white_at_front(tail) == tail.size() ? tail.size() : 0;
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
