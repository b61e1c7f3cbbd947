#include "win32/window_renderer.hpp"

#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "base/debug_log.hpp"
#include "win32/renderer_choice.hpp"

namespace gui::win32 {

namespace {
void debug(const std::string& text) { debug_log(kRendererLog, text); }

// The client area in device px.
std::pair<int, int> client_size(void* hwnd) {
  RECT client{};
  GetClientRect(static_cast<HWND>(hwnd), &client);
  return {static_cast<int>(client.right - client.left), static_cast<int>(client.bottom - client.top)};
}

}  // namespace

RendererPick make_device(const FontBook& fonts, gpu::GpuOptions options, int width, int height,
                         const std::function<bool()>& abandoned) {
  auto made = gpu::GpuRenderer::create(fonts, options);
  if (!made) return {nullptr, "software renderer: no Direct3D 11 device: " + made.error()};
  std::unique_ptr<gpu::GpuRenderer> gpu = std::move(made.value());
  const auto gone = [] { return RendererPick{nullptr, "software renderer: the window went before the device was ready"}; };
  if (abandoned && abandoned()) return gone();
  std::string error;
  if (!gpu->warm_up(error)) return {nullptr, "software renderer: the Direct3D 11 device's first frame failed: " + error};
  if (options.any_device) {
    std::string reason = "Direct3D 11 renderer (" + gpu->description() + "): any device taken";
    return {std::move(gpu), std::move(reason)};
  }
  std::optional<TrialTimes> times;
  if (abandoned && abandoned()) return gone();
  if (!software_adapter(gpu->adapter())) {
    auto timed = time_trial(*gpu, fonts, width, height);
    if (!timed) return {nullptr, "software renderer: the Direct3D 11 device's trial frame failed: " + timed.error()};
    times = timed.value();
  }
  Verdict verdict = judge_device(gpu->description(), gpu->adapter(), times);
  if (!verdict.gpu) gpu.reset();
  return {std::move(gpu), std::move(verdict.reason)};
}

RendererPick attach_swap_chain(void* hwnd, RendererPick made) {
  if (!made.gpu) return made;
  std::string error;
  if (!made.gpu->attach(hwnd, error)) return {nullptr, "software renderer: no swap chain: " + error};
  return made;
}

RendererPick pick_renderer(void* hwnd, RendererChoice choice, const FontBook& fonts, gpu::GpuOptions options) {
  if (choice == RendererChoice::Cpu) return {nullptr, "software renderer: the settings ask for it (renderer = Cpu)"};
  const auto [width, height] = client_size(hwnd);
  return attach_swap_chain(hwnd, make_device(fonts, options, width, height));
}

// Shared by the window's renderer and the thread that makes the device, which may outlive it.
struct PendingDevice {
  mutable std::mutex mutex;
  std::condition_variable settled;
  std::optional<RendererPick> made;
  bool abandoned = false;  // the window's renderer is gone: stop at the next step
  bool finished = false;   // the thread is done with the device
};

WindowRenderer::WindowRenderer(Window& window, const FontBook& fonts, RendererChoice choice, gpu::GpuOptions options,
                               Start start)
    : window_(window), software_(fonts) {
  window_.set_frame_owner(this);
  if (choice == RendererChoice::Auto && start == Start::AfterFirstFrame) {
    auto pending = std::make_shared<PendingDevice>();
    try {
      // The device holds on to the faces only to render with them, on the window's thread. Once it
      // is ready the window is woken to take it over while nothing happens, so that its first
      // frame (the swap chain's first present, every picture uploaded) does not wait for a click.
      std::thread([pending, &fonts, options, size = client_size(window.native_handle()), wake = window.waker()] {
        RendererPick made = make_device(fonts, options, size.first, size.second, [&pending] {
          std::lock_guard lock(pending->mutex);
          return pending->abandoned;
        });
        {
          std::lock_guard lock(pending->mutex);
          pending->made.emplace(std::move(made));
          pending->finished = true;
        }
        pending->settled.notify_all();
        wake();
      }).detach();
      pending_ = std::move(pending);
      debug("software renderer while the Direct3D 11 device is made");
      return;
    } catch (const std::system_error& e) {
      debug(std::string("no thread to make the device on (") + e.what() + "): made now");
    }
  }
  use(pick_renderer(window.native_handle(), choice, fonts, options));
}

void WindowRenderer::use(RendererPick pick) {
  debug(pick.reason);
  gpu_ = std::move(pick.gpu);
  if (gpu_) software_.drop_frame();
}

bool WindowRenderer::take_pending() {
  std::optional<RendererPick> made;
  {
    std::lock_guard lock(pending_->mutex);
    if (!pending_->made) return false;
    made = std::move(pending_->made);
  }
  pending_.reset();
  // The swap chain is made here, on the window's own thread.
  use(attach_swap_chain(window_.native_handle(), std::move(*made)));
  return gpu_ != nullptr;
}

bool WindowRenderer::wants_whole_frame() const {
  if (lost_on_repaint_) return true;
  if (!pending_) return false;
  std::lock_guard lock(pending_->mutex);
  return pending_->made.has_value();
}

// A process that ends while the device is being made on the side may be killed inside the driver
// (under Wine, in OpenGL): the thread is told to stop at its next step and given a while to.
WindowRenderer::~WindowRenderer() {
  window_.set_frame_owner(nullptr);
  if (!pending_) return;
  std::unique_lock lock(pending_->mutex);
  pending_->abandoned = true;
  pending_->settled.wait_for(lock, std::chrono::seconds(10), [&] { return pending_->finished; });
}

void WindowRenderer::fall_back(const std::string& error) {
  debug("software renderer from now on: " + error);
  gpu_.reset();
}

const Surface* WindowRenderer::render(const DisplayList& list, int width, int height, float scale, Color background,
                                      std::span<const IRect> damage) {
  const IRect whole{0, 0, width, height};
  lost_on_repaint_ = false;
  // The swap chain starts empty: its first frame is all new.
  if (pending_ && take_pending()) damage = std::span<const IRect>(&whole, 1);
  if (gpu_) {
    std::string error;
    if (gpu_->render(list, width, height, scale, background, damage, error) && gpu_->present(damage, error))
      return nullptr;
    fall_back(error);
    // Nothing was rendered into the software frame while the GPU rendered: all of it is new.
    damage = std::span<const IRect>(&whole, 1);
  }
  return software_.render(list, width, height, scale, background, damage);
}

void WindowRenderer::present_again() {
  std::string error;
  if (!gpu_ || gpu_->present_again(error)) return;
  fall_back(error);
  lost_on_repaint_ = true;
  window_.waker()();
}

}  // namespace gui::win32
