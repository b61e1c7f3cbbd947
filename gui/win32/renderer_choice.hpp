#pragma once
// How the Auto choice judges a Direct3D device against the software renderer. A software adapter
// (flagged as one by the system, or the Basic Render Driver by its ids) is never taken. Any other
// device renders a trial frame the size of the window, whole and warm, as the software renderer
// does; the device is kept unless its best of three takes more than kSlowerMargin times the
// software renderer's best of three: a tie goes to the device, which leaves the main thread free.
#include <optional>
#include <string>

#include "gpu/gpu_renderer.hpp"
#include "render/display_list.hpp"

namespace gui::win32 {

inline constexpr double kSlowerMargin = 1.1;

// Both renderers' best warm time for the same whole frame.
struct TrialTimes {
  int width = 0, height = 0;  // device px
  double gpu_ms = 0, software_ms = 0;
};

struct Verdict {
  bool gpu = false;
  std::string reason;  // for the log: which renderer and why, with the figures
};

// The Basic Render Driver's ids, which it keeps however the system flags it.
inline constexpr unsigned kBasicRenderVendor = 0x1414, kBasicRenderDevice = 0x8c;

bool software_adapter(const gpu::AdapterInfo& adapter);

// The verdict on a device described by `description` (GpuRenderer::description): `times` is
// what the trial measured, none when it was not run (a software adapter needs none).
Verdict judge_device(const std::string& description, const gpu::AdapterInfo& adapter,
                     const std::optional<TrialTimes>& times);

// What the trial draws at `width` x `height` device px (scale 1): a stretched backdrop, a
// translucent rounded panel with cards on it, a faded layer and a clip, no text (the faces'
// caches belong to the window's thread).
DisplayList trial_frame(int width, int height);

// Times the trial frame on both renderers; the error says why the device failed.
Expected<TrialTimes, std::string> time_trial(gpu::GpuRenderer& gpu, const FontBook& fonts, int width, int height);

}  // namespace gui::win32
