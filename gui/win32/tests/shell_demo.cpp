// The window test program on its own, for checks that need a separate process: a screenshot of
// the real window, a worker still busy at the end, and a window that cannot be made.
//   shell_demo --shot DIR   writes DIR\headless.png (the same view rendered without a window) and,
//                           once the window shows, DIR\ready with its client rect "x y w h" in
//                           screen px; ends when DIR\done appears.
//   shell_demo --block-worker --exit-after MS
//                           a task blocks a worker for two minutes; the program ends after MS.
// Prints "Error: ..." and exits 1 when the run fails, as the setup program does.
#include <windows.h>
#include <shellapi.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "headless/snapshot.hpp"
#include "shell_app.hpp"
#include "testing/test_fonts.hpp"
#include "unicode/utf.hpp"
#include "win32/run.hpp"

namespace {

using namespace shell_app;

bool window_rect(RECT& out) {
  HWND hwnd = FindWindowW(L"NuvraGuiWindow", nullptr);
  if (!hwnd || !IsWindowVisible(hwnd)) return false;
  RECT client;
  GetClientRect(hwnd, &client);
  POINT origin{0, 0};
  ClientToScreen(hwnd, &origin);
  out = {origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
  return true;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::filesystem::path shot_dir;
  bool block = false;
  long long exit_after = -1;
  for (int i = 1; i < argc; ++i) {
    const std::wstring a = argv[i];
    if (a == L"--shot" && i + 1 < argc) shot_dir = argv[++i];
    if (a == L"--block-worker") block = true;
    if (a == L"--exit-after" && i + 1 < argc) exit_after = _wtoi64(argv[++i]);
  }
  LocalFree(argv);
  // Under Wine without a window manager, unmanaged windows close without a two-second wait.
  RegSetKeyValueW(HKEY_CURRENT_USER, L"Software\\Wine\\X11 Driver", L"Managed", REG_SZ, L"N", 2 * sizeof(wchar_t));

  static gui::FontBook fonts;
  if (!gui::add_test_fonts(fonts)) {
    std::fprintf(stderr, "Error: the fonts were refused\n");
    return 1;
  }
  gui::AppSettings settings{&fonts, gui::TextStyle{}};
  // The screenshot is compared pixel for pixel with the software renderer's headless picture.
  settings.renderer = gui::RendererChoice::Cpu;
  // Keeps the pointer off the window, so no widget shows its hover look in the picture.
  SetCursorPos(0, 0);

  Flags flags;
  flags.block_a_worker = block;
  if (!shot_dir.empty()) {
    Program initial;
    gui::SimulatorSettings headless;
    headless.size = kWindowSize;
    headless.fonts = &fonts;
    if (!gui::render_png(view(initial), headless, unicode::to_utf8((shot_dir / L"headless.png").wstring()))) {
      std::fputs("Error: cannot write the headless picture\n", stderr);
      return 1;
    }
    flags.poll = [shot_dir, written = false]() mutable {
      RECT r;
      if (!written && window_rect(r)) {
        std::ofstream(shot_dir / L"ready.tmp") << r.left << ' ' << r.top << ' ' << (r.right - r.left) << ' '
                                               << (r.bottom - r.top) << '\n';
        std::filesystem::rename(shot_dir / L"ready.tmp", shot_dir / L"ready");
        written = true;
      }
      return std::filesystem::exists(shot_dir / L"done");
    };
  } else if (exit_after >= 0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(exit_after);
    flags.poll = [end] { return std::chrono::steady_clock::now() >= end; };
  }

  if (auto error = gui::win32::run(application(), flags, settings, gui::WindowDesc{.size = kWindowSize})) {
    std::fprintf(stderr, "Error: %s\n", error->describe().c_str());
    return 1;
  }
  return 0;
}
