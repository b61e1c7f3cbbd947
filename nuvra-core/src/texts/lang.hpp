#pragma once
#include <cstdint>

namespace nuvra_core {

// The interface language; every bilingual text is chosen by it.
enum class Lang : std::uint8_t { Vi = 0, En = 1 };

}  // namespace nuvra_core
