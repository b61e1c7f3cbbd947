// The Win32 window shell against the real window system (Wine on an X server of its own),
// driven by real input through SendInput.
#include "win32/window.hpp"

#include <windows.h>
#include <imm.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <tuple>
#include <thread>

#include "real_input.hpp"
#include "render/surface.hpp"
#include "unicode/utf.hpp"

namespace gui::win32 {
namespace {

using namespace std::chrono_literals;
using namespace testing;
namespace pf = platform;

// Creates the window, makes its presenter and shows one frame of a single colour with no damage
// rectangles, so each test starts from a drawn window; an empty title is replaced by a default. On
// a failed creation it returns null after a failed expectation, which callers stop on with
// ASSERT_TRUE.
std::unique_ptr<Window> open(WindowDesc desc = {}) {
  if (desc.title.empty()) desc.title = "Cài đặt Nuvra Office";
  auto made = Window::create(desc);
  EXPECT_TRUE(made) << (made ? "" : made.error());
  if (!made) return nullptr;
  auto window = std::move(made.value());
  std::string error;
  EXPECT_TRUE(window->make_presenter(error)) << error;
  RECT r;
  GetClientRect(static_cast<HWND>(window->native_handle()), &r);
  Surface frame(r.right, r.bottom);
  for (auto& p : frame.pixels) p = 0xFF204060;
  window->present(frame, {});
  // SendInput's keys go to the foreground window, so the typing tests depend on this.
  SetForegroundWindow(static_cast<HWND>(window->native_handle()));
  return window;
}

HWND hwnd_of(const Window& w) { return static_cast<HWND>(w.native_handle()); }

// Gathers events until `done` says so or two seconds pass.
template <class Done>
std::vector<pf::Event> gather(Window& w, Done done) {
  // Each wait is capped at 20 ms so done is checked that often; events keep arrival order, and the
  // list is returned even when the two seconds run out, leaving the test's expectations to fail.
  std::vector<pf::Event> all;
  const auto end = Clock::now() + 2s;
  while (Clock::now() < end && !done(all)) {
    for (auto& e : w.wait(Clock::now() + 20ms)) all.push_back(std::move(e));
  }
  return all;
}

// Lets the window system deliver what is on its way (Wine flushes drawing on a short timer).
void settle(Window& w, std::chrono::milliseconds time = 300ms) {
  // wait may return early with events, which are dropped here; the loop keeps going until the
  // whole time has passed.
  const auto end = Clock::now() + time;
  while (Clock::now() < end) w.wait(end);
}

// Keeps, in order, the events holding alternative E of the event variant.
template <class E>
std::vector<E> only(const std::vector<pf::Event>& events) {
  std::vector<E> out;
  for (const auto& e : events)
    if (auto* x = std::get_if<E>(&e)) out.push_back(*x);
  return out;
}

POINT screen_point(const Window& w, int x, int y) {
  POINT p{x, y};
  ClientToScreen(hwnd_of(w), &p);
  return p;
}

struct SizeCase {
  float width, height;
};
class WindowSize : public ::testing::TestWithParam<SizeCase> {};

// The title has Vietnamese letters, so the check below also covers the round trip through the wide
// window text.
TEST_P(WindowSize, IsFramelessFixedAndCentredOnThePrimaryMonitorAt96Dpi) {
  const auto [width, height] = GetParam();
  auto window = open({.size = {width, height}, .title = "Gỡ cài đặt Nuvra Office"});
  ASSERT_TRUE(window);
  HWND hwnd = hwnd_of(*window);
  // At scale 1 logical and device px agree, so the requested sizes compare directly with the
  // rects.
  EXPECT_EQ(window->scale(), 1.f);
  RECT client, outer;
  GetClientRect(hwnd, &client);
  GetWindowRect(hwnd, &outer);
  EXPECT_EQ(client.right, LONG(width));
  EXPECT_EQ(client.bottom, LONG(height));
  // No frame: the window is exactly its inner area.
  EXPECT_EQ(outer.right - outer.left, LONG(width));
  EXPECT_EQ(outer.bottom - outer.top, LONG(height));
  MONITORINFO mi{sizeof mi};
  GetMonitorInfoW(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &mi);
  // Centred on the work area rather than the whole monitor, within 1 px for the halving.
  EXPECT_NEAR((outer.left + outer.right) / 2.0, (mi.rcWork.left + mi.rcWork.right) / 2.0, 1);
  EXPECT_NEAR((outer.top + outer.bottom) / 2.0, (mi.rcWork.top + mi.rcWork.bottom) / 2.0, 1);

  const LONG style = GetWindowLongW(hwnd, GWL_STYLE);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  EXPECT_FALSE(style & WS_THICKFRAME);
  EXPECT_TRUE(IsWindowVisible(hwnd));
  EXPECT_TRUE(GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
  wchar_t title[64];
  GetWindowTextW(hwnd, title, 64);
  EXPECT_EQ(unicode::to_utf8(title), "Gỡ cài đặt Nuvra Office");
  // The caption the program draws must see presses: no part of the window is the system's caption.
  EXPECT_EQ(SendMessageW(hwnd, WM_NCHITTEST, 0, MAKELPARAM(outer.left + 10, outer.top + 5)), HTCLIENT);
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowSize, ::testing::Values(SizeCase{960, 640}, SizeCase{560, 340}));

TEST(Window, MouseInputArrivesInLogicalPxWithCapture) {
  auto window = open({.size = {400, 300}});
  ASSERT_TRUE(window);
  // Moves first with no button, so the press comes at the new position.
  send_mouse(0, screen_point(*window, 100, 50));
  send_mouse(MOUSEEVENTF_LEFTDOWN);
  auto events = gather(*window, [](auto& all) { return !only<pf::ButtonPressed>(all).empty(); });
  // Held, the window keeps the mouse, so a release outside it would still come here.
  EXPECT_EQ(GetCapture(), hwnd_of(*window));
  send_mouse(0, screen_point(*window, 300, 60));
  send_mouse(MOUSEEVENTF_LEFTUP);
  for (auto& e : gather(*window, [](auto& all) { return !only<pf::ButtonReleased>(all).empty(); }))
    events.push_back(std::move(e));
  auto presses = only<pf::ButtonPressed>(events);
  ASSERT_EQ(presses.size(), 1u);
  EXPECT_EQ(presses[0].button, pf::Button::Left);
  // At scale 1 the logical position equals the client px given to screen_point.
  EXPECT_EQ(presses[0].position, (Point{100, 50}));
  auto releases = only<pf::ButtonReleased>(events);
  ASSERT_EQ(releases.size(), 1u);
  EXPECT_EQ(releases[0].position, (Point{300, 60}));
  auto moves = only<pf::CursorMoved>(events);
  ASSERT_FALSE(moves.empty());
  EXPECT_EQ(moves.front().position, (Point{100, 50}));
  // Capture is given back once the button is up.
  EXPECT_EQ(GetCapture(), nullptr);

  // Leaving the window is an event of its own (widgets drop their hover look).
  send_mouse(0, screen_point(*window, 450, 100));
  // x = 450 lies past the 400 px width, so the cursor is outside.
  events = gather(*window, [](auto& all) { return !only<pf::CursorLeft>(all).empty(); });
  EXPECT_EQ(only<pf::CursorLeft>(events).size(), 1u);

  send_mouse(0, screen_point(*window, 100, 100));
  INPUT wheel{};
  wheel.type = INPUT_MOUSE;
  wheel.mi.dwFlags = MOUSEEVENTF_WHEEL;
  // One notch backwards: a negative WHEEL_DELTA is a turn towards the user.
  wheel.mi.mouseData = static_cast<DWORD>(-WHEEL_DELTA);
  SendInput(1, &wheel, sizeof wheel);
  events = gather(*window, [](auto& all) { return !only<pf::WheelScrolled>(all).empty(); });
  auto wheels = only<pf::WheelScrolled>(events);
  ASSERT_EQ(wheels.size(), 1u);
  EXPECT_LT(wheels[0].lines_y, 0);  // towards the user
}

TEST(Window, TypedTextPairsSurrogatesAndKeysCarryModifiers) {
  auto window = open({.size = {400, 300}});
  ASSERT_TRUE(window);
  // The emoji lies outside the BMP, so send_text sends it as two UTF-16 units that must come out
  // as one character.
  const std::string text = "Tiếng Việt đẹp 😀!";
  send_text(text);
  send_key(VK_BACK);
  send_key(VK_BACK, true);
  send_key(VK_CONTROL);
  send_key('A');
  send_key('A', true);
  send_key(VK_CONTROL, true);
  // Stops at the press of A, the last key sent; presses mapped to Key::Other are left out before
  // counting below.
  auto events = gather(*window, [](auto& all) {
    auto keys = only<pf::KeyPressed>(all);
    return !keys.empty() && keys.back().key == Key::A;
  });
  std::string typed;
  for (auto& t : only<pf::TextTyped>(events)) typed += t.text;
  EXPECT_EQ(typed, text);  // no control character from Backspace or Ctrl+A
  std::vector<pf::KeyPressed> keys;
  for (auto& k : only<pf::KeyPressed>(events))
    if (k.key != Key::Other) keys.push_back(k);
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].key, Key::Backspace);
  EXPECT_FALSE(keys[0].modifiers.control);
  EXPECT_EQ(keys[1].key, Key::A);
  EXPECT_TRUE(keys[1].modifiers.control);
}

TEST(Window, WaitReturnsOnTheWakerFromAnotherThreadAndOtherwiseAtTheDeadline) {
  auto window = open({.size = {200, 100}});
  ASSERT_TRUE(window);
  settle(*window);
  auto start = Clock::now();
  // Nothing is due after settle, so the wait runs to its deadline.
  window->wait(start + 150ms);
  EXPECT_GE(Clock::now() - start, 150ms);

  auto wake = window->waker();
  std::thread worker([wake] {
    std::this_thread::sleep_for(100ms);
    wake();
  });
  start = Clock::now();
  // No deadline, so only the waker ends this wait; 90 ms allows for timer granularity under the
  // 100 ms sleep and 2 s bounds a missed wake.
  window->wait(std::nullopt);
  const auto waited = Clock::now() - start;
  worker.join();
  EXPECT_GE(waited, 90ms);
  EXPECT_LT(waited, 2s);

  // Once the window is gone the waker does nothing.
  window.reset();
  wake();
}

TEST(Window, ACloseRequestOfTheSystemIsAnEventAndDoesNotDestroyTheWindow) {
  auto window = open({.size = {200, 100}});
  ASSERT_TRUE(window);
  // Posted as the system menu's Close would post it.
  PostMessageW(hwnd_of(*window), WM_SYSCOMMAND, SC_CLOSE, 0);
  auto events = gather(*window, [](auto& all) { return !only<pf::CloseRequested>(all).empty(); });
  EXPECT_EQ(only<pf::CloseRequested>(events).size(), 1u);
  EXPECT_TRUE(IsWindow(hwnd_of(*window)));
}

// Becoming the active window is an event (the program may look again at what it shows); losing
// that place is not.
TEST(Window, BecomingActiveAgainIsAnEvent) {
  auto window = open({.size = {200, 100}});
  ASSERT_TRUE(window);
  settle(*window);
  HWND hwnd = hwnd_of(*window);
  // Two activations, by click and plain, between deactivations: only the two activations must give
  // events.
  SendMessageW(hwnd, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
  SendMessageW(hwnd, WM_ACTIVATE, MAKEWPARAM(WA_CLICKACTIVE, 0), 0);
  SendMessageW(hwnd, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
  SendMessageW(hwnd, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), 0);
  // Sent messages are handled at once, so the posted close marks the end for gather.
  PostMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
  auto events = gather(*window, [](auto& all) { return !only<pf::CloseRequested>(all).empty(); });
  EXPECT_EQ(only<pf::Activated>(events).size(), 2u);
}

TEST(Window, PaintRepaintsTheLastFrameShown) {
  auto window = open({.size = {120, 80}});
  ASSERT_TRUE(window);
  HWND hwnd = hwnd_of(*window);
  Surface frame(120, 80);
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 120; ++x) frame.pixels[y * 120 + x] = x < 60 ? 0xFFD03020u : 0xFF2080F0u;
  window->present(frame, {});
  settle(*window);
  const POINT left = screen_point(*window, 10, 40), right = screen_point(*window, 100, 40);
  // screen_pixel packs opaque alpha with red in bits 16 to 23, the same order as the frame, so
  // values compare directly.
  EXPECT_EQ(screen_pixel(left.x, left.y), 0xFFD03020u);
  EXPECT_EQ(screen_pixel(right.x, right.y), 0xFF2080F0u);

  // Scribble over the window behind the shell's back, then let the system ask for a repaint.
  HDC dc = GetDC(hwnd);
  RECT all{0, 0, 120, 80};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  ReleaseDC(hwnd, dc);
  settle(*window);
  // Confirms the scribble reached the screen, so the repaint below is what restores the colours.
  EXPECT_EQ(screen_pixel(left.x, left.y), 0xFFFFFFFFu);
  InvalidateRect(hwnd, nullptr, TRUE);
  settle(*window);
  EXPECT_EQ(screen_pixel(left.x, left.y), 0xFFD03020u);
  EXPECT_EQ(screen_pixel(right.x, right.y), 0xFF2080F0u);
  int w = 0, h = 0;
  // Index 40 * 120 + 100 is row 40, column 100, in the blue half.
  const std::uint32_t* dib = window->last_frame(w, h);
  ASSERT_TRUE(dib);
  EXPECT_EQ(w, 120);
  EXPECT_EQ(dib[40 * 120 + 100], 0xFF2080F0u);
}

// A frame presented with damage shows only the damaged parts; what it holds elsewhere is not
// copied, so the window keeps the earlier frame there (and repaints it so).
TEST(Window, OnlyTheDamagedPartsOfAFrameAreShown) {
  auto window = open({.size = {120, 80}});
  ASSERT_TRUE(window);
  Surface frame(120, 80);
  std::fill(frame.pixels.begin(), frame.pixels.end(), 0xFFD03020u);
  window->present(frame, {});
  settle(*window);
  std::fill(frame.pixels.begin(), frame.pixels.end(), 0xFF2080F0u);
  // (20, 20) and (90, 60) lie inside these rectangles and (50, 40) in neither.
  const IRect damage[] = {{10, 10, 30, 30}, {80, 50, 100, 70}};
  window->present(frame, damage);
  settle(*window);
  const auto shown = [&](int x, int y) {
    const POINT p = screen_point(*window, x, y);
    return screen_pixel(p.x, p.y);
  };
  EXPECT_EQ(shown(20, 20), 0xFF2080F0u);
  EXPECT_EQ(shown(90, 60), 0xFF2080F0u);
  EXPECT_EQ(shown(50, 40), 0xFFD03020u);
  // After a full repaint the mix remains, so the window's kept frame holds red outside the damage.
  InvalidateRect(hwnd_of(*window), nullptr, TRUE);
  settle(*window);
  EXPECT_EQ(shown(20, 20), 0xFF2080F0u);
  EXPECT_EQ(shown(50, 40), 0xFFD03020u);
}

TEST(Window, ClipboardTextGoesRoundInUtf8) {
  auto window = open({.size = {200, 100}});
  ASSERT_TRUE(window);
  window->write_clipboard("C:\\Chương trình\\Nuvra 😀");
  EXPECT_EQ(window->read_clipboard(), "C:\\Chương trình\\Nuvra 😀");
}

TEST(Window, TheIconComesFromRgbaPixelsAndBadPixelsGiveNone) {
  // 32 × 32 px × 4 bytes = 4096 bytes, each 200.
  IconPixels pixels{32, 32, std::vector<std::uint8_t>(32 * 32 * 4, 200)};
  auto with_icon = open({.size = {200, 100}, .icon = pixels});
  ASSERT_TRUE(with_icon);
  EXPECT_NE(SendMessageW(hwnd_of(*with_icon), WM_GETICON, ICON_BIG, 0), 0);
  // 10 bytes cannot hold 32 × 32 RGBA, so no icon is set, yet the window still opens.
  pixels.rgba.resize(10);
  auto without = open({.size = {200, 100}, .icon = pixels});
  ASSERT_TRUE(without);
  EXPECT_EQ(SendMessageW(hwnd_of(*without), WM_GETICON, ICON_BIG, 0), 0);
}

TEST(Window, ADpiChangeRescalesTheWindowFromItsLogicalSize) {
  auto window = open({.size = {300, 200}});
  ASSERT_TRUE(window);
  HWND hwnd = hwnd_of(*window);
  RECT before;
  GetWindowRect(hwnd, &before);
  // The system's suggestion scales the frame; the window keeps its position and takes its own size.
  RECT suggested{before.left, before.top, before.left + 451, before.top + 301};
  // 144 DPI over the 96 of scale 1 gives 1.5.
  SendMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
  EXPECT_EQ(window->scale(), 1.5f);
  RECT client;
  GetClientRect(hwnd, &client);
  EXPECT_EQ(client.right, 450);
  EXPECT_EQ(client.bottom, 300);
  send_mouse(0, screen_point(*window, 150, 30));
  auto events = gather(*window, [](auto& all) { return !only<pf::CursorMoved>(all).empty(); });
  auto scales = only<pf::ScaleChanged>(events);
  ASSERT_EQ(scales.size(), 1u);
  EXPECT_EQ(scales[0].scale, 1.5f);
  // Device (150, 30) divided by 1.5 is logical (100, 20).
  EXPECT_EQ(only<pf::CursorMoved>(events).front().position, (Point{100, 20}));
}

TEST(Window, TheInputMethodsWindowsFollowTheCaretInDevicePxAcrossADpiChange) {
  auto window = open({.size = {300, 200}});
  ASSERT_TRUE(window);
  HWND hwnd = hwnd_of(*window);
  const auto placed = [hwnd] {
    HIMC imc = ImmGetContext(hwnd);
    COMPOSITIONFORM composition{};
    CANDIDATEFORM candidate{};
    EXPECT_TRUE(imc && ImmGetCompositionWindow(imc, &composition) && ImmGetCandidateWindow(imc, 0, &candidate));
    if (imc) ImmReleaseContext(hwnd, imc);
    return std::pair{composition.ptCurrentPos, candidate.rcArea};
  };
  // Top 10 with height 24 places the candidate area's bottom at 10 + 24 = 34 at scale 1.
  window->set_ime_area(Rect{20, 10, 100, 24});
  auto [at, area] = placed();
  EXPECT_EQ(at.x, 20);
  EXPECT_EQ(at.y, 10);
  EXPECT_EQ(area.bottom, 34);
  RECT before;
  GetWindowRect(hwnd, &before);
  RECT suggested{before.left, before.top, before.left + 451, before.top + 301};
  SendMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
  // The caret has not moved in logical px, so nothing tells the window again: it re-places them itself.
  std::tie(at, area) = placed();
  EXPECT_EQ(at.x, 30);
  EXPECT_EQ(at.y, 15);
  // At 1.5: 20 becomes 30, 10 becomes 15, 34 becomes 51.
  EXPECT_EQ(area.bottom, 51);
}

TEST(Window, MoveDragFollowsTheHeldButtonAndGivesBackTheRelease) {
  auto window = open({.size = {300, 200}});
  ASSERT_TRUE(window);
  HWND hwnd = hwnd_of(*window);
  RECT before;
  GetWindowRect(hwnd, &before);
  const POINT grab = screen_point(*window, 50, 20);
  send_mouse(0, grab);
  send_mouse(MOUSEEVENTF_LEFTDOWN);
  gather(*window, [](auto& all) { return !only<pf::ButtonPressed>(all).empty(); });

  std::atomic<int> pumped = 0;
  std::vector<pf::Event> events;
  // Events arriving while the system's move loop runs are handed to this pump; they are merged
  // with gather's.
  window->set_modal_pump([&](std::vector<pf::Event> during) {
    ++pumped;
    for (auto& e : during) events.push_back(std::move(e));
    return Platform::PumpResult{};
  });
  window->begin_move_drag();
  auto wake = window->waker();
  // Ten steps of (4, 3) end 40 right and 30 down, which the window must follow exactly.
  std::thread hand([grab, wake] {
    std::this_thread::sleep_for(300ms);
    for (int i = 1; i <= 10; ++i) {
      send_mouse(0, {grab.x + 4 * i, grab.y + 3 * i});
      std::this_thread::sleep_for(30ms);
    }
    wake();  // a task result arriving mid-drag
    std::this_thread::sleep_for(100ms);
    send_mouse(MOUSEEVENTF_LEFTUP);
  });
  for (auto& e : gather(*window, [](auto& all) { return !only<pf::ButtonReleased>(all).empty(); }))
    events.push_back(std::move(e));
  hand.join();
  RECT after;
  GetWindowRect(hwnd, &after);
  EXPECT_EQ(after.left - before.left, 40);
  EXPECT_EQ(after.top - before.top, 30);
  // The release ends the move loop yet still arrives as one event.
  EXPECT_EQ(only<pf::ButtonReleased>(events).size(), 1u);
  EXPECT_GT(pumped, 0);
  // Cleared so the pump's references to this test's locals do not outlive them.
  window->set_modal_pump(nullptr);
}

TEST(Window, NoDragStartsWhenTheButtonIsAlreadyUp) {
  auto window = open({.size = {300, 200}});
  ASSERT_TRUE(window);
  RECT before, after;
  GetWindowRect(hwnd_of(*window), &before);
  // The button is up here, so no move may follow the cursor afterwards.
  window->begin_move_drag();
  send_mouse(0, screen_point(*window, 200, 150));
  gather(*window, [](auto& all) { return !only<pf::CursorMoved>(all).empty(); });
  GetWindowRect(hwnd_of(*window), &after);
  EXPECT_EQ(before.left, after.left);
  EXPECT_EQ(before.top, after.top);
}

}  // namespace
}  // namespace gui::win32
