// A whole program in a real window: the run loop on the main thread, real input from a second
// thread through SendInput, and the program's updates watched through its journal.
#include <windows.h>

#include <gtest/gtest.h>

#include <future>

#include "headless/simulator.hpp"
#include "real_input.hpp"
#include "shell_app.hpp"
#include "shell_app_screen.hpp"
#include "testing/test_fonts.hpp"
#include "win32/run.hpp"

namespace gui::win32 {
namespace {

using namespace shell_app;
using namespace testing;
using namespace std::chrono_literals;

const FontBook& fonts() { return test_fonts(); }

void click_at(POINT p) {
  send_mouse(0, p);
  send_mouse(MOUSEEVENTF_LEFTDOWN);
  send_mouse(MOUSEEVENTF_LEFTUP);
}

// Counts the title changes the window gets, from inside its own procedure.
struct TitleCounter {
  static inline std::atomic<int> count = 0;
  static inline WNDPROC original = nullptr;
  static LRESULT CALLBACK proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_SETTEXT) ++count;
    return CallWindowProcW(original, h, m, w, l);
  }
  static void attach(HWND h) {
    original = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc)));
  }
};

// Runs the program on this (the main) thread while `drive` works the window from another one.
// The driver ends the run itself; should it fail, the window is closed for it.
std::optional<RunError> run_driven(Journal& journal, std::function<void(HWND)> drive, Flags flags = {}) {
  std::thread driver([&journal, drive] {
    HWND hwnd = nullptr;
    for (int i = 0; i < 500 && !(hwnd = FindWindowW(L"NuvraGuiWindow", nullptr)); ++i) Sleep(10);
    EXPECT_TRUE(hwnd) << "the window did not open";
    if (!hwnd) return;
    while (!IsWindowVisible(hwnd)) Sleep(10);
    SetForegroundWindow(hwnd);
    Sleep(100);
    drive(hwnd);
    if (IsWindow(hwnd)) PostMessageW(hwnd, WM_CLOSE, 0, 0);
  });
  // Input is the subject here; the software renderer keeps frames quick where OpenGL is Mesa's
  // software one (gpu_window_test.cpp drives a window with the GPU renderer).
  AppSettings settings{&fonts(), TextStyle{}, RendererChoice::Cpu};
  flags.journal = &journal;
  auto result = run(application(), flags, settings, WindowDesc{.size = kWindowSize});
  driver.join();
  return result;
}

TEST(ShellApp, AClickReachesUpdateAndTheTitleIsSetOnlyWhenItChanges) {
  Journal journal;
  auto result = run_driven(journal, [&](HWND hwnd) {
    TitleCounter::attach(hwnd);
    const State start = journal.last();
    click_at(centre_of(hwnd, start, "Bấm tôi"));
    ASSERT_TRUE(journal.wait_until([](const State& s) { return s.clicks == 1; }));
    click_at(centre_of(hwnd, start, "Bấm tôi"));
    ASSERT_TRUE(journal.wait_until([](const State& s) { return s.clicks == 2; }));
    Sleep(100);
    EXPECT_EQ(TitleCounter::count, 0);  // the same title after each update: never set again
    click_at(centre_of(hwnd, start, "Đổi tên"));
    ASSERT_TRUE(journal.wait_until([](const State& s) { return s.title_number == 2; }));
    Sleep(100);
    EXPECT_EQ(TitleCounter::count, 1);
    wchar_t title[80];
    GetWindowTextW(hwnd, title, 80);
    EXPECT_EQ(unicode::to_utf8(title), "Cài đặt Nuvra Office (2)");
  });
  EXPECT_FALSE(result) << result->describe();
}

TEST(ShellApp, APressCutShortByAnotherWindowTakingTheFocusIsNoClick) {
  Journal journal;
  auto result = run_driven(journal, [&](HWND hwnd) {
    const POINT button = centre_of(hwnd, journal.last(), "Bấm tôi");
    send_mouse(0, button);
    send_mouse(MOUSEEVENTF_LEFTDOWN);
    Sleep(150);
    // Another window comes to the front while the button is held.
    HWND other = CreateWindowExW(0, L"STATIC", L"khác", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(other);
    SetForegroundWindow(other);
    for (int i = 0; i < 20; ++i) {
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
      Sleep(10);
    }
    send_mouse(MOUSEEVENTF_LEFTUP);
    Sleep(300);
    DestroyWindow(other);
    EXPECT_EQ(journal.last().clicks, 0);
    // The button still works.
    SetForegroundWindow(hwnd);
    Sleep(100);
    click_at(button);
    EXPECT_TRUE(journal.wait_until([](const State& s) { return s.clicks == 1; }));
  });
  EXPECT_FALSE(result) << result->describe();
}

TEST(ShellApp, TypingVietnameseAndEditingKeysChangeTheTextInput) {
  Journal journal;
  std::optional<std::string> clipboard;
  auto result = run_driven(journal, [&](HWND hwnd) {
    auto value_is = [&](const std::string& want) {
      bool ok = journal.wait_until([&](const State& s) { return s.value == want; }, 3s);
      EXPECT_TRUE(ok) << "value is \"" << journal.last().value << "\", expected \"" << want << "\"";
      return ok;
    };
    // The I-beam over an input that takes text, the arrow over one that does not.
    auto shape_over = [&](const char* label) {
      send_mouse(0, centre_of(hwnd, journal.last(), label, WidgetKind::TextInput));
      Sleep(150);
      CURSORINFO info{sizeof info};
      GetCursorInfo(&info);
      return info.hCursor;
    };
    EXPECT_EQ(shape_over("không sửa được"), LoadCursorW(nullptr, IDC_ARROW));
    EXPECT_EQ(shape_over("Nhập văn bản"), LoadCursorW(nullptr, IDC_IBEAM));
    click_at(centre_of(hwnd, journal.last(), "Nhập văn bản", WidgetKind::TextInput));
    // A Telex input method types "Vie", then replaces the "e" by retyping it with its marks.
    send_text("Vie");
    tap(VK_BACK);
    send_text("ệt có dấu 😀");
    if (!value_is("Việt có dấu 😀")) return;
    tap(VK_BACK);  // the whole emoji, both UTF-16 halves
    tap(VK_BACK);
    if (!value_is("Việt có dấu")) return;
    tap(VK_HOME);
    for (int i = 0; i < 4; ++i) chord(VK_SHIFT, VK_RIGHT);
    chord(VK_CONTROL, 'X');
    if (!value_is(" có dấu")) return;
    tap(VK_END);
    chord(VK_CONTROL, 'V');
    if (!value_is(" có dấuViệt")) return;
    tap(VK_LEFT);
    tap(VK_DELETE);
    tap(VK_LEFT);
    tap(VK_LEFT);
    send_text("-");
    if (!value_is(" có dấuV-iệ")) return;
    chord(VK_CONTROL, 'A');
    tap(VK_DELETE);
    if (!value_is("")) return;
    send_text("xong");
    tap(VK_RETURN);
    EXPECT_TRUE(journal.wait_until([](const State& s) { return !s.submitted.empty(); }));
    // The locked input takes neither focus nor keys.
    click_at(centre_of(hwnd, journal.last(), "không sửa được", WidgetKind::TextInput));
    send_text("zzz");
    Sleep(200);
    if (OpenClipboard(hwnd)) {
      if (HANDLE h = GetClipboardData(CF_UNICODETEXT)) {
        clipboard = unicode::to_utf8(static_cast<const wchar_t*>(GlobalLock(h)));
        GlobalUnlock(h);
      }
      CloseClipboard();
    }
  });
  EXPECT_FALSE(result);
  const State end = journal.last();
  EXPECT_EQ(end.submitted, std::vector<std::string>{"xong"});
  EXPECT_EQ(end.value, "xong");
  EXPECT_EQ(clipboard, "Việt");
}

TEST(ShellApp, ATaskMessageArrivesOnTheMainThreadAndTheTimerTicks) {
  Journal journal;
  auto result = run_driven(journal, [&](HWND hwnd) {
    const State start = journal.last();
    click_at(centre_of(hwnd, start, "Chạy việc"));
    ASSERT_TRUE(journal.wait_until([](const State& s) { return s.task_worker != std::thread::id{}; }));
    click_at(centre_of(hwnd, start, "Đếm giờ"));
    ASSERT_TRUE(journal.wait_until([](const State& s) { return s.ticking; }));
    // Messages more often than the period do not hold the timer back.
    for (int i = 0; i < 6; ++i) {
      click_at(centre_of(hwnd, start, "Bấm tôi"));
      Sleep(60);
    }
    ASSERT_TRUE(journal.wait_until([](const State& s) { return s.clicks == 6; }));
    EXPECT_GE(journal.last().ticks, 2);
    click_at(centre_of(hwnd, start, "Đếm giờ"));
    ASSERT_TRUE(journal.wait_until([](const State& s) { return !s.ticking; }));
    const int ticks = journal.last().ticks;
    Sleep(400);
    EXPECT_EQ(journal.last().ticks, ticks);
  });
  EXPECT_FALSE(result);
  const State end = journal.last();
  EXPECT_TRUE(end.task_done_on_main);
  EXPECT_NE(end.task_worker, end.main_thread);
}

TEST(ShellApp, TheWindowIsTheAskedSizeAndTheSystemsCloseEndsTheRunWithSuccess) {
  Journal journal;
  SIZE client{};
  bool still_open_after_close = true;
  auto result = run_driven(journal, [&](HWND hwnd) {
    RECT r;
    GetClientRect(hwnd, &r);
    client = {r.right, r.bottom};
    chord(VK_MENU, VK_F4);
    for (int i = 0; i < 300 && IsWindow(hwnd); ++i) Sleep(10);
    still_open_after_close = IsWindow(hwnd);
  });
  EXPECT_FALSE(result);
  EXPECT_EQ(client.cx, LONG(kWindowSize.width));
  EXPECT_EQ(client.cy, LONG(kWindowSize.height));
  EXPECT_FALSE(still_open_after_close);
}

// While the program's close veto stands, WM_CLOSE and Alt+F4 leave the window and the program
// running and the end of the session is refused; once it is lifted, both are accepted again.
TEST(ShellApp, TheCloseVetoRefusesTheSystemsCloseAndTheSessionEndWhileItStands) {
  Journal journal;
  Flags flags;
  flags.refuse_close_until_click = true;
  auto result = run_driven(
      journal,
      [&](HWND hwnd) {
        PostMessageW(hwnd, WM_CLOSE, 0, 0);
        chord(VK_MENU, VK_F4);
        Sleep(1000);
        EXPECT_TRUE(IsWindow(hwnd));
        DWORD_PTR answer = 1;
        SendMessageTimeoutW(hwnd, WM_QUERYENDSESSION, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer);
        EXPECT_EQ(answer, DWORD_PTR(FALSE));
        click_at(centre_of(hwnd, journal.last(), "Bấm tôi"));
        ASSERT_TRUE(journal.wait_until([](const State& s) { return s.clicks == 1; }));
        Sleep(100);
        SendMessageTimeoutW(hwnd, WM_QUERYENDSESSION, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer);
        EXPECT_EQ(answer, DWORD_PTR(TRUE));
        PostMessageW(hwnd, WM_CLOSE, 0, 0);
        for (int i = 0; i < 300 && IsWindow(hwnd); ++i) Sleep(10);
        EXPECT_FALSE(IsWindow(hwnd));
      },
      flags);
  EXPECT_FALSE(result);
  EXPECT_EQ(journal.last().clicks, 1);
}

TEST(ShellApp, TheCloseButtonsExitTaskEndsTheRun) {
  Journal journal;
  auto result = run_driven(journal, [&](HWND hwnd) {
    click_at(centre_of(hwnd, journal.last(), "Đóng"));
    for (int i = 0; i < 300 && IsWindow(hwnd); ++i) Sleep(10);
    EXPECT_FALSE(IsWindow(hwnd));
  });
  EXPECT_FALSE(result);
  EXPECT_EQ(journal.last().seen.back(), Msg::Close);
}

TEST(ShellApp, AfterADpiChangeTheViewIsDrawnAtTheNewScaleAndClicksStillHit) {
  Journal journal;
  SIZE client{};
  auto result = run_driven(journal, [&](HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    RECT suggested{r.left, r.top, r.left + 841, r.top + 511};
    SendMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    GetClientRect(hwnd, &r);
    client = {r.right, r.bottom};
    POINT centre = centre_of(hwnd, journal.last(), "Bấm tôi");
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    click_at({origin.x + (centre.x - origin.x) * 3 / 2, origin.y + (centre.y - origin.y) * 3 / 2});
    EXPECT_TRUE(journal.wait_until([](const State& s) { return s.clicks == 1; }));
  });
  EXPECT_FALSE(result);
  EXPECT_EQ(client.cx, LONG(kWindowSize.width * 1.5f));
  EXPECT_EQ(client.cy, LONG(kWindowSize.height * 1.5f));
}

TEST(ShellApp, WithoutAFontTheRendererFailsBeforeTheWindowShows) {
  Journal journal;
  const FontBook empty;
  AppSettings settings{&empty, TextStyle{}};
  auto result = run(application(), Flags{&journal}, settings, WindowDesc{.size = kWindowSize});
  ASSERT_TRUE(result);
  EXPECT_EQ(result->component, RunError::Component::Renderer);
  EXPECT_EQ(result->describe(), "the renderer could not be created: no font face is registered");
  EXPECT_FALSE(FindWindowW(L"NuvraGuiWindow", nullptr));
}

TEST(ShellApp, DraggingTheCaptionMovesTheWindowAndAClickDoesNot) {
  Journal journal;
  POINT moved{};
  POINT clicked{};
  int ticks_during_drag = 0;
  auto result = run_driven(journal, [&](HWND hwnd) {
    click_at(centre_of(hwnd, journal.last(), "Đếm giờ"));
    ASSERT_TRUE(journal.wait_until([](const State& s) { return s.ticking; }));
    RECT before, after;
    GetWindowRect(hwnd, &before);
    POINT grab{60, 20};
    ClientToScreen(hwnd, &grab);
    click_at(grab);
    ASSERT_TRUE(journal.wait_until([](const State& s) {
      return std::count(s.seen.begin(), s.seen.end(), Msg::DragRelease) == 1;
    }));
    GetWindowRect(hwnd, &after);
    clicked = {after.left - before.left, after.top - before.top};

    send_mouse(0, grab);
    send_mouse(MOUSEEVENTF_LEFTDOWN);
    ASSERT_TRUE(journal.wait_until([](const State& s) { return s.dragging; }));
    // The first move starts the drag; the window then follows the pointer from there.
    send_mouse(0, {grab.x + 5, grab.y + 2});
    ASSERT_TRUE(journal.wait_until([](const State& s) { return s.drags == 1; }));
    Sleep(100);
    // While the system's move loop holds the thread, the timer still reaches the program.
    const int ticks_before = journal.last().ticks;
    Sleep(400);
    ticks_during_drag = journal.last().ticks - ticks_before;
    for (int i = 2; i <= 10; ++i) {
      send_mouse(0, {grab.x + 5 * i, grab.y + 2 * i});
      Sleep(30);
    }
    send_mouse(MOUSEEVENTF_LEFTUP);
    // The move loop swallowed the release; the caption gets it back.
    ASSERT_TRUE(journal.wait_until([](const State& s) {
      return s.drags == 1 && std::count(s.seen.begin(), s.seen.end(), Msg::DragRelease) == 2;
    }));
    GetWindowRect(hwnd, &after);
    moved = {after.left - before.left, after.top - before.top};
  });
  EXPECT_FALSE(result);
  EXPECT_EQ(clicked.x, 0);
  EXPECT_EQ(clicked.y, 0);
  EXPECT_EQ(moved.x, 45);
  EXPECT_EQ(moved.y, 18);
  EXPECT_EQ(journal.last().drags, 1);
  EXPECT_GE(ticks_during_drag, 2);
}

}  // namespace
}  // namespace gui::win32
