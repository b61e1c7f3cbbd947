// The program's window run: sizes, title, icon, fonts, and the end through a close request.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <cmath>
#include <string>
#include <atomic>
#include <filesystem>
#include <thread>
#include <variant>

#include "fonts/fonts.hpp"
#include "main/program.hpp"
#include "main/state.hpp"
#include "test_support.hpp"
#include "render/font_face.hpp"
#include "unicode/utf.hpp"
#include "win32/run.hpp"

using namespace nuvra_setup;

namespace {

struct Seen {
  int width = 0, height = 0;
  std::wstring title;
  bool icon = false;
};

// Waits for the program's window, notes what it shows, then asks it to close as the taskbar would.
Seen close_when_shown() {
  Seen seen;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < end) {
    HWND hwnd = FindWindowW(L"NuvraGuiWindow", nullptr);
    if (hwnd && IsWindowVisible(hwnd)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      RECT client{};
      GetClientRect(hwnd, &client);
      seen.width = client.right;
      seen.height = client.bottom;
      wchar_t title[256] = {};
      GetWindowTextW(hwnd, title, 256);
      seen.title = title;
      DWORD_PTR icon = 0;
      SendMessageTimeoutW(hwnd, WM_GETICON, ICON_BIG, 0, SMTO_ABORTIFHUNG, 5000, &icon);
      seen.icon = icon != 0;
      PostMessageW(hwnd, WM_CLOSE, 0, 0);
      return seen;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return seen;
}

TEST(SetupProgram, WindowIconAndFonts) {
  const auto icon = window_icon();
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->width, 256);
  EXPECT_EQ(icon->height, 256);
  EXPECT_EQ(icon->rgba.size(), 256u * 256u * 4u);

  gui::FontBook book;
  EXPECT_TRUE(nuvra_ui::register_fonts(book));
  EXPECT_EQ(book.face_count(), 6u);
  EXPECT_EQ(book.fallback_count(), 1u);
  // The Language page's arrow comes from the fallback face, in every weight.
  for (std::uint16_t weight : {400, 700}) {
    gui::TextStyle style;
    style.font.weight = weight;
    gui::ShapedText shaped;
    book.impl().shape("Tệp → Cài đặt", style, INFINITY, 1, shaped);
    ASSERT_EQ(shaped.glyphs.size(), 10u);
    EXPECT_EQ(shaped.glyphs[3].face, gui::FontBook::Impl::first_fallback);
    EXPECT_GT(shaped.glyphs[3].glyph, 0);
  }
  const auto settings = app_settings(book);
  EXPECT_EQ(settings.fonts, &book);
  EXPECT_EQ(settings.default_text.font.family, "Be Vietnam Pro");
  EXPECT_EQ(settings.default_text.font.weight, 400);
  EXPECT_FALSE(settings.default_text.font.italic);
  EXPECT_EQ(settings.default_text.size, 16.0f);

  EXPECT_EQ(window_description(LaunchFlags{}).size, (gui::Size{960, 640}));
  EXPECT_EQ(window_description(LaunchFlags{{}, true, false, std::nullopt}).size, (gui::Size{560, 340}));
}

TEST(SetupProgram, FailureLineAndExitStatus) {
  const gui::RunError error{gui::RunError::Component::Window, "no display"};
  EXPECT_EQ(run_failure_line(error), "Error: the window could not be created: no display\n");
  EXPECT_EQ(finish_run(error), 1);
  EXPECT_EQ(finish_run(std::nullopt), 0);
}

TEST(SetupProgram, WindowSizesAndCloseRequest) {
  struct Case {
    bool uninstall;
    int width, height;
    const wchar_t* title;
  };
  const Case cases[] = {
      {false, 960, 640, L"C\u00E0i \u0111\u1EB7t Nuvra Office"},
      {true, 560, 340, L"G\u1EE1 c\u00E0i \u0111\u1EB7t Nuvra Office"},
  };
  for (const auto& c : cases) {
    LaunchFlags flags;
    flags.dir = L"C:\\Nowhere\\Nuvra Office";
    flags.uninstall = c.uninstall;
    gui::FontBook fonts;
    ASSERT_TRUE(nuvra_ui::register_fonts(fonts));
    Seen seen;
    std::thread watcher([&] { seen = close_when_shown(); });
    const auto error =
        gui::win32::run(setup_application(), flags, app_settings(fonts), window_description(flags));
    watcher.join();
    EXPECT_FALSE(error) << (error ? error->describe() : "");
    EXPECT_EQ(seen.width, c.width);
    EXPECT_EQ(seen.height, c.height);
    EXPECT_EQ(seen.title, c.title);
    EXPECT_TRUE(seen.icon);
  }
}

void tap(WORD vk) {
  INPUT in[2]{};
  for (auto& i : in) {
    i.type = INPUT_KEYBOARD;
    i.ki.wVk = vk;
  }
  in[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, in, sizeof in[0]);
}

// A coarse print of what the window shows: a grid of its pixels.
std::uint64_t window_print(HWND hwnd) {
  RECT r{};
  GetClientRect(hwnd, &r);
  HDC dc = GetDC(hwnd);
  std::uint64_t h = 1469598103934665603ull;
  for (int y = 4; y < r.bottom; y += 8)
    for (int x = 4; x < r.right; x += 8) h = (h ^ GetPixel(dc, x, y)) * 1099511628211ull;
  ReleaseDC(hwnd, dc);
  return h;
}

// Polls `done` for up to `seconds`.
template <class F>
bool within(int seconds, F done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// A keyboard user in the real window: Enter leaves the first page, Tab shows the focus ring,
// Escape quits (the run ends without any close request of the system).
TEST(SetupProgram, KeyboardAloneMovesOnShowsTheFocusAndQuits) {
  LaunchFlags flags;
  flags.dir = L"C:\\Nowhere\\Nuvra Office";
  gui::FontBook fonts;
  ASSERT_TRUE(nuvra_ui::register_fonts(fonts));
  bool shown = false, next_page = false, ring = false, quit = false;
  std::thread user([&] {
    HWND hwnd = nullptr;
    shown = within(60, [&] {
      hwnd = FindWindowW(L"NuvraGuiWindow", nullptr);
      return hwnd && IsWindowVisible(hwnd);
    });
    if (!shown) return;
    SetForegroundWindow(hwnd);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const auto first = window_print(hwnd);
    tap(VK_RETURN);
    next_page = within(20, [&] { return window_print(hwnd) != first; });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const auto page = window_print(hwnd);
    tap(VK_TAB);
    ring = within(20, [&] { return window_print(hwnd) != page; });
    tap(VK_ESCAPE);
    quit = within(20, [&] { return !IsWindow(hwnd); });
    if (!quit && IsWindow(hwnd)) PostMessageW(hwnd, WM_CLOSE, 0, 0);
  });
  const auto error = gui::win32::run(setup_application(), flags, app_settings(fonts), window_description(flags));
  user.join();
  EXPECT_FALSE(error) << (error ? error->describe() : "");
  EXPECT_TRUE(shown);
  EXPECT_TRUE(next_page) << "Enter did not press Continue";
  EXPECT_TRUE(ring) << "Tab showed no focus";
  EXPECT_TRUE(quit) << "Escape did not quit";
}

void tap_shifted(WORD vk) {
  INPUT in[4]{};
  for (auto& i : in) i.type = INPUT_KEYBOARD;
  in[0].ki.wVk = VK_SHIFT;
  in[1].ki.wVk = vk;
  in[2].ki.wVk = vk;
  in[2].ki.dwFlags = KEYEVENTF_KEYUP;
  in[3].ki.wVk = VK_SHIFT;
  in[3].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(4, in, sizeof in[0]);
}

// The real wizard installing in its window: a close request, the system menu's Close and the
// session's end query are all refused while the steps run (the window stays and the install
// ends), and a close request after the Finish page ends the run.
TEST(SetupProgram, TheWindowRefusesToCloseWhileInstalling) {
  test_support::TempDir dir(L"veto");
  const std::filesystem::path folder = dir / L"Nuvra Office";
  // Each step waits a while first, so the install lasts a few seconds.
  _putenv_s("NUVRA_SETUP_DELAY_MS", "300");
  gui::FontBook fonts;
  ASSERT_TRUE(nuvra_ui::register_fonts(fonts));
  std::atomic<bool> installing = false, finished = false, run_ended = false;
  auto app = setup_application();
  const auto boot = app.boot;
  const auto update = app.update;
  app.boot = [&](LaunchFlags flags) {
    auto [state, task] = boot(std::move(flags));
    state.selected = {AppId::GhiChu};
    state.preset = std::nullopt;
    state.desktop_shortcuts = state.file_associations = state.shell_extension = false;
    state.path_text = unicode::to_utf8(folder.native());
    state.step = WizardStep::Install;
    std::vector<gui::Task<Message>> both;
    both.push_back(std::move(task));
    both.push_back(gui::Task<Message>::perform([] {
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      return Message{Message::Install{}};
    }));
    return std::pair{std::move(state), gui::Task<Message>::batch(std::move(both))};
  };
  app.update = [&](SetupApp& state, Message message) {
    auto next = update(state, std::move(message));
    installing = state.install_status.installing();
    if (state.step == WizardStep::Done) finished = true;
    return next;
  };
  DWORD_PTR session_answer = 1;
  bool refused = false, closed_after = false;
  std::thread user([&] {
    HWND hwnd = nullptr;
    if (!within(60, [&] { return installing.load(); })) return;
    hwnd = FindWindowW(L"NuvraGuiWindow", nullptr);
    if (!hwnd) return;
    PostMessageW(hwnd, WM_CLOSE, 0, 0);
    PostMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    SendMessageTimeoutW(hwnd, WM_QUERYENDSESSION, 0, ENDSESSION_CLOSEAPP, SMTO_ABORTIFHUNG, 5000, &session_answer);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    refused = installing && !run_ended && IsWindow(hwnd);
    if (!within(120, [&] { return finished.load(); })) return;
    PostMessageW(hwnd, WM_CLOSE, 0, 0);
    closed_after = within(30, [&] { return run_ended.load(); });
  });
  LaunchFlags flags;
  flags.dir = folder;
  const auto error = gui::win32::run(app, flags, app_settings(fonts), window_description(flags));
  run_ended = true;
  user.join();
  _putenv_s("NUVRA_SETUP_DELAY_MS", "");
  EXPECT_FALSE(error) << (error ? error->describe() : "");
  EXPECT_TRUE(refused) << "the window did not stay while installing";
  EXPECT_EQ(session_answer, 0u) << "the end of the session was not refused";
  EXPECT_TRUE(finished) << "the install did not reach the Finish page";
  EXPECT_TRUE(closed_after) << "a close request after the install did not end the run";
  std::error_code ec;
  EXPECT_FALSE(std::filesystem::is_empty(folder, ec) || ec) << "nothing was installed";
}

// Kept last in this file: once the folder field has had the focus in a window, a later window
// run in the same process does not show (seen under Wine, not yet explained). The keyboard's
// place kept in the real window: Space on an app card toggles it and the focus stays there for
// the next Space; Next keeps the focus through the pages; Escape in the folder field only leaves
// it, and the next Escape quits. The update counts what arrives, so no picture timing counts.
TEST(SetupProgram, KeyboardFocusStaysOnTheCardThroughTogglesAndEscapeLeavesTheFieldFirst) {
  LaunchFlags flags;
  flags.dir = L"C:\\Nowhere\\Nuvra Office";
  gui::FontBook fonts;
  ASSERT_TRUE(nuvra_ui::register_fonts(fonts));
  std::atomic<int> toggled = 0;
  std::atomic<WizardStep> step = WizardStep::Intro;
  auto app = setup_application();
  const auto update = app.update;
  app.update = [&](SetupApp& state, Message message) {
    if (std::holds_alternative<Message::ToggleApp>(message.value)) ++toggled;
    auto next = update(state, std::move(message));
    step = state.step;
    return next;
  };
  bool shown = false, toggles = false, pages = false, field_left = false, quit = false;
  std::thread user([&] {
    HWND hwnd = nullptr;
    shown = within(60, [&] {
      hwnd = FindWindowW(L"NuvraGuiWindow", nullptr);
      return hwnd && IsWindowVisible(hwnd);
    });
    if (!shown) return;
    SetForegroundWindow(hwnd);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    tap(VK_RETURN);  // Continue: the Choose apps page, the focus still on Continue
    if (!within(20, [&] { return step == WizardStep::Apps; })) return;
    for (int i = 0; i < 6; ++i) tap_shifted(VK_TAB);  // back over Back, Quit and the options
    // Notebook off, on and off: each Space counts only while the card kept the focus.
    toggles = true;
    for (int n = 1; n <= 3 && toggles; ++n) {
      tap(VK_SPACE);
      toggles = within(20, [&] { return toggled == n; });
    }
    tap(VK_SPACE);
    within(20, [&] { return toggled == 4; });
    for (int i = 0; i < 6; ++i) tap(VK_TAB);  // to Continue
    tap(VK_RETURN);
    within(20, [&] { return step == WizardStep::Lang; });
    tap(VK_RETURN);  // the Install page, its Install button focused
    pages = within(20, [&] { return step == WizardStep::Install; });
    std::this_thread::sleep_for(std::chrono::seconds(1));
    for (int i = 0; i < 5; ++i) tap_shifted(VK_TAB);  // Back, Quit, Use default, Browse, the field
    std::this_thread::sleep_for(std::chrono::seconds(1));
    tap(VK_ESCAPE);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    field_left = IsWindow(hwnd);
    tap(VK_ESCAPE);
    quit = within(20, [&] { return !IsWindow(hwnd); });
    if (!quit && IsWindow(hwnd)) PostMessageW(hwnd, WM_CLOSE, 0, 0);
  });
  const auto error = gui::win32::run(app, flags, app_settings(fonts), window_description(flags));
  user.join();
  EXPECT_FALSE(error) << (error ? error->describe() : "");
  EXPECT_TRUE(shown);
  EXPECT_TRUE(toggles) << "Space on the card did not toggle it again and again (" << toggled << " toggles)";
  EXPECT_TRUE(pages) << "Enter did not go on to the Install page";
  EXPECT_TRUE(field_left) << "Escape in the folder field quit the setup";
  EXPECT_TRUE(quit) << "the second Escape did not quit";
}

}  // namespace
