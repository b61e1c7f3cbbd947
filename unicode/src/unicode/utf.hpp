#pragma once
// UTF-8 and UTF-16 for the whole program: the toolkit's text and the Windows calls' UTF-16.
// One rule for ill-formed input, which never fails: each maximal ill-formed subpart of UTF-8 (a bad
// lead byte, a truncated sequence, an overlong form, an encoded surrogate, a value above U+10FFFF)
// and each lone UTF-16 surrogate becomes one U+FFFD.
#include <cstddef>
#include <string>
#include <string_view>

namespace unicode {

inline constexpr char32_t kReplacement = U'\uFFFD';

struct Decoded {
  char32_t code_point;  // U+FFFD for an ill-formed subpart
  std::size_t length;   // bytes taken, at least 1
};

// The code point that starts at byte `at` (< text.size()).
Decoded decode_utf8(std::string_view text, std::size_t at);

// Where the code point (or ill-formed subpart) that holds byte `at - 1` starts; 0 when `at` is 0.
// Stepping back with it meets the same bounds as stepping forward with decode_utf8.
std::size_t previous_start(std::string_view text, std::size_t at);

// A surrogate or a value above U+10FFFF appends U+FFFD.
void append_utf8(std::string& out, char32_t code_point);

std::wstring to_wide(std::string_view utf8);
std::string to_utf8(std::wstring_view utf16);

// The same UTF-8 text with every ill-formed subpart replaced.
std::string utf8_lossy(std::string_view bytes);

bool is_valid_utf8(std::string_view bytes);

// False when the text holds a lone surrogate (Windows names and variables may).
bool is_valid_utf16(std::wstring_view text);

}  // namespace unicode
