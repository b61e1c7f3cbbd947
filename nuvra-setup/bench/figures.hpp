#pragma once
// What the benchmarks share: the median of their rounds, and a process's private bytes (Wine
// fills PagefileUsage, from the resident anonymous memory, and leaves PrivateUsage at 0: the
// larger of the two).
#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <cstdint>
#include <vector>

inline std::uint64_t private_bytes(HANDLE process = GetCurrentProcess()) {
  PROCESS_MEMORY_COUNTERS_EX counters{};
  counters.cb = sizeof counters;
  if (!K32GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters)) {
    return 0;
  }
  return std::max<std::uint64_t>(counters.PrivateUsage, counters.PagefileUsage);
}

inline double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}
