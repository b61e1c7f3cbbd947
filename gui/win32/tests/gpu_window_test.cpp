// The renderer choice in a real window: the settings' Cpu choice, a device that cannot be made,
// a software adapter and a device slower than the software renderer give the software renderer,
// a device lost at run time falls back without losing the frame, and a window driven by real
// input through a few states, or by small changes presented in part, shows on the screen exactly
// the frames the Direct3D renderer reads back. Tests that need a device skip, saying why, where
// none can be made (under CI they fail).
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "base/debug_log.hpp"
#include "capability.hpp"
#include "headless/simulator.hpp"
#include "log/log.hpp"
#include "real_input.hpp"
#include "shell_app.hpp"
#include "shell_app_screen.hpp"
#include "testing/frame_diff.hpp"
#include "testing/test_fonts.hpp"
#include "render/damage.hpp"
#include "win32/renderer_choice.hpp"
#include "win32/run.hpp"

namespace gui::win32 {
namespace {

using namespace shell_app;
using namespace testing;
using namespace std::chrono_literals;

const FontBook& fonts() { return gui::test_fonts(); }

// Debug records of the renderer's log target are kept while it lives.
struct DebugLog {
  DebugLog() {
    _putenv_s("NUVRA_LOG", "info,gui::renderer=debug");
    nuvra_core::log::setup_from_env();
    set_debug_log([](std::string_view target, std::string_view text) {
      nuvra_core::log::write(target, nuvra_core::log::Level::Debug, text);
    });
  }
  std::string text() const {
    std::string all;
    for (const auto& r : capture.of(kRendererLog)) all += r.text + "\n";
    return all;
  }
  nuvra_core::log::Capture capture;
};

std::unique_ptr<Window> open_window(Size size = {200, 100}) {
  auto made = Window::create({.size = size, .title = "Nuvra"});
  EXPECT_TRUE(made) << (made ? "" : made.error());
  if (!made) return nullptr;
  std::string error;
  EXPECT_TRUE(made.value()->make_presenter(error)) << error;
  return std::move(made.value());
}

DisplayList sample() {
  return {{FillQuad{{10, 10, 120, 50}, {8, 8, 8, 8}, Color::rgb8(0x2F, 0x72, 0xC2), 1, Color::rgb8(0x18, 0x22, 0x33)},
           DrawTextRun{"Tiếp tục", TextStyle{}, {20, 20, 100, 30}, 100, Color::rgb8(255, 255, 255)}}};
}

Surface software_frame(const DisplayList& list, int w, int h) {
  SoftwareRenderer r(fonts());
  Surface s(w, h);
  r.clear(s, Color::rgb8(250, 250, 250));
  r.render(list, s, 1);
  return s;
}

// The whole 200 x 100 frame as one damaged rectangle.
const std::vector<IRect> kWhole{IRect{0, 0, 200, 100}};

TEST(RendererChoice, CpuInTheSettingsAndAFailedDeviceGiveTheSoftwareRenderer) {
  auto window = open_window();
  ASSERT_TRUE(window);
  const RendererPick cpu = pick_renderer(window->native_handle(), RendererChoice::Cpu, fonts());
  EXPECT_FALSE(cpu.gpu);
  EXPECT_NE(cpu.reason.find("renderer = Cpu"), std::string::npos) << cpu.reason;

  DebugLog log;
  WindowRenderer refused(*window, fonts(), RendererChoice::Auto, {.refuse_device = true});
  EXPECT_FALSE(refused.gpu());
  EXPECT_NE(log.text().find("software renderer: no Direct3D 11 device: D3D11CreateDevice"), std::string::npos)
      << log.text();
  // The software renderer draws into the frame the window shows from its DIB.
  const Surface* frame = refused.render(sample(), 200, 100, 1, Color::rgb8(250, 250, 250), kWhole);
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->pixels, software_frame(sample(), 200, 100).pixels);
  window->present(*frame, {});
  int w = 0, h = 0;
  const std::uint32_t* dib = window->last_frame(w, h);
  ASSERT_TRUE(dib);
  ASSERT_EQ(w * h, 200 * 100);
  EXPECT_TRUE(std::equal(frame->pixels.begin(), frame->pixels.end(), dib));
}

TEST(RendererChoice, AutoKeepsTheSoftwareRendererForASoftwareAdapterOrASlowerDevice) {
  struct Case {
    const char* what;
    gpu::AdapterInfo adapter;
    std::optional<TrialTimes> times;
    bool gpu;
    const char* says;
  };
  const gpu::AdapterInfo card{"Card", 0x10de, 0x6c0, false};
  const Case cases[] = {
      {"flagged software", {"Renderer", 0x10de, 0x6c0, true}, std::nullopt, false, "is a software adapter (Card X, vendor 0x10de, device 0x6c0)"},
      {"the Basic Render Driver by its ids", {"Basic", 0x1414, 0x8c, false}, std::nullopt, false, "vendor 0x1414, device 0x8c"},
      {"much slower", card, TrialTimes{1600, 1000, 41.2, 3.1}, false,
       "software renderer: faster than the Direct3D 11 device (Card X) for a whole 1600 x 1000 frame: 3.10 ms against 41.20 ms"},
      {"just past the margin", card, TrialTimes{1600, 1000, 3.42, 3.1}, false, "3.10 ms against 3.42 ms"},
      {"within the margin", card, TrialTimes{1600, 1000, 3.4, 3.1}, true,
       "Direct3D 11 renderer (Card X): a whole 1600 x 1000 frame in 3.40 ms, the software renderer's in 3.10 ms"},
      {"faster", card, TrialTimes{1600, 1000, 0.4, 3.1}, true, "in 0.40 ms, the software renderer's in 3.10 ms"},
  };
  for (const Case& c : cases) {
    const Verdict v = judge_device("Card X", c.adapter, c.times);
    EXPECT_EQ(v.gpu, c.gpu) << c.what << ": " << v.reason;
    EXPECT_NE(v.reason.find(c.says), std::string::npos) << c.what << ": " << v.reason;
    EXPECT_EQ(v.reason.rfind(c.gpu ? "Direct3D 11 renderer" : "software renderer", 0), 0u) << v.reason;
  }
}

// Whichever way the trial goes on this machine, the record names the renderer and both figures,
// and the renderer in use is the one it names.
TEST(RendererChoice, AutoTimesBothRenderersAndSaysWhichItTookWithBothFigures) {
  auto window = open_window({320, 200});
  ASSERT_TRUE(window);
  DebugLog log;
  WindowRenderer renderer(*window, fonts(), RendererChoice::Auto);
  const std::string text = log.text();
  REQUIRE_CAPABILITY(text.find("no Direct3D 11 device") == std::string::npos, "no Direct3D 11 device here: " << text);
  if (text.find("software adapter") != std::string::npos) {
    EXPECT_FALSE(renderer.gpu()) << text;
    return;
  }
  const auto ms = [&](std::size_t from) { return text.find(" ms", from); };
  ASSERT_NE(ms(0), std::string::npos) << text;
  EXPECT_NE(ms(ms(0) + 1), std::string::npos) << text;
  EXPECT_NE(text.find("a whole 320 x 200 frame"), std::string::npos) << text;
  EXPECT_EQ(renderer.gpu() != nullptr, text.find("software renderer: faster than") == std::string::npos) << text;
}

// Made after the first frame: the frames before the device is ready are the software renderer's,
// shown from the DIB; once it is ready the window is woken and the renderer asks for a whole frame,
// which goes through the GPU (and leaves no software frame); a refused device wakes the window too
// and leaves the software renderer in place.
TEST(RendererChoice, ADeviceMadeAfterTheFirstFrameWakesTheWindowAndTakesOver) {
  auto window = open_window();
  ASSERT_TRUE(window);
  DebugLog log;
  const Surface software = software_frame(sample(), 200, 100);
  const Surface* frame = nullptr;  // the software frame of the last render, if any
  // Renders in software, then waits for the side thread's wake-up alone: the window is not shown,
  // so nothing else ends the wait before the deadline.
  const auto until_ready = [&](WindowRenderer& r) {
    frame = r.render(sample(), 200, 100, 1, Color::rgb8(250, 250, 250), kWhole);
    if (!r.device_pending()) return;  // the side thread was done before the first frame
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->pixels, software.pixels);
    const auto give_up = Clock::now() + 120s;
    while (!r.wants_whole_frame() && Clock::now() < give_up) window->wait(give_up);
    EXPECT_TRUE(r.wants_whole_frame());
    EXPECT_LT(Clock::now(), give_up) << "the window was not woken";
    EXPECT_TRUE(r.device_pending());  // taken over by the next frame, not before
    frame = r.render(sample(), 200, 100, 1, Color::rgb8(250, 250, 250), kWhole);
    EXPECT_FALSE(r.device_pending());
    EXPECT_FALSE(r.wants_whole_frame());
  };

  WindowRenderer renderer(*window, fonts(), RendererChoice::Auto, {.any_device = true},
                          WindowRenderer::Start::AfterFirstFrame);
  EXPECT_FALSE(renderer.gpu());
  until_ready(renderer);
  REQUIRE_CAPABILITY(renderer.gpu(), "no Direct3D 11 renderer here: " << log.text());
  EXPECT_NE(log.text().find("Direct3D 11 renderer (feature level 1"), std::string::npos) << log.text();
  // The GPU drew and presented it: there is no software frame.
  EXPECT_FALSE(frame);
  window->presented_by_renderer();
  Surface back;
  std::string error;
  ASSERT_TRUE(renderer.gpu()->read_back(back, error)) << error;
  EXPECT_LE(gpu::diff_frames(software, back).mean, 1.0) << gpu::diff_frames(software, back).describe();

  WindowRenderer refused(*window, fonts(), RendererChoice::Auto, {.refuse_device = true},
                         WindowRenderer::Start::AfterFirstFrame);
  until_ready(refused);
  EXPECT_FALSE(refused.gpu());
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->pixels, software.pixels);
  EXPECT_NE(log.text().find("software renderer: no Direct3D 11 device: D3D11CreateDevice"), std::string::npos)
      << log.text();
}

TEST(RendererChoice, ALostDeviceFallsBackToSoftwareWithTheSameFrame) {
  auto window = open_window();
  ASSERT_TRUE(window);
  DebugLog log;
  WindowRenderer renderer(*window, fonts(), RendererChoice::Auto, {.any_device = true});
  REQUIRE_CAPABILITY(renderer.gpu(), "no Direct3D 11 renderer here: " << log.text());
  EXPECT_NE(log.text().find("Direct3D 11 renderer (feature level 1"), std::string::npos) << log.text();

  const Surface* frame = renderer.render(sample(), 200, 100, 1, Color::rgb8(250, 250, 250), kWhole);
  // The GPU drew and presented it: there is no software frame.
  EXPECT_FALSE(frame);
  window->presented_by_renderer();
  Surface back;
  std::string error;
  ASSERT_TRUE(renderer.gpu()->read_back(back, error)) << error;
  EXPECT_EQ(back.width, 200);

  renderer.gpu()->lose_device();
  frame = renderer.render(sample(), 200, 100, 1, Color::rgb8(250, 250, 250), kWhole);
  ASSERT_TRUE(frame);
  window->present(*frame, {});
  EXPECT_FALSE(renderer.gpu());
  EXPECT_NE(log.text().find("software renderer from now on: the Direct3D device was lost"), std::string::npos)
      << log.text();
  EXPECT_EQ(frame->pixels, software_frame(sample(), 200, 100).pixels);
  int w = 0, h = 0;
  const std::uint32_t* dib = window->last_frame(w, h);
  ASSERT_TRUE(dib);
  ASSERT_EQ(w * h, 200 * 100);
  EXPECT_TRUE(std::equal(frame->pixels.begin(), frame->pixels.end(), dib));
}

// The client area as the screen shows it, 0xFFRRGGBB.
Surface screen_capture(HWND hwnd) {
  RECT client{};
  GetClientRect(hwnd, &client);
  POINT origin{0, 0};
  ClientToScreen(hwnd, &origin);
  Surface out(client.right, client.bottom);
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = out.width;
  info.bmiHeader.biHeight = -out.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(mem, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(mem, bmp);
  BitBlt(mem, 0, 0, out.width, out.height, screen, origin.x, origin.y, SRCCOPY);
  GdiFlush();
  const auto* px = static_cast<const std::uint32_t*>(bits);
  for (std::size_t i = 0; i < out.pixels.size(); ++i) out.pixels[i] = px[i] | 0xFF000000u;
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  return out;
}

// Frames taken on the main thread (the device's) when the driver asks, between two updates.
struct Shots {
  std::mutex mutex;
  std::condition_variable taken;
  bool wanted = false;
  Surface screen, readback;
  std::string error;
};

TEST(GpuWindow, RealInputThroughAFewStatesAndTheScreenShowsTheReadBackFrames) {
  SetCursorPos(0, 0);
  Journal journal;
  Shots shots;
  WindowRenderer* active_renderer = nullptr;
  std::atomic<bool> skipped = false;

  Flags flags{&journal};
  flags.poll = [&] {
    std::lock_guard lock(shots.mutex);
    if (!shots.wanted || !active_renderer) return false;
    HWND hwnd = FindWindowW(L"NuvraGuiWindow", nullptr);
    shots.screen = screen_capture(hwnd);
    shots.error.clear();
    if (!active_renderer->gpu()) shots.error = "the window has no GPU renderer";
    else active_renderer->gpu()->read_back(shots.readback, shots.error);
    shots.wanted = false;
    shots.taken.notify_all();
    return false;
  };
  const auto shoot = [&] {
    std::unique_lock lock(shots.mutex);
    shots.wanted = true;
    return shots.taken.wait_for(lock, 20s, [&] { return !shots.wanted; });
  };

  // A failed assertion returns from here; the window is closed all the same.
  const auto drive = [&](HWND hwnd) {
    Surface previous;
    for (int k = 0; k < 3 && !skipped; ++k) {
      // The frame reaches the X server on a short timer, later on a busy machine: look again
      // until the screen shows it (or 30 s pass).
      std::size_t differ = 0;
      for (int attempt = 0; attempt < 60; ++attempt) {
        Sleep(500);
        ASSERT_TRUE(shoot());
        std::lock_guard lock(shots.mutex);
        ASSERT_TRUE(shots.error.empty()) << shots.error;
        ASSERT_EQ(shots.screen.width, shots.readback.width);
        ASSERT_EQ(shots.screen.height, shots.readback.height);
        differ = 0;
        for (std::size_t i = 0; i < shots.screen.pixels.size(); ++i)
          differ += (shots.screen.pixels[i] & 0xFFFFFFu) != (shots.readback.pixels[i] & 0xFFFFFFu);
        if (differ == 0) break;
      }
      {
        std::lock_guard lock(shots.mutex);
        EXPECT_EQ(differ, 0u) << "state " << k << ": the screen differs from the read-back frame";
        EXPECT_NE(shots.readback.pixels, previous.pixels) << "state " << k << " shows no new frame";
        previous = shots.readback;
        if (differ && std::getenv("NUVRA_GPU_PNG")) {
          write_png(shots.screen, "gpu-window-screen-" + std::to_string(k) + ".png");
          write_png(shots.readback, "gpu-window-readback-" + std::to_string(k) + ".png");
        }
      }
      if (k == 2) break;
      const POINT button = centre_of(hwnd, journal.last(), "Bấm tôi");
      send_mouse(0, button);
      send_mouse(MOUSEEVENTF_LEFTDOWN);
      send_mouse(MOUSEEVENTF_LEFTUP);
      EXPECT_TRUE(journal.wait_until([k](const State& s) { return s.clicks == k + 1; }));
      send_mouse(0, {0, 0});  // off the window: no hover look in the next picture
    }
  };
  std::thread driver([&] {
    HWND hwnd = nullptr;
    for (int i = 0; i < 1000 && !(hwnd = FindWindowW(L"NuvraGuiWindow", nullptr)); ++i) Sleep(10);
    if (!hwnd) return;
    while (!IsWindowVisible(hwnd)) Sleep(10);
    SetForegroundWindow(hwnd);
    drive(hwnd);
    PostMessageW(hwnd, WM_CLOSE, 0, 0);
  });

  // The run of win32/run.hpp, with the window renderer kept at hand.
  auto pool = ThreadPool::create();
  ASSERT_TRUE(pool);
  auto [state, boot_task] = application().boot(flags);
  auto window = Window::create({.size = kWindowSize, .title = title_of(state.state)});
  ASSERT_TRUE(window) << window.error();
  std::string error;
  ASSERT_TRUE(window.value()->make_presenter(error)) << error;
  WindowRenderer window_renderer(*window.value(), fonts(), RendererChoice::Auto, {.any_device = true});
  if (!window_renderer.gpu()) {
    skipped = true;
    PostMessageW(static_cast<HWND>(window.value()->native_handle()), WM_CLOSE, 0, 0);
  }
  active_renderer = &window_renderer;
  const auto app = application();
  Window& platform = *window.value();
  LayoutContext context{&fonts(), platform.scale(), TextStyle{}};
  UiScreen<Program, Msg> screen(state, app.view, app.theme, kWindowSize, platform.scale(), context, window_renderer);
  Runtime<Program, Msg> runtime(state, LoopHooks<Program, Msg>{app.update, [](const Program& p) { return title_of(p.state); },
                                                               [](const Program&) { return false; }, app.subscription},
                                platform, *pool.value(), screen);
  runtime.start(std::move(boot_task));
  runtime.run();
  active_renderer = nullptr;
  driver.join();
  REQUIRE_CAPABILITY(!skipped, "no Direct3D 11 renderer here");
}

// A page with a backdrop, a card that lights up under the pointer, a text field with its caret,
// a progress bar, or another page: enough texture that a stale part of a buffer shows.
struct Look {
  int page = 0;
  bool hover = false;
  bool caret = false;
  int progress = 0;
};

DisplayList page_of(const Look& look) {
  static const ImageHandle backdrop = [] {
    std::vector<std::uint8_t> px(32 * 20 * 4);
    for (std::size_t i = 0; i < px.size(); ++i) px[i] = i % 4 == 3 ? 255 : static_cast<std::uint8_t>(i * 37 % 251);
    return ImageHandle::from_rgba(32, 20, std::move(px));
  }();
  const Color ink = Color::rgb8(0x18, 0x22, 0x33), blue = Color::rgb8(0x2F, 0x72, 0xC2);
  DisplayList list;
  auto& c = list.commands;
  c.push_back(DrawImage{backdrop, {0, 0, 320, 200}});
  c.push_back(FillQuad{{10, 10, 300, 180}, {10, 10, 10, 10}, Color::rgb8(255, 255, 255).with_alpha(0.8f), 1, ink});
  if (look.page == 0) {
    c.push_back(FillQuad{{20, 20, 130, 50}, {8, 8, 8, 8}, look.hover ? blue.with_alpha(0.3f) : blue.with_alpha(0.1f), 1, blue});
    c.push_back(DrawTextRun{"Văn bản", TextStyle{}, {30, 34, 110, 24}, 110, ink});
    c.push_back(FillQuad{{20, 90, 220, 30}, {4, 4, 4, 4}, Color::rgb8(255, 255, 255), 1, ink});
    c.push_back(DrawTextRun{"C:\\Nuvra", TextStyle{}, {26, 94, 200, 24}, 200, ink});
    if (look.caret) c.push_back(FillQuad{{110, 94, 1.5f, 22}, {}, ink});
    c.push_back(FillQuad{{20, 150, 280, 8}, {4, 4, 4, 4}, ink.with_alpha(0.15f)});
    c.push_back(FillQuad{{20, 150, 28.f * static_cast<float>(look.progress), 8}, {4, 4, 4, 4}, blue});
  } else {
    c.push_back(DrawTextRun{"Hoàn tất", TextStyle{}, {40, 60, 200, 24}, 200, ink});
    c.push_back(FillQuad{{200, 140, 96, 32}, {6, 6, 6, 6}, blue});
  }
  return list;
}

// Small changes go through the swap chain in part: each buffer gets what changed since it was
// presented last (a hover switched on in one frame and off in the next leaves the other buffer
// stale twice over), and the screen shows every frame as the software renderer draws it.
TEST(GpuWindow, SmallChangesPresentedInPartShowTheSoftwareRenderersFrames) {
  auto window = open_window({320, 200});
  ASSERT_TRUE(window);
  DebugLog log;
  WindowRenderer renderer(*window, fonts(), RendererChoice::Auto, {.any_device = true});
  REQUIRE_CAPABILITY(renderer.gpu(), "no Direct3D 11 renderer here: " << log.text());
  const HWND hwnd = static_cast<HWND>(window->native_handle());
  const Color background = Color::rgb8(250, 250, 250);
  const IRect whole{0, 0, 320, 200};
  DamageTracker tracker(fonts());
  const auto pump = [&](std::chrono::milliseconds d) {
    const auto until = Clock::now() + d;
    while (Clock::now() < until) window->wait(until);
  };
  const auto show = [&](const Look& look) {
    const DisplayList list = page_of(look);
    const std::vector<IRect> damage = tracker.update(list, 1, whole);
    if (damage.empty()) return;
    if (const Surface* frame = renderer.render(list, 320, 200, 1, background, damage)) window->present(*frame, damage);
    else window->presented_by_renderer();
  };
  show({});
  // The window presents its first frame again, whole, for two seconds after it shows.
  pump(3000ms);
  SetForegroundWindow(hwnd);
  const gpu::PresentStats before = renderer.gpu()->present_stats();

  const Look steps[] = {{0, true, false, 3},  {0, false, false, 3}, {0, false, true, 3}, {0, false, false, 3},
                        {0, false, true, 3},  {0, false, true, 4},  {0, true, true, 4},  {1, false, false, 4},
                        {1, false, false, 4}, {0, false, false, 4}, {0, true, false, 4}};
  constexpr int small_steps = 7;  // before the first page change
  gpu::PresentStats after_small;
  int k = 0;
  for (const Look& look : steps) {
    if (k == small_steps) after_small = renderer.gpu()->present_stats();
    SCOPED_TRACE("step " + std::to_string(k++));
    show(look);
    Surface back, screen;
    std::string error;
    ASSERT_TRUE(renderer.gpu()) << log.text();
    ASSERT_TRUE(renderer.gpu()->read_back(back, error)) << error;
    const Surface software = software_frame(page_of(look), 320, 200);
    EXPECT_LE(gpu::diff_frames(software, back).mean, 1.0) << gpu::diff_frames(software, back).describe();
    // The frame reaches the X server on a short timer, later on a busy machine.
    std::size_t differ = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
      pump(50ms);
      screen = screen_capture(hwnd);
      ASSERT_EQ(screen.pixels.size(), back.pixels.size());
      differ = 0;
      for (std::size_t i = 0; i < screen.pixels.size(); ++i)
        differ += (screen.pixels[i] & 0xFFFFFFu) != (back.pixels[i] & 0xFFFFFFu);
      if (differ == 0) break;
    }
    EXPECT_EQ(differ, 0u) << "the screen differs from the frame in " << differ << " pixels";
    if (differ && std::getenv("NUVRA_GPU_PNG")) {
      write_png(screen, "partial-screen-" + std::to_string(k) + ".png");
      write_png(back, "partial-frame-" + std::to_string(k) + ".png");
    }
  }
  // Each small change copied a small part of the frame.
  EXPECT_EQ(after_small.presents - before.presents, static_cast<std::uint64_t>(small_steps));
  EXPECT_LT(after_small.copied_px - before.copied_px, small_steps * 320 * 200 / 4);
  // One step changes nothing and presents nothing.
  EXPECT_EQ(renderer.gpu()->present_stats().presents - before.presents, std::size(steps) - 1);
}

}  // namespace
}  // namespace gui::win32
