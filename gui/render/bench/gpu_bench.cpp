// The GPU half of render_bench: the same list through the Direct3D renderer, timed until the
// device has finished the frame. Under Wine the device is backed by OpenGL; on a machine whose
// OpenGL is Mesa's software one (llvmpipe) these figures are CPU time, not a graphics card's.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "gpu/gpu_renderer.hpp"

namespace gui {

void bench_gpu(const FontBook& fonts, const DisplayList& list, int runs) {
  auto made = gpu::GpuRenderer::create(fonts);
  if (!made) {
    std::printf("GPU renderer: none (%s)\n", made.error().c_str());
    return;
  }
  gpu::GpuRenderer& gpu = *made.value();
  std::printf("GPU renderer: Direct3D 11, %s\n", gpu.description().c_str());
  const auto ms_since = [](std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
  };
  const auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  const Color window = Color::rgb8(0xF7, 0xF8, 0xFA);
  std::string error;
  for (float scale : {1.f, 1.5f, 2.f}) {
    const int w = static_cast<int>(960 * scale), h = static_cast<int>(640 * scale);
    std::vector<double> cold, warm;
    for (int i = 0; i < 3; ++i) {
      auto fresh = gpu::GpuRenderer::create(fonts);
      if (!fresh) return;
      const auto t = std::chrono::steady_clock::now();
      if (!fresh.value()->render(list, w, h, scale, window, error) || !fresh.value()->finish(error)) break;
      cold.push_back(ms_since(t));
    }
    gpu.render(list, w, h, scale, window, error);
    gpu.finish(error);
    for (int i = 0; i < runs; ++i) {
      const auto t = std::chrono::steady_clock::now();
      if (!gpu.render(list, w, h, scale, window, error) || !gpu.finish(error)) break;
      warm.push_back(ms_since(t));
    }
    if (cold.empty() || warm.empty()) {
      std::printf("GPU renderer failed: %s\n", error.c_str());
      return;
    }
    std::printf("GPU scale %.2g (%dx%d): cold median %.2f ms (device made first), warm median %.2f ms (min %.2f)\n",
                scale, w, h, median(cold), median(warm), *std::min_element(warm.begin(), warm.end()));
  }
}

}  // namespace gui
