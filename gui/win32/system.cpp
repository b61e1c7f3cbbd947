/*
 * Wraps Win32 and DWM calls that may be missing on a given system. Newer user32 functions are
 * looked up by name, and dwmapi is loaded from the system directory once. Each wrapper does
 * nothing, or falls back, when its function is absent. end_process ends the whole process at once
 * after flushing the C streams.
 */
#include "win32/system.hpp"

#include <cstdio>

namespace gui::win32 {
namespace {

HMODULE system_library(const wchar_t* name) {
  // LOAD_LIBRARY_SEARCH_SYSTEM32 searches only the system directory, so a DLL of the same name
  // beside the program is never loaded.
  return LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
}

template <class F>
F user32_function(const char* name) {
  // A module that is not loaded, or a missing export, gives a null pointer, which callers test.
  return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

// Matches the layout of DWM's MARGINS: left, right, top and bottom as int.
struct Margins {
  int left, right, top, bottom;
};
using DwmSetWindowAttributeFn = HRESULT(WINAPI*)(HWND, DWORD, LPCVOID, DWORD);
using DwmExtendFrameFn = HRESULT(WINAPI*)(HWND, const Margins*);

struct Dwm {
  DwmSetWindowAttributeFn set_attribute = nullptr;
  DwmExtendFrameFn extend_frame = nullptr;
};

// Loaded once and kept for the process's life.
const Dwm& dwm() {
  // A function-local static is initialised once, on the first call, even with concurrent callers;
  // the library is never freed, so the pointers stay valid.
  static const Dwm loaded = [] {
    Dwm d;
    if (HMODULE lib = system_library(L"dwmapi.dll")) {
      d.set_attribute = reinterpret_cast<DwmSetWindowAttributeFn>(
          reinterpret_cast<void*>(GetProcAddress(lib, "DwmSetWindowAttribute")));
      d.extend_frame = reinterpret_cast<DwmExtendFrameFn>(
          reinterpret_cast<void*>(GetProcAddress(lib, "DwmExtendFrameIntoClientArea")));
    }
    return d;
  }();
  return loaded;
}

constexpr DWORD kUseImmersiveDarkMode = 20;    // DWMWA_USE_IMMERSIVE_DARK_MODE
constexpr DWORD kWindowCornerPreference = 33;  // DWMWA_WINDOW_CORNER_PREFERENCE
constexpr int kCornerRound = 2;                // DWMWCP_ROUND

}  // namespace

void enable_per_monitor_dpi() {
  using Fn = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT);
  if (auto set = user32_function<Fn>("SetProcessDpiAwarenessContext")) set(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
}

int system_metric(int index, UINT dpi) {
  using Fn = int(WINAPI*)(int, UINT);
  static const Fn for_dpi = user32_function<Fn>("GetSystemMetricsForDpi");
  // Without GetSystemMetricsForDpi, the metric follows the system DPI and `dpi` is ignored.
  return for_dpi ? for_dpi(index, dpi) : GetSystemMetrics(index);
}

UINT dpi_of(HWND hwnd) {
  using Fn = UINT(WINAPI*)(HWND);
  if (auto get = user32_function<Fn>("GetDpiForWindow"))
    if (UINT dpi = get(hwnd)) return dpi;
  HDC dc = GetDC(hwnd);
  // LOGPIXELSX gives the DC's horizontal DPI; 96 is used when there is no DC or no positive value.
  int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSX) : 96;
  if (dc) ReleaseDC(hwnd, dc);
  return dpi > 0 ? UINT(dpi) : 96;
}

void request_round_corners(HWND hwnd) {
  if (!dwm().set_attribute) return;
  int preference = kCornerRound;
  dwm().set_attribute(hwnd, kWindowCornerPreference, &preference, sizeof preference);
}

void request_shadow(HWND hwnd) {
  // A frameless window gets DWM's shadow once the frame reaches a pixel into the client area.
  if (!dwm().extend_frame) return;
  const Margins margins{1, 1, 1, 1};
  dwm().extend_frame(hwnd, &margins);
}

void request_dark_frame(HWND hwnd, bool dark) {
  if (!dwm().set_attribute) return;
  BOOL value = dark ? TRUE : FALSE;
  dwm().set_attribute(hwnd, kUseImmersiveDarkMode, &value, sizeof value);
}

void end_process(int status) {
  std::fflush(nullptr);
  // TerminateProcess ends every thread at once, workers still running tasks included, without
  // running static destructors.
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(status));
  ExitProcess(static_cast<UINT>(status));  // not reached: the process ends with the call above
}

}  // namespace gui::win32
