#pragma once
#include <string>
#include <string_view>

#include "texts/lang.hpp"

namespace nuvra_core {

// The shared text of `key` in `lang`; a key not in the table comes back unchanged.
// Allocates nothing: the result views static text or the caller's key.
std::string_view tr(Lang lang, std::string_view key);

// The Vietnamese or the English text, as the interface language says.
constexpr std::string_view pick_view(Lang lang, std::string_view vi, std::string_view en) {
  return lang == Lang::Vi ? vi : en;
}
// The same as a string of its own.
std::string pick(Lang lang, std::string_view vi, std::string_view en);

}  // namespace nuvra_core
