#pragma once
#include <string_view>

namespace nuvra_core {

// The UTF-8 text without Unicode white space at either end.
std::string_view trim_white_space(std::string_view text);

// The text without double quotes at either end, however many.
std::string_view trim_quotes(std::string_view text);

}  // namespace nuvra_core
