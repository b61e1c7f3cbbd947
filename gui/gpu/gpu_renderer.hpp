#pragma once
// The Direct3D 11 renderer: replays the same display list as the software renderer into a frame
// texture of its own, from which a window's flip-model swap chain is filled and presented with
// vertical sync (only the changed parts copied and presented), and from which tests read the
// frame back.
//
// Implemented: rounded quads with borders (coverage computed per pixel, edges snapped as the
// software renderer snaps them), text from a glyph atlas filled by the same stb_truetype
// glyph bitmaps, SVG drawings rasterised at their device size and images sampled linear or
// nearest as cached textures, tint, nested clips (scissor), layers at an opacity (an offscreen
// target composited at it), premultiplied alpha throughout, rendering only the damaged
// rectangles of a frame (each replays the list clipped to it; layers are cleared and composited
// within it).
// Limits: one device, made on the thread that renders; a removed or lost device is reported as
// an error of render or present, after which the renderer is of no more use.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "base/color.hpp"
#include "render/display_list.hpp"
#include "render/pixels.hpp"
#include "render/surface.hpp"
#include "runtime/expected.hpp"

namespace gui::gpu {

struct GpuOptions {
  // Fails the device creation as a missing driver would; for the fallback tests.
  bool refuse_device = false;
  // The window's Auto choice takes any device that can be made, even a software adapter or one
  // slower than the software renderer; for the Direct3D path's own tests and benchmarks.
  bool any_device = false;
};

// What the system says of the device's adapter.
struct AdapterInfo {
  std::string name;
  unsigned vendor = 0, device = 0;  // PCI ids
  bool software = false;            // the system flags it as a software adapter
};

struct PresentStats {
  std::uint64_t presents = 0;
  std::uint64_t copied_px = 0;
};

class GpuRenderer {
 public:
  // A hardware device of feature level 10.0 or higher with the shaders compiled; the error says
  // what failed.
  static Expected<std::unique_ptr<GpuRenderer>, std::string> create(const FontBook& fonts, GpuOptions options = {});
  ~GpuRenderer();
  GpuRenderer(const GpuRenderer&) = delete;
  GpuRenderer& operator=(const GpuRenderer&) = delete;

  // "feature level 11.0, <adapter name>".
  std::string description() const;
  const AdapterInfo& adapter() const;

  // Renders `list` over `background` into the frame (made width x height device px). False with
  // the reason when the device is gone.
  bool render(const DisplayList& list, int width, int height, float scale, Color background, std::string& error) {
    return render(list, width, height, scale, background, {}, error);
  }
  // The same within the `damage` rectangles (device px) only: the pixels outside them keep the
  // last frame's. The whole frame when `damage` is empty, on the first frame, on a frame of a new
  // size and after a render that failed.
  bool render(const DisplayList& list, int width, int height, float scale, Color background,
              std::span<const IRect> damage, std::string& error);
  // Renders a small frame, whole and in part, with quads, sampled pictures and a layer (no text:
  // the faces' caches belong to the thread that renders with them) and waits for the device, so
  // that the driver compiles what it compiles on first use here rather than in a window's frames.
  bool warm_up(std::string& error);
  // Waits until the device has carried out everything asked so far (for timing).
  bool finish(std::string& error);
  // The last frame, through a staging texture.
  bool read_back(Surface& out, std::string& error);

  // Makes the flip-model swap chain of the window `hwnd` (an HWND; resized to the frame on present).
  bool attach(void* hwnd, std::string& error);
  // Copies into the swap chain's buffer what changed since that buffer was presented last (the
  // whole frame while the buffers are new) and presents it with vertical sync, telling the system
  // which parts changed: what was rendered since the last present and `damage` (device px; empty
  // means all of it).
  bool present(std::span<const IRect> damage, std::string& error);
  // Presents so far and the pixels copied into the swap chain for them.
  PresentStats present_stats() const;
  // Presents the last frame again (a window uncovered).
  bool present_again(std::string& error) { return present({}, error); }

  // Marks the device lost, as a driver reset would; for the fallback tests.
  void lose_device();

  struct Impl;

 private:
  explicit GpuRenderer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace gui::gpu
