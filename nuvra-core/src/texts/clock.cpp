#include "texts/clock.hpp"

#include <windows.h>

namespace nuvra_core {

std::uint64_t unix_secs_from_filetime(std::int64_t filetime) {
  constexpr std::int64_t kEpochDelta = 116444736000000000;  // 1601 -> 1970 in 100 ns units
  // Compared before subtracting so that the most negative file times cannot overflow.
  if (filetime < kEpochDelta) return 0;
  return static_cast<std::uint64_t>(filetime - kEpochDelta) / 10000000u;
}

std::uint64_t unix_now_secs() {
  FILETIME ft{};
  GetSystemTimePreciseAsFileTime(&ft);
  const auto ticks = static_cast<std::int64_t>((static_cast<std::uint64_t>(ft.dwHighDateTime) << 32) |
                                               ft.dwLowDateTime);
  return unix_secs_from_filetime(ticks);
}

}  // namespace nuvra_core
