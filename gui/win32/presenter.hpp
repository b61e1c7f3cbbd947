#pragma once
// Shows software-rendered frames: a top-down 32bpp DIB section holds the last frame, and both
// present() and WM_PAINT copy from it, so a repaint after a restore or an uncovering shows the
// last frame without asking the program for a redraw.
#include <windows.h>

#include <span>
#include <string>

#include "render/pixels.hpp"

namespace gui {
struct Surface;
}

namespace gui::win32 {

class DibPresenter {
 public:
  DibPresenter() = default;
  ~DibPresenter();
  DibPresenter(const DibPresenter&) = delete;
  DibPresenter& operator=(const DibPresenter&) = delete;

  // Makes the DIB `width` x `height` (kept when it already is); the error says why not.
  bool resize(int width, int height, std::string& error);
  // Copies the `damage` rectangles of `frame` into the DIB and blits them to the window; all of
  // it when `damage` is empty or the DIB was just made (resized) and holds no earlier frame.
  bool present(HWND hwnd, const Surface& frame, std::span<const IRect> damage, std::string& error);
  // Shows the dirty part again inside WM_PAINT's BeginPaint/EndPaint.
  void present_again(HDC dc, const RECT& dirty) const;

  int width() const { return width_; }
  int height() const { return height_; }
  // The DIB's pixels (0xAARRGGBB rows, top-down), for reading a frame back.
  const std::uint32_t* pixels() const { return static_cast<const std::uint32_t*>(bits_); }

 private:
  void release();
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previous_ = nullptr;
  void* bits_ = nullptr;
  int width_ = 0, height_ = 0;
  bool holds_frame_ = false;  // the DIB has a whole frame, so a damaged part can go over it
};

}  // namespace gui::win32
