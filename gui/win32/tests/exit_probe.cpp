// A program that ends the moment its last task delivers, while the workers that ran the tasks
// may still be busy with their own endings: each task writes a log record and keeps data of its
// own thread. Checked from exit_test.sh, which runs it many times in new processes.
//   exit_probe --by-close   the last delivery closes the window, as the window system would
//   exit_probe --by-exit    the last delivery ends the run through the exit task
// Exits 0 after a run, 1 with an "Error: " line when the run fails.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

#include "log/log.hpp"
#include "testing/test_fonts.hpp"
#include "widget/widgets.hpp"
#include "win32/run.hpp"
#include "win32/system.hpp"

namespace {

constexpr int kTasks = 12;

struct Probe {
  bool by_close = false;
  int delivered = 0;
};

struct Delivered {
  std::size_t kept = 0;
};

BOOL CALLBACK post_close(HWND hwnd, LPARAM) {
  PostMessageW(hwnd, WM_CLOSE, 0, 0);
  return TRUE;
}

gui::Task<Delivered> probe_task(int index) {
  return gui::Task<Delivered>::perform(
      [index] {
        thread_local std::vector<std::string> kept;
        kept.push_back(std::string(200, static_cast<char>('a' + index % 26)));
        nuvra_core::log::info("exit_probe", "task " + std::to_string(index) + " ran");
        return kept.size();
      },
      [](std::size_t kept) { return Delivered{kept}; });
}

gui::Application<Probe, Delivered, bool> probe_application() {
  gui::Application<Probe, Delivered, bool> app;
  app.boot = [](bool by_close) {
    std::vector<gui::Task<Delivered>> tasks;
    for (int i = 0; i < kTasks; ++i) tasks.push_back(probe_task(i));
    return std::pair{Probe{by_close}, gui::Task<Delivered>::batch(std::move(tasks))};
  };
  app.update = [](Probe& p, Delivered) {
    if (++p.delivered < kTasks) return gui::Task<Delivered>::none();
    if (!p.by_close) return gui::Task<Delivered>::exit();
    // Only this thread's windows: other test programs may have windows of the same class open.
    EnumThreadWindows(GetCurrentThreadId(), post_close, 0);
    return gui::Task<Delivered>::none();
  };
  app.view = [](const Probe& p) { return gui::Element<Delivered>(gui::text(std::to_string(p.delivered))); };
  app.theme = [](const Probe&) { return gui::Theme(); };
  return app;
}

}  // namespace

static int probe_main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  bool by_close = false;
  for (int i = 1; i < argc; ++i)
    if (std::wstring(argv[i]) == L"--by-close") by_close = true;
  LocalFree(argv);
  // A crash ends the process with a failure status at once, instead of waiting on a debugger.
  SetErrorMode(SEM_NOGPFAULTERRORBOX);
  RegSetKeyValueW(HKEY_CURRENT_USER, L"Software\\Wine\\X11 Driver", L"Managed", REG_SZ, L"N", 2 * sizeof(wchar_t));
  nuvra_core::log::setup_from_env();

  static gui::FontBook fonts;
  if (!gui::add_test_fonts(fonts)) {
    std::fprintf(stderr, "Error: the fonts were refused\n");
    return 1;
  }
  gui::AppSettings settings{&fonts, gui::TextStyle{}, gui::RendererChoice::Cpu};
  if (auto error = gui::win32::run(probe_application(), by_close, settings, gui::WindowDesc{.size = {200, 100}})) {
    std::fprintf(stderr, "Error: %s\n", error->describe().c_str());
    return 1;
  }
  return 0;
}

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { gui::win32::end_process(probe_main()); }
