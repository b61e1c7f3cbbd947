// Stand-in for one of the suite's apps while the real programs are not in assets/payload: a window
// that names the app and the document it was started with, so installs and file types can be tried.
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "texts/app_id.hpp"
#include "unicode/utf.hpp"

#ifndef NUVRA_STANDIN_APP
#error "NUVRA_STANDIN_APP must name the app's index"
#endif

namespace {

constexpr auto kApp = static_cast<nuvra_core::AppId>(NUVRA_STANDIN_APP);

// The window shows the text that CreateWindowExW was given as its creation parameter.
LRESULT CALLBACK window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_NCCREATE:
      SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                        reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams));
      return DefWindowProcW(hwnd, msg, wp, lp);
    case WM_PAINT: {
      const auto* text = reinterpret_cast<const std::wstring*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT r;
      GetClientRect(hwnd, &r);
      InflateRect(&r, -24, -24);
      SetBkMode(dc, TRANSPARENT);
      SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
      if (text) DrawTextW(dc, text->c_str(), static_cast<int>(text->size()), &r, DT_LEFT | DT_TOP | DT_WORDBREAK);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wp, lp);
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  const std::wstring title = unicode::to_wide(nuvra_core::app_title(kApp, nuvra_core::Lang::Vi));
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::wstring text = title + L"\r\n\r\n";
  text += argv && argc > 1 ? std::wstring(argv[1]) : std::wstring(L"(không có tài liệu)");
  if (argv) LocalFree(argv);

  WNDCLASSW wc{};
  wc.lpfnWndProc = window_proc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = L"NuvraStandIn";
  if (!RegisterClassW(&wc)) return 1;
  HWND hwnd = CreateWindowExW(0, wc.lpszClassName, title.c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                              CW_USEDEFAULT, 640, 360, nullptr, nullptr, instance, &text);
  if (!hwnd) return 1;
  ShowWindow(hwnd, show);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
