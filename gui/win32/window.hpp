#pragma once
// The program's one window on Win32, as the runtime's Platform.
//
// Implemented:
// - a frameless, non-resizable window of a logical inner size, centred on the primary monitor's
//   work area; caption, system menu and minimise styles stay (taskbar clicks, Alt+Space, the
//   minimise animation and DWM's shadow need them) and the frame is removed in WM_NCCALCSIZE;
// - per-monitor DPI v2: scale = dpi / 96, sizes rounded, re-sized on WM_DPICHANGED;
// - rounded corners, shadow and dark frame asked of DWM when it is there;
// - file drops accepted (and let go: nothing uses them); big and small icons from the program
//   file's icon group at the system's sizes for the DPI (RGBA pixels when it has none);
// - frames shown from a DIB, or presented by the renderer itself; WM_PAINT repaints the last frame
//   from the DIB or through the renderer;
// - mouse with capture, hover leave, wheel; keys; WM_CHAR with surrogate pairs; input-method
//   results (the composition shows in the system's window at the caret); clipboard text; the
//   I-beam and hand cursors;
// - move-drag on request, with the release the modal loop swallows put back;
// - a close veto: WM_CLOSE still reaches the runtime (which refuses it), WM_QUERYENDSESSION is
//   answered FALSE and the system's shutdown block reason is set while it stands;
// - a wake-up message any thread may post, and a wait bounded by the next timer deadline.
// The window procedure only records events; the runtime handles them after `wait` returns (or in
// the modal pump while the system's move loop runs), never inside another message.
#include <memory>
#include <string>

#include "runtime/expected.hpp"
#include "runtime/platform.hpp"
#include "runtime/window_desc.hpp"

namespace gui::win32 {

// The window's renderer, which may put frames into the window by itself (the GPU renderer's swap
// chain) and then shows them again when the window needs repainting.
class FrameOwner {
 public:
  virtual ~FrameOwner() = default;
  // Shows the last frame again (inside WM_PAINT).
  virtual void present_again() = 0;
};

class Window final : public Platform {
 public:
  // The error is the system's reason.
  static Expected<std::unique_ptr<Window>, std::string> create(const WindowDesc& desc);
  ~Window() override;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  void* native_handle() const;
  // The DIB of the last frame shown, as 0xAARRGGBB top-down rows, and its size (device px).
  const std::uint32_t* last_frame(int& width, int& height) const;
  // Makes the frame buffer for the current size; false with the reason when it cannot be made.
  bool make_presenter(std::string& error);
  // The renderer that WM_PAINT asks to present again while the last frame is one it presented
  // itself (presented_by_renderer); frames given to present() repaint from the DIB.
  void set_frame_owner(FrameOwner* owner);

  Clock::time_point now() const override;
  float scale() const override;
  std::vector<platform::Event> wait(std::optional<Clock::time_point> deadline) override;
  std::function<void()> waker() override;
  void set_modal_pump(ModalPump pump) override;
  void present(const Surface& frame, std::span<const IRect> damage) override;
  void presented_by_renderer() override;
  void set_title(const std::string& text) override;
  void set_dark(bool dark) override;
  void set_cursor(platform::CursorIcon icon) override;
  void set_ime_area(std::optional<Rect> caret) override;
  void set_close_veto(const std::optional<std::string>& reason) override;
  void begin_move_drag() override;
  std::optional<std::string> read_clipboard() override;
  void write_clipboard(const std::string& text) override;

  struct Impl;

 private:
  explicit Window(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace gui::win32
