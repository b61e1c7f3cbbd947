#pragma once
// A process's private bytes, for the benchmarks. Wine fills PagefileUsage (from the resident
// anonymous memory) and leaves PrivateUsage at 0: the larger of the two.
#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <cstdint>

inline std::uint64_t private_bytes(HANDLE process = GetCurrentProcess()) {
  PROCESS_MEMORY_COUNTERS_EX counters{};
  counters.cb = sizeof counters;
  if (!K32GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters)) {
    return 0;
  }
  return std::max<std::uint64_t>(counters.PrivateUsage, counters.PagefileUsage);
}
