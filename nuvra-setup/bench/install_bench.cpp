// Times a whole install of all five apps with the thumbnail handler into the default folder (fresh:
// each round is uninstalled), step by step, and beside the Extract steps what this machine can do at best for the same bytes, measured
// by code of its own that shares nothing with the install: the same compressed blocks inflated with
// plain zlib on all cores into buffers reused across rounds, then written to a new file in 1 MiB
// pieces. Also prints the peak private memory of the process. Uninstalls after each round.
// Writes the registry, the Start menu and the user's settings: run it in a throw-away prefix,
//   NUVRA_FRESH_PREFIX=1 WINEDLLOVERRIDES=winemenubuilder.exe=d scripts/wine-run
//     build/nuvra-setup/nuvra_install_bench.exe [rounds]
#include <windows.h>

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "install/app_data.hpp"
#include "install/install_dir.hpp"
#include "install/install_request.hpp"
#include "install/payload.hpp"
#include "install/private_temp.hpp"
#include "install/run_step.hpp"
#include "install/uninstall.hpp"
#include "figures.hpp"
#include "unicode/utf.hpp"

namespace {

namespace fs = std::filesystem;
using namespace nuvra_setup;
using Clock = std::chrono::steady_clock;

double mib(std::uint64_t bytes) { return double(bytes) / (1024.0 * 1024.0); }
double mib_per_s(std::uint64_t bytes, double ms) { return mib(bytes) / (ms / 1000.0); }


// Samples the private memory every few milliseconds while it lives; keeps the highest.
class PeakSampler {
 public:
  PeakSampler() : thread_([this] {
      while (!stop_) {
        peak_ = std::max<std::uint64_t>(peak_, private_bytes());
        Sleep(2);
      }
    }) {}
  ~PeakSampler() {
    stop_ = true;
    thread_.join();
  }
  std::uint64_t peak() const { return std::max<std::uint64_t>(peak_, private_bytes()); }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<std::uint64_t> peak_{0};
  std::thread thread_;
};

// The limit's own inflate: every block of the row with plain zlib, on all cores, each block straight
// into its place in `out`.
bool inflate_all_cores(const PayloadEntry& row, std::uint8_t* out) {
  const std::size_t count = row.blocks.size();
  std::atomic<std::size_t> next{0};
  std::atomic<bool> ok{true};
  const auto work = [&] {
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) {
      ok = false;
      return;
    }
    for (std::size_t i; (i = next.fetch_add(1)) < count;) {
      const std::size_t begin = row.blocks[i], end = i + 1 < count ? row.blocks[i + 1] : row.data.size();
      const std::size_t at = i * std::size_t{row.block_bytes};
      inflateReset(&z);
      z.next_in = const_cast<Bytef*>(row.data.data() + begin);
      z.avail_in = static_cast<uInt>(end - begin);
      z.next_out = out + at;
      z.avail_out = static_cast<uInt>(std::min<std::uint64_t>(row.block_bytes, row.unpacked_size - at));
      const int rc = inflate(&z, Z_SYNC_FLUSH);
      if (rc != Z_OK && rc != Z_STREAM_END) ok = false;
    }
    inflateEnd(&z);
  };
  std::vector<std::thread> helpers;
  const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
  for (std::size_t t = 1; t < std::min(cores, count); ++t) helpers.emplace_back(work);
  work();
  for (auto& t : helpers) t.join();
  return ok;
}

// The limit's own write: a new file, in 1 MiB pieces.
bool write_pieces(const fs::path& path, const std::uint8_t* bytes, std::size_t size) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  bool ok = true;
  for (std::size_t at = 0; ok && at < size;) {
    DWORD written = 0;
    const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(size - at, 1u << 20));
    ok = WriteFile(h, bytes + at, piece, &written, nullptr) && written > 0;
    at += written;
  }
  CloseHandle(h);
  return ok;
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
  std::uint64_t install_peak = 0;

  // The limit, measured in every round after the install, whose peak memory is taken before the
  // limit's buffer is first touched. The buffer is made once and reused: it counts no fresh-memory
  // cost.
  const fs::path plain = base / L"plain";
  std::error_code ignored;
  fs::create_directories(plain, ignored);
  std::uint64_t largest = 0;
  for (const auto& row : PAYLOAD_FILES) largest = std::max(largest, row.unpacked_size);
  const std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[largest]);
  std::map<std::string, std::vector<double>> inflate_ms, write_ms;
  const auto measure_limit = [&](int round) {
    for (const auto& row : PAYLOAD_FILES) {
      auto t0 = Clock::now();
      if (!inflate_all_cores(row, buffer.get())) {
        std::printf("%s: zlib could not inflate it\n", std::string(row.name).c_str());
        return false;
      }
      inflate_ms[std::string(row.name)].push_back(ms_since(t0));
      const fs::path target = plain / (std::to_wstring(round) + unicode::to_wide(row.name));
      t0 = Clock::now();
      if (!write_pieces(target, buffer.get(), row.unpacked_size)) {
        std::printf("cannot write %s\n", target.string().c_str());
        return false;
      }
      write_ms[std::string(row.name)].push_back(ms_since(t0));
    }
    return true;
  };
  const auto drop_limit_files = [&](int round) {
    for (const auto& row : PAYLOAD_FILES) {
      DeleteFileW((plain / (std::to_wstring(round) + unicode::to_wide(row.name))).c_str());
    }
  };

  for (int round = 0; round < rounds; ++round) {
    request.dir = default_install_dir();  // where a user's install goes; the uninstall removes it
    double total = 0;
    {
      PeakSampler sampler;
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
      if (round == 0) install_peak = sampler.peak();
    }
    total_ms.push_back(total);
    if (!measure_limit(round)) return 1;
    uninstall_task(unicode::to_utf8(request.dir.native()), Lang::Vi);
    drop_limit_files(round);
  }

  fs::remove_all(base, ignored);

  std::map<std::string, double> inflate_best, write_best;
  for (const auto& [name, ms] : inflate_ms) inflate_best[name] = best(ms);
  for (const auto& [name, ms] : write_ms) write_best[name] = best(ms);

  std::printf("whole install of all five apps with thumbnails, %d rounds (best / median); MB = 2^20 bytes\n",
              rounds);
  std::printf("limit: plain zlib on %u cores into a reused buffer, then a write in 1 MiB pieces\n\n",
              std::max(1u, std::thread::hardware_concurrency()));
  std::printf("%-24s %10s %10s %9s | %10s %10s %10s %9s %7s\n", "step", "best", "median", "MB/s", "inflate",
              "write", "limit", "MB/s", "x limit");
  double extract_ms = 0, extract_limit_ms = 0;
  std::uint64_t extract_bytes = 0;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const auto& step = steps[i];
    const double b = best(step_ms[i]), m = median(step_ms[i]);
    std::string payload_name;
    if (step.kind == InstallStep::Extract) payload_name = std::string(exe_name(step.app));
    if (step.kind == InstallStep::ShellExtension) payload_name = std::string(kShellExtensionFile);
    if (payload_name.empty()) {
      std::printf("%-24s %8.1fms %8.1fms\n", step.debug_text().c_str(), b, m);
      continue;
    }
    std::uint64_t size = 0;
    for (const auto& row : PAYLOAD_FILES) {
      if (row.name == payload_name) size = row.unpacked_size;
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
              "(target at most 1.30: %s)\n",
              mib(extract_bytes), extract_ms, mib_per_s(extract_bytes, extract_ms), extract_limit_ms,
              mib_per_s(extract_bytes, extract_limit_ms), extract_ms / extract_limit_ms,
              extract_ms <= 1.3 * extract_limit_ms ? "met" : "missed");
  std::printf("peak private memory during the first install: %.1f MB (target at most 100: %s)\n", mib(install_peak),
              mib(install_peak) <= 100 ? "met" : "missed");
  return 0;
}
