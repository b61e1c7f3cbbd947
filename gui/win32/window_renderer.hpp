#pragma once
// The window's frame renderer, which also picks the renderer. With the Auto choice it renders with
// the Direct3D renderer and presents through its flip-model swap chain with vertical sync, when a
// device (hardware, feature level 10.0 or higher) and the swap chain can be made and the device
// is neither a software adapter nor slower than the software renderer (win32/renderer_choice.hpp);
// otherwise, with the Cpu choice, and from the moment the device is lost or removed, it renders
// with the software renderer into the frame that the window shows from its DIB. Which one and why
// goes to the debug log hook (base/debug_log.hpp, target gui::renderer, with both renderers' trial
// times). A device lost while rendering or presenting a frame costs nothing on screen: the same
// frame is rendered again by the software renderer.
//
// Made with `Start::AfterFirstFrame`, the device is made, warmed up and judged on a thread of its
// own while the first frames are rendered in software, so the window shows at once (making a
// device and compiling its shaders can take longer than the whole start of the program); when it
// is ready the window is woken and, when the device was kept, the next frame, rendered whole, goes
// through the GPU.
//
// The window repaints a frame the GPU presented by asking this renderer (FrameOwner), which it is
// for as long as it lives; a device lost then wakes the window for the same frame in software.
#include <functional>
#include <memory>
#include <string>

#include "gpu/gpu_renderer.hpp"
#include "runtime/application.hpp"
#include "runtime/frame_renderer.hpp"
#include "win32/window.hpp"

namespace gui::win32 {

inline constexpr std::string_view kRendererLog = "gui::renderer";

struct RendererPick {
  std::unique_ptr<gpu::GpuRenderer> gpu;  // null: the software renderer
  std::string reason;                     // what was chosen and why, for the log
};

// A Direct3D device made, warmed up and judged against the software renderer for a frame of
// `width` x `height` device px (win32/renderer_choice.hpp), without a swap chain yet; null when
// the software renderer is to render. Runs on any thread; stops early when `abandoned` says so.
RendererPick make_device(const FontBook& fonts, gpu::GpuOptions options, int width, int height,
                         const std::function<bool()>& abandoned = {});
// The window's swap chain attached to the device picked, on the window's thread.
RendererPick attach_swap_chain(void* hwnd, RendererPick made);
// The renderer for `hwnd` under `choice`, with the swap chain attached when it is the GPU's.
RendererPick pick_renderer(void* hwnd, RendererChoice choice, const FontBook& fonts, gpu::GpuOptions options = {});

struct PendingDevice;

class WindowRenderer final : public FrameRenderer, private FrameOwner {
 public:
  enum class Start { Now, AfterFirstFrame };
  WindowRenderer(Window& window, const FontBook& fonts, RendererChoice choice, gpu::GpuOptions options = {},
                 Start start = Start::Now);
  ~WindowRenderer() override;
  WindowRenderer(const WindowRenderer&) = delete;
  WindowRenderer& operator=(const WindowRenderer&) = delete;

  // Null when the GPU rendered and presented the frame; the software renderer's frame otherwise.
  const Surface* render(const DisplayList& list, int width, int height, float scale, Color background,
                        std::span<const IRect> damage) override;
  // The device made on the side is ready (or refused), or the device went while presenting a
  // frame again: the next frame decides which renders.
  bool wants_whole_frame() const override;

  // The GPU renderer while it is in use (tests read frames back through it).
  gpu::GpuRenderer* gpu() const { return gpu_.get(); }
  // A device is still being made (Start::AfterFirstFrame).
  bool device_pending() const { return pending_ != nullptr; }

 private:
  void present_again() override;
  void fall_back(const std::string& error);
  // Logs the pick and renders with it from now on.
  void use(RendererPick pick);
  // Takes the device made on the side when it is ready; true when the GPU renders from now on.
  bool take_pending();

  Window& window_;
  SoftwareFrameRenderer software_;  // its frame is let go while the GPU renders
  std::unique_ptr<gpu::GpuRenderer> gpu_;
  bool lost_on_repaint_ = false;  // the device went presenting a frame again: render the next whole
  std::shared_ptr<PendingDevice> pending_;
};

}  // namespace gui::win32
