// Measures how fast the embedded payload unpacks, beside a plain memcpy of the same number of bytes.
//   nuvra_payload_bench [runs]   (default 5; the best and the median run are shown)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "install/payload.hpp"

#include "figures.hpp"

namespace {


// Unpacked MiB over seconds: 10 MiB (10485760 bytes) in 500 ms gives 10 / 0.5 = 20.
double mb_per_s(std::uint64_t bytes, double ms) { return double(bytes) / (1024.0 * 1024.0) / (ms / 1000.0); }

}  // namespace

int main(int argc, char** argv) {
  // A non-numeric or negative count reads as 0 or less and is raised to 1, so "abc" runs once.
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  std::printf("payload unpacking, %d runs each (best / median); MB = 2^20 bytes\n\n", runs);
  std::printf("%-22s %10s %10s %6s | %9s %9s %8s | %9s %9s | %9s\n", "file", "unpacked", "packed", "ratio",
              "inflate", "median", "MB/s", "memcpy", "MB/s", "fresh cpy");

  std::uint64_t total_out = 0, total_in = 0;
  double total_inflate = 0, total_copy = 0, total_fresh = 0;
  for (const auto& entry : nuvra_setup::PAYLOAD_FILES) {
    std::size_t got = 0;
    bool failed = false;
    // `failed` stays set once any run reports an error; `got` keeps only the last run's size.
    const Stats inflate = measure(runs, [&] {
      const auto bytes = nuvra_setup::load_payload(entry.name);
      failed = failed || bytes.error.has_value();
      got = bytes.bytes.size();
    });
    // Either fault ends the whole benchmark with status 1 before this file's row is printed.
    if (failed || got != entry.unpacked_size) {
      std::printf("%s: unpacking failed or gave %zu bytes\n", std::string(entry.name).c_str(), got);
      return 1;
    }
    // memcpy of the unpacked size, into a warm buffer and into a freshly allocated one (as unpacking does).
    std::vector<std::uint8_t> src(entry.unpacked_size, 0x5A), dst(entry.unpacked_size);
    const Stats copy = measure(runs, [&] { std::memcpy(dst.data(), src.data(), src.size()); });
    // Each run allocates, copies and frees its own buffer; writing its last byte into `dst` makes
    // the copied bytes used after the lambda.
    const Stats fresh = measure(runs, [&] {
      std::vector<std::uint8_t> out(src.size());
      std::memcpy(out.data(), src.data(), src.size());
      dst[0] ^= out[out.size() - 1];
    });
    // The ratio is packed as a share of unpacked: 3 MiB packed from 12 MiB prints 25.0%.
    std::printf("%-22s %10llu %10zu %5.1f%% | %7.1fms %7.1fms %8.1f | %7.2fms %9.1f | %7.2fms\n",
                std::string(entry.name).c_str(), (unsigned long long)entry.unpacked_size, entry.data.size(),
                100.0 * double(entry.data.size()) / double(entry.unpacked_size), inflate.best, inflate.median,
                mb_per_s(entry.unpacked_size, inflate.best), copy.best, mb_per_s(entry.unpacked_size, copy.best),
                fresh.best);
    // The totals add each file's best time rather than timing the files together.
    total_out += entry.unpacked_size;
    total_in += entry.data.size();
    total_inflate += inflate.best;
    total_copy += copy.best;
    total_fresh += fresh.best;
  }
  // The median column stays empty here because only best times were summed.
  std::printf("%-22s %10llu %10llu %5.1f%% | %7.1fms %9s %8.1f | %7.2fms %9.1f | %7.2fms\n", "all six",
              (unsigned long long)total_out, (unsigned long long)total_in, 100.0 * double(total_in) / double(total_out),
              total_inflate, "", mb_per_s(total_out, total_inflate), total_copy, mb_per_s(total_out, total_copy),
              total_fresh);
  return 0;
}
