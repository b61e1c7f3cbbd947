#pragma once
#include <string>
#include <string_view>

// Conversions between the program's UTF-8 texts and the UTF-16 of Windows calls.
// Ill-formed input never fails: each maximal ill-formed subsequence (UTF-8) or lone
// surrogate (UTF-16) becomes U+FFFD.
namespace nuvra_core {

std::wstring to_wide(std::string_view utf8);
std::string to_utf8(std::wstring_view utf16);

// The same UTF-8 text with every ill-formed sequence replaced by U+FFFD.
std::string utf8_lossy(std::string_view bytes);

bool is_valid_utf8(std::string_view bytes);

// False when the text holds a lone surrogate (Windows names and variables may).
bool is_valid_utf16(std::wstring_view text);

}  // namespace nuvra_core
