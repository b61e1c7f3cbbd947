// Times a whole install of all five apps with the thumbnail handler into a fresh folder, step by
// step, beside what this machine can do at best for the Extract steps: unpacking the same payload
// in memory plus a plain write of the same bytes to a new file. Uninstalls after each round.
// Writes the registry, the Start menu and the user's settings: run it in a throw-away prefix,
//   NUVRA_FRESH_PREFIX=1 scripts/wine-run build/nuvra-setup/nuvra_install_bench.exe [rounds]
#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "install/app_data.hpp"
#include "install/file_io.hpp"
#include "install/install_request.hpp"
#include "install/payload.hpp"
#include "install/private_temp.hpp"
#include "install/run_step.hpp"
#include "install/uninstall.hpp"
#include "unicode/utf.hpp"

namespace {

namespace fs = std::filesystem;
using namespace nuvra_setup;
using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }
double mib(std::uint64_t bytes) { return double(bytes) / (1024.0 * 1024.0); }
double mib_per_s(std::uint64_t bytes, double ms) { return mib(bytes) / (ms / 1000.0); }

double best(std::vector<double> v) { return *std::min_element(v.begin(), v.end()); }
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

std::uint64_t peak_working_set() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (!K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
  return counters.PeakWorkingSetSize;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  const auto temp = temp_folder();
  if (!temp) {
    std::printf("no temporary folder\n");
    return 1;
  }
  const fs::path base = *temp / (L"nuvra-bench-" + std::to_wstring(GetCurrentProcessId()));

  InstallRequest request{std::vector<AppId>(nuvra_core::ALL_APPS.begin(), nuvra_core::ALL_APPS.end()), {},
                         Lang::Vi, true, true, true};
  const auto steps = install_steps(request);
  std::vector<std::vector<double>> step_ms(steps.size());
  std::vector<double> total_ms;

  // The limit for the same bytes, measured in every round beside the install (before it in even
  // rounds, after it in odd ones): unpack in memory, then write them plainly to a new file, kept
  // until the round ends as the installed files are.
  const fs::path plain = base / L"plain";
  std::error_code ignored;
  fs::create_directories(plain, ignored);
  std::map<std::string, std::vector<double>> inflate_ms, write_ms;
  const auto measure_limit = [&](int round) {
    for (const auto& entry : PAYLOAD_FILES) {
      auto t0 = Clock::now();
      const auto bytes = load_payload(entry.name);
      inflate_ms[std::string(entry.name)].push_back(ms_since(t0));
      if (bytes.error) {
        std::printf("%s: %s\n", std::string(entry.name).c_str(), bytes.error->c_str());
        return false;
      }
      const fs::path target = plain / (std::to_wstring(round) + nuvra_core::to_wide(entry.name));
      t0 = Clock::now();
      if (const auto error = write_file(target, bytes.bytes)) {
        std::printf("write: %s\n", io_error_string(error).c_str());
        return false;
      }
      write_ms[std::string(entry.name)].push_back(ms_since(t0));
    }
    return true;
  };
  const auto drop_limit_files = [&](int round) {
    for (const auto& entry : PAYLOAD_FILES) {
      (void)delete_file(plain / (std::to_wstring(round) + nuvra_core::to_wide(entry.name)));
    }
  };

  for (int round = 0; round < rounds; ++round) {
    if (round % 2 == 0 && !measure_limit(round)) return 1;
    request.dir = base / std::to_wstring(round) / L"Nuvra Office";
    double total = 0;
    for (std::size_t i = 0; i < steps.size(); ++i) {
      const auto t0 = Clock::now();
      const auto result = run_step(request, steps[i]);
      const double ms = ms_since(t0);
      if (!result.ok()) {
        std::printf("%s failed: %s\n", steps[i].debug_text().c_str(), result.error->c_str());
        return 1;
      }
      step_ms[i].push_back(ms);
      total += ms;
    }
    total_ms.push_back(total);
    if (round % 2 == 1 && !measure_limit(round)) return 1;
    uninstall_task(nuvra_core::to_utf8(request.dir.native()), Lang::Vi);
    drop_limit_files(round);
  }
  const std::uint64_t peak = peak_working_set();

  fs::remove_all(base, ignored);

  std::map<std::string, double> inflate_best, write_best;
  for (const auto& [name, ms] : inflate_ms) inflate_best[name] = best(ms);
  for (const auto& [name, ms] : write_ms) write_best[name] = best(ms);

  std::printf("whole install of all five apps with thumbnails, %d rounds (best / median); MB = 2^20 bytes\n\n",
              rounds);
  std::printf("%-24s %10s %10s %9s | %10s %10s %10s %9s %7s\n", "step", "best", "median", "MB/s", "inflate",
              "write", "limit", "MB/s", "x limit");
  double extract_ms = 0, extract_limit_ms = 0;
  std::uint64_t extract_bytes = 0;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const auto& step = steps[i];
    const double b = best(step_ms[i]), m = median(step_ms[i]);
    std::string payload_name;
    if (step.kind == InstallStep::Extract) payload_name = std::string(exe_name(step.app));
    if (step.kind == InstallStep::ShellExtension) payload_name = "nuvra_shell.dll";
    if (payload_name.empty()) {
      std::printf("%-24s %8.1fms %8.1fms\n", step.debug_text().c_str(), b, m);
      continue;
    }
    std::uint64_t size = 0;
    for (const auto& entry : PAYLOAD_FILES) {
      if (entry.name == payload_name) size = entry.unpacked_size;
    }
    const double limit = inflate_best[payload_name] + write_best[payload_name];
    std::printf("%-24s %8.1fms %8.1fms %9.1f | %8.1fms %8.1fms %8.1fms %9.1f %7.2f\n", step.debug_text().c_str(), b,
                m, mib_per_s(size, b), inflate_best[payload_name], write_best[payload_name], limit,
                mib_per_s(size, limit), b / limit);
    if (step.kind == InstallStep::Extract) {
      extract_ms += b;
      extract_limit_ms += limit;
      extract_bytes += size;
    }
  }
  std::printf("%-24s %8.1fms %8.1fms\n", "total", best(total_ms), median(total_ms));
  std::printf("\nExtract steps: %.1f MB in %.1f ms = %.1f MB/s; limit %.1f ms = %.1f MB/s; %.2f x the limit "
              "(target at most 1.20: %s)\n",
              mib(extract_bytes), extract_ms, mib_per_s(extract_bytes, extract_ms), extract_limit_ms,
              mib_per_s(extract_bytes, extract_limit_ms), extract_ms / extract_limit_ms,
              extract_ms <= 1.2 * extract_limit_ms ? "met" : "missed");
  std::printf("peak working set: %.1f MB\n", mib(peak));
  return 0;
}
