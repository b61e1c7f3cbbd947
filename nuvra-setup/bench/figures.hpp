#pragma once
// What the benchmarks share: timing in milliseconds, the best and the median of their rounds, and a
// process's private bytes (Wine fills PagefileUsage, from the resident anonymous memory, and leaves
// PrivateUsage at 0: the larger of the two).
#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <chrono>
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

inline double best(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

inline double ms_between(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

inline double ms_since(std::chrono::steady_clock::time_point t0) {
  return ms_between(t0, std::chrono::steady_clock::now());
}

struct Stats {
  double best, median, mean;
};

// Times `runs` calls of `f`.
template <class F>
Stats measure(int runs, F&& f) {
  std::vector<double> ms;
  double sum = 0;
  for (int i = 0; i < runs; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    ms.push_back(ms_since(t0));
    sum += ms.back();
  }
  return {best(ms), median(ms), sum / static_cast<double>(ms.size())};
}
