#pragma once
#include <cstdint>

namespace nuvra_core {

// Whole seconds since 1970-01-01 00:00:00 UTC; 0 for a clock set earlier.
std::uint64_t unix_now_secs();

// The same computation from a Windows file time (100 ns intervals since 1601).
std::uint64_t unix_secs_from_filetime(std::int64_t filetime);

}  // namespace nuvra_core
