/*
 * Keeps a memory DC with a DIB section selected into it as the copy of the last frame. resize
 * makes or replaces it, present copies damaged rows from the Surface and then blits them to the
 * window, and present_again blits straight from it during WM_PAINT. release resets every field, so
 * a failed or zero-size resize leaves the presenter empty.
 */
#include "win32/presenter.hpp"

#include <cstring>

#include "render/surface.hpp"
#include "win32/system.hpp"

namespace gui::win32 {

DibPresenter::~DibPresenter() { release(); }

void DibPresenter::release() {
  if (dc_) {
    // The old object goes back into the DC first, because GDI cannot delete a bitmap that is still
    // selected into a DC.
    SelectObject(dc_, previous_);
    DeleteDC(dc_);
  }
  if (bitmap_) DeleteObject(bitmap_);
  dc_ = nullptr;
  bitmap_ = nullptr;
  bits_ = nullptr;
  width_ = height_ = 0;
  holds_frame_ = false;
}

bool DibPresenter::resize(int width, int height, std::string& error) {
  if (bitmap_ && width == width_ && height == height_) return true;
  release();
  // A zero or negative size leaves no DIB, and present then shows nothing and still reports
  // success.
  if (width <= 0 || height <= 0) return true;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down, like the Surface
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  dc_ = CreateCompatibleDC(nullptr);
  if (!dc_) {
    error = "CreateCompatibleDC: " + error_text(GetLastError());
    return false;
  }
  bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
  if (!bitmap_ || !bits_) {
    error = "CreateDIBSection " + std::to_string(width) + "x" + std::to_string(height) + ": " +
            error_text(GetLastError());
    DeleteDC(dc_);
    dc_ = nullptr;
    bitmap_ = nullptr;
    return false;
  }
  previous_ = SelectObject(dc_, bitmap_);
  width_ = width;
  height_ = height;
  // The new DIB starts zeroed; holds_frame_ stays false, so the next present copies the whole
  // frame.
  std::memset(bits_, 0, std::size_t(width) * height * 4);
  return true;
}

bool DibPresenter::present(HWND hwnd, const Surface& frame, std::span<const IRect> damage, std::string& error) {
  if (!resize(frame.width, frame.height, error)) return false;
  // A frame whose pixel count differs from the DIB's is skipped without an error.
  if (!bits_ || frame.pixels.size() != std::size_t(width_) * std::size_t(height_)) return true;
  const IRect all{0, 0, width_, height_};
  const std::span<const IRect> parts = damage.empty() || !holds_frame_ ? std::span<const IRect>(&all, 1) : damage;
  // Pending GDI work on the DIB is flushed before the CPU writes its bits.
  GdiFlush();
  auto* bits = static_cast<std::uint32_t*>(bits_);
  for (const IRect& part : parts) {
    const IRect r = part.intersect(all);
    for (int y = r.y0; y < r.y1; ++y) {
      // Surface and DIB share width and row order, so one offset addresses a pixel in both; for
      // example, width 800, row 2 and x0 10 give 1610.
      const std::size_t at = std::size_t(y) * std::size_t(width_) + std::size_t(r.x0);
      std::memcpy(bits + at, frame.pixels.data() + at, std::size_t(r.width()) * sizeof(std::uint32_t));
    }
  }
  holds_frame_ = true;
  if (HDC dc = GetDC(hwnd)) {
    for (const IRect& part : parts) {
      const IRect r = part.intersect(all);
      if (!r.empty()) BitBlt(dc, r.x0, r.y0, r.width(), r.height(), dc_, r.x0, r.y0, SRCCOPY);
    }
    ReleaseDC(hwnd, dc);
  }
  return true;
}

void DibPresenter::present_again(HDC dc, const RECT& dirty) const {
  if (!dc_) {
    // Before any DIB exists, the dirty part is painted black.
    FillRect(dc, &dirty, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    return;
  }
  BitBlt(dc, dirty.left, dirty.top, dirty.right - dirty.left, dirty.bottom - dirty.top, dc_, dirty.left, dirty.top,
         SRCCOPY);
}

}  // namespace gui::win32
