/*
 * Decides between the Direct3D renderer and the software renderer. time_trial draws one synthetic
 * display list on both and times each warm run, and judge_device turns the adapter's facts and
 * those times into a Verdict with a reason for the log. A software adapter is rejected before any
 * timing.
 */
#include "win32/renderer_choice.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "render/software_renderer.hpp"

namespace gui::win32 {

namespace {

std::string ms_text(double ms) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f ms", ms);
  return buf;
}

std::string hex_text(unsigned v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%x", v);
  return buf;
}

// A small RGBA pattern that the trial stretches over the whole frame, so both renderers sample a
// scaled image; each channel stays between 180 and 254.
ImageHandle trial_backdrop() {
  constexpr int w = 96, h = 64;
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = &px[(static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x)) * 4];
      p[0] = static_cast<std::uint8_t>(180 + x % 40);
      p[1] = static_cast<std::uint8_t>(190 + y % 40);
      p[2] = static_cast<std::uint8_t>(215 + (x + y) % 40);
      p[3] = 255;
    }
  return ImageHandle::from_rgba(w, h, std::move(px));
}

using Ms = std::chrono::duration<double, std::milli>;

// The best of `runs` timings of `f` after one untimed run; nullopt when `f` fails.
template <class F>
std::optional<double> best_warm(int runs, F&& f) {
  // The first call warms up and is not timed; a failure on any call gives nullopt, so no device is
  // judged on a partial timing.
  if (!f()) return std::nullopt;
  // Starts above any real time, so the first timed run always sets best.
  double best = 1e300;
  for (int i = 0; i < runs; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    if (!f()) return std::nullopt;
    best = std::min(best, Ms(std::chrono::steady_clock::now() - t0).count());
  }
  return best;
}

}  // namespace

bool software_adapter(const gpu::AdapterInfo& adapter) {
  return adapter.software || (adapter.vendor == kBasicRenderVendor && adapter.device == kBasicRenderDevice);
}

Verdict judge_device(const std::string& description, const gpu::AdapterInfo& adapter,
                     const std::optional<TrialTimes>& times) {
  if (software_adapter(adapter))
    return {false, "software renderer: the Direct3D 11 device is a software adapter (" + description + ", vendor " +
                       hex_text(adapter.vendor) + ", device " + hex_text(adapter.device) + ")"};
  if (!times) return {true, "Direct3D 11 renderer (" + description + ")"};
  const std::string frame = std::to_string(times->width) + " x " + std::to_string(times->height);
  // With kSlowerMargin at 1.1 and a 10 ms software frame, the device is dropped only above 11 ms;
  // exactly 11 ms keeps it.
  if (times->gpu_ms > times->software_ms * kSlowerMargin)
    return {false, "software renderer: faster than the Direct3D 11 device (" + description + ") for a whole " + frame +
                       " frame: " + ms_text(times->software_ms) + " against " + ms_text(times->gpu_ms)};
  return {true, "Direct3D 11 renderer (" + description + "): a whole " + frame + " frame in " +
                    ms_text(times->gpu_ms) + ", the software renderer's in " + ms_text(times->software_ms)};
}

DisplayList trial_frame(int width, int height) {
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const Color ink = Color::rgb8(0x18, 0x22, 0x33), line = Color::rgb8(0xD0, 0xD7, 0xE2);
  DisplayList list;
  auto& c = list.commands;
  c.push_back(FillQuad{{0, 0, w, h}, {}, Color::rgb8(0xF7, 0xF8, 0xFA)});
  c.push_back(DrawImage{trial_backdrop(), {0, 0, w, h}});
  const Rect panel{w * 0.25f, h * 0.06f, w * 0.72f, h * 0.9f};
  c.push_back(FillQuad{panel, {14, 14, 14, 14}, Color::rgb8(255, 255, 255).with_alpha(0.78f), 1, line});
  c.push_back(PushClip{panel});
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      // Cards sit on a 3 by 3 grid of thirds of the panel's width and quarters of its height,
      // offset 24 and 60 px from its top left.
      const Rect card{panel.x + 24 + static_cast<float>(col) * panel.width / 3, panel.y + 60 + static_cast<float>(row) * panel.height / 4,
                      panel.width / 3 - 32, panel.height / 4 - 24};
      c.push_back(FillQuad{card, {10, 10, 10, 10}, ink.with_alpha(0.06f), 1, line});
      c.push_back(FillQuad{{card.x + 12, card.y + 12, 32, 32}, {8, 8, 8, 8}, Color::rgb8(0x2F, 0x72, 0xC2)});
    }
  // Both bars go inside a layer pushed with 0.5, which is closed before the clip so the nesting
  // stays balanced.
  c.push_back(PushLayer{0.5f});
  c.push_back(FillQuad{{panel.x + 24, panel.bottom() - 64, panel.width - 48, 8}, {4, 4, 4, 4}, line});
  c.push_back(FillQuad{{panel.x + 24, panel.bottom() - 64, panel.width / 3, 8}, {4, 4, 4, 4}, ink});
  c.push_back(PopLayer{});
  c.push_back(PopClip{});
  return list;
}

Expected<TrialTimes, std::string> time_trial(gpu::GpuRenderer& gpu, const FontBook& fonts, int width, int height) {
  // Sizes are raised to at least 64 px, so a tiny or zero-size window still gives a frame to
  // measure.
  width = std::max(width, 64);
  height = std::max(height, 64);
  const DisplayList list = trial_frame(width, height);
  const Color background = Color::rgb8(0xF7, 0xF8, 0xFA);
  constexpr int runs = 3;
  std::string error;
  // Each timed GPU run is render followed by finish; if either fails, `error` holds the reason and
  // the trial ends.
  const auto on_gpu = best_warm(runs, [&] { return gpu.render(list, width, height, 1, background, error) && gpu.finish(error); });
  if (!on_gpu) return Unexpected<std::string>(error);
  SoftwareRenderer software(fonts);
  Surface frame(width, height);
  const auto in_software = best_warm(runs, [&] {
    // Clearing is part of the timed software run, matching the background that the GPU render
    // receives.
    software.clear(frame, background);
    software.render(list, frame, 1);
    return true;
  });
  // The software run always returns true, so value_or(0) never takes effect here.
  return TrialTimes{width, height, *on_gpu, in_software.value_or(0)};
}

}  // namespace gui::win32
