// Measures one view rebuild of each wizard page as the 100 ms timer causes it while installing:
// building the widget tree from the state, laying it out and recording what it draws; then a
// whole frame of the page rendered at scale 1.5 with warm caches, as a window redraws it all;
// and, for comparison, a rebuild with a snapshot into a newly allocated frame each time (what
// the window did before it kept its frame).
//   nuvra_view_bench [runs] [--breakdown]   (default 50; best and median in milliseconds)
// --breakdown: each page's render split by kind of command, and its costliest commands.
// Then the window's main-thread work in three idle or busy minutes of a user, through the same
// screen (view, damage, partial render) the window runs, without the blit: the caret blinking
// on the Install page, the pointer crossing the Choose-apps cards at 125 moves a second, and the
// 100 ms ticks between install steps; each as a share of one core, beside the whole process's
// CPU time for them (which counts the threads a driver renders on).
// --gpu: the same through the Direct3D renderer, taken whatever the device, presenting into a
// window of its own (so the figures include copying the changed parts into the swap chain).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <windows.h>

#include "headless/snapshot.hpp"
#include "main/pages.hpp"
#include "main/state.hpp"
#include "main/view.hpp"
#include "main/window_size.hpp"
#include "runtime/ui_screen.hpp"
#include "testing/test_fonts.hpp"
#include "win32/window_renderer.hpp"

#include "figures.hpp"

namespace {


const char* kind_name(std::size_t index) {
  static const char* names[] = {"box", "text", "image", "drawing", "clip", "unclip", "layer", "unlayer"};
  return index < 8 ? names[index] : "?";
}

std::string describe(const gui::DrawCommand& c) {
  char buf[160];
  return std::visit(
      [&](const auto& d) -> std::string {
        using T = std::decay_t<decltype(d)>;
        if constexpr (std::is_same_v<T, gui::PushClip> || std::is_same_v<T, gui::PopClip> ||
                      std::is_same_v<T, gui::PushLayer> || std::is_same_v<T, gui::PopLayer>) {
          return "";
        } else {
          std::snprintf(buf, sizeof buf, "[%.0f,%.0f %.0fx%.0f]", d.bounds.x, d.bounds.y, d.bounds.width,
                        d.bounds.height);
          std::string s = buf;
          if constexpr (std::is_same_v<T, gui::DrawTextRun>) s += " '" + d.text.substr(0, 30) + "'";
          if constexpr (std::is_same_v<T, gui::FillQuad>) {
            std::snprintf(buf, sizeof buf, " fill a=%.2f border %.1f", d.fill.a, d.border_width);
            s += buf;
          }
          if constexpr (std::is_same_v<T, gui::DrawSvg>) {
            std::snprintf(buf, sizeof buf, " opacity %.2f%s", d.opacity, d.tint ? " tinted" : "");
            s += buf;
          }
          return s;
        }
      },
      c);
}

// A page's warm render split: by kind of command (clips and layers kept in every part), and the
// costliest single drawing commands (each drawn alone inside its clips and layers).
void breakdown(const gui::DisplayList& list, const gui::FontBook& fonts, gui::Surface& surface, int runs) {
  gui::SoftwareRenderer r(fonts);
  r.render(list, surface, 1.5f);
  for (std::size_t kind = 0; kind < 4; ++kind) {
    gui::DisplayList part;
    std::size_t n = 0;
    for (const gui::DrawCommand& c : list.commands)
      if (c.index() == kind || c.index() >= 4) {
        part.commands.push_back(c);
        n += c.index() == kind;
      }
    const Stats t = measure(runs, [&] { r.render(part, surface, 1.5f); });
    std::printf("    %-8s x%-4zu %6.2f ms\n", kind_name(kind), n, t.median);
  }
  const Stats clear = measure(runs, [&] { r.clear(surface, gui::Color::rgb8(0, 0, 0)); });
  std::printf("    %-8s       %6.2f ms\n", "clear", clear.median);
  struct Cost {
    double ms;
    std::size_t at;
  };
  std::vector<Cost> costs;
  for (std::size_t i = 0; i < list.commands.size(); ++i) {
    if (list.commands[i].index() >= 4) continue;
    gui::DisplayList one;
    for (std::size_t k = 0; k < list.commands.size(); ++k)
      if (k == i || list.commands[k].index() >= 4) one.commands.push_back(list.commands[k]);
    r.render(one, surface, 1.5f);
    costs.push_back({measure(std::max(3, runs / 5), [&] { r.render(one, surface, 1.5f); }).best, i});
  }
  std::sort(costs.begin(), costs.end(), [](const Cost& a, const Cost& b) { return a.ms > b.ms; });
  for (std::size_t k = 0; k < std::min<std::size_t>(6, costs.size()); ++k)
    std::printf("    %6.2f ms  #%zu %s %s\n", costs[k].ms, costs[k].at, kind_name(list.commands[costs[k].at].index()),
                describe(list.commands[costs[k].at]).c_str());
}

class NoClipboard final : public gui::Clipboard {
 public:
  std::optional<std::string> read() override { return std::nullopt; }
  void write(const std::string&) override {}
};

struct LiveScreen {
  nuvra_setup::SetupApp app;
  gui::UiScreen<nuvra_setup::SetupApp, nuvra_setup::Message> screen;
  NoClipboard clipboard;
  gui::Clock::time_point now = gui::Clock::time_point{} + std::chrono::hours(1);

  LiveScreen(const nuvra_setup::SetupApp& a, const gui::FontBook& fonts, float scale, gui::FrameRenderer& renderer)
      : app(a),
        screen(app, [](const nuvra_setup::SetupApp& s) { return s.view(); },
               [](const nuvra_setup::SetupApp& s) { return s.theme(); }, nuvra_setup::kWizardWindowSize, scale, context(fonts), renderer) {
    (void)screen.frame(now);
  }
  static gui::LayoutContext context(const gui::FontBook& fonts) {
    gui::TextStyle text;
    text.size = 16;
    return {&fonts, 1, text};
  }
  void send(const gui::platform::Event& e) {
    std::vector<nuvra_setup::Message> out;
    screen.handle(e, now, clipboard, out);
    if (screen.frame(now)) {
      ++frames;
      for (const gui::IRect& r : screen.damage()) drawn_px += static_cast<double>(r.width()) * r.height();
    }
  }
  int frames = 0;
  double drawn_px = 0;
};

// User and kernel time of the whole process so far, in ms.
double process_cpu_ms() {
  FILETIME created, ended, kernel, user;
  if (!GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user)) return 0;
  const auto ms = [](const FILETIME& t) {
    return static_cast<double>((static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e4;
  };
  return ms(kernel) + ms(user);
}

// `measure` that also takes the process's CPU time per run.
template <class F>
Stats measure_cpu(int runs, double& cpu_ms_each, F&& f) {
  const double cpu0 = process_cpu_ms();
  const Stats t = measure(runs, f);
  cpu_ms_each = (process_cpu_ms() - cpu0) / runs;
  return t;
}

// The mean work per event times `per_second` events, as a percentage of a core.
void print_share(const char* what, const Stats& each, double per_second, double cpu_ms_each) {
  std::printf("%-44s %7.3f ms mean (best %.3f, median %.3f), %5.1f a second: %5.2f %% of a core (process CPU %.3f ms: %5.2f %%)\n",
              what, each.mean, each.best, each.median, per_second, each.mean * per_second / 10.0, cpu_ms_each,
              cpu_ms_each * per_second / 10.0);
}

void cpu_shares(const nuvra_setup::SetupApp& base, const gui::FontBook& fonts, int runs, gui::FrameRenderer& renderer) {
  using namespace nuvra_setup;
  namespace pf = gui::platform;
  double cpu = 0;
  {
    SetupApp app = base;
    app.step = WizardStep::Install;
    LiveScreen sc(app, fonts, 1.5f, renderer);
    gui::Rect input;
    for (const auto& e : sc.screen.ui().probe())
      if (e.kind == gui::WidgetKind::TextInput) input = e.bounds;
    sc.send(pf::ButtonPressed{gui::MouseButton::Left, input.center()});
    sc.send(pf::ButtonReleased{gui::MouseButton::Left, input.center()});
    const Stats blink = measure_cpu(runs, cpu, [&] {
      sc.now = sc.screen.redraw_at().value_or(sc.now + gui::kCaretBlink);
      (void)sc.screen.frame(sc.now);
    });
    print_share("Install page, focused, caret blinking", blink, 1000.0 / gui::kCaretBlink.count(), cpu);
  }
  {
    SetupApp app = base;
    app.step = WizardStep::Apps;
    LiveScreen sc(app, fonts, 1.5f, renderer);
    // Back and forth across the cards' rows, 4 px a move.
    std::vector<gui::Point> path;
    for (float y : {200.f, 360.f})
      for (float x = 260; x < 930; x += 4) path.push_back({x, y});
    std::size_t at = 0;
    const Stats move = measure_cpu(std::max(runs, static_cast<int>(path.size())), cpu, [&] {
      sc.now += std::chrono::milliseconds(8);
      sc.send(pf::CursorMoved{path[at++ % path.size()]});
    });
    print_share("pointer moving across the Choose-apps cards", move, 125, cpu);
    std::printf("  (%d of the moves changed the picture, each drawing %.1f %% of the window on average)\n", sc.frames,
                sc.frames ? 100.0 * sc.drawn_px / sc.frames / (1440.0 * 960.0) : 0.0);
  }
  {
    SetupApp app = base;
    app.step = WizardStep::Install;
    app.resolved_dir = current_install_dir(app);
    app.steps = install_steps(install_request(app));
    app.install_status = InstallStatus::Installing{3};
    LiveScreen sc(app, fonts, 1.5f, renderer);
    const Stats tick = measure_cpu(runs, cpu, [&] {
      sc.now += std::chrono::milliseconds(100);
      sc.screen.rebuild();
      (void)sc.screen.frame(sc.now);
    });
    print_share("install running, a 100 ms tick between steps", tick, 10, cpu);
    const Stats check = measure_cpu(runs, cpu, [&] { (void)install_check(app); });
    print_share("  of which the page's folder and space check", check, 10, cpu);
  }
}

}  // namespace

int main(int argc, char** argv) {
  using namespace nuvra_setup;
  int runs = 50;
  bool split = false, gpu = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--breakdown") == 0) split = true;
    else if (std::strcmp(argv[i], "--gpu") == 0) gpu = true;
    else runs = std::max(1, std::atoi(argv[i]));
  }
  static gui::FontBook fonts;
  if (!gui::add_test_fonts(fonts)) {
    std::fprintf(stderr, "fonts missing\n");
    return 1;
  }
  SetupApp base = SetupApp::boot(LaunchFlags{}).first;
  base.path_text = std::filesystem::temp_directory_path().string();

  struct Page {
    const char* name;
    SetupApp app;
  };
  std::vector<Page> pages;
  for (auto [step, name] : {std::pair{WizardStep::Intro, "intro"}, {WizardStep::Apps, "apps"},
                            {WizardStep::Lang, "lang"}, {WizardStep::Install, "install"},
                            {WizardStep::Done, "done"}}) {
    SetupApp app = base;
    app.step = step;
    pages.push_back({name, app});
  }
  SetupApp installing = base;
  installing.step = WizardStep::Install;
  installing.resolved_dir = current_install_dir(installing);
  installing.steps = install_steps(install_request(installing));
  installing.install_status = InstallStatus::Installing{3};
  pages.push_back({"installing", installing});

  std::printf("%-11s %22s %22s %22s\n", "page", "rebuild+layout+record", "whole render at 1.5",
              "rebuild+new frame");
  for (const Page& page : pages) {
    gui::SimulatorSettings s;
    s.size = nuvra_setup::kWizardWindowSize;
    s.scale = 1.5f;
    s.fonts = &fonts;
    s.theme = page.app.theme();
    s.default_text.size = 16;
    gui::Simulator<Message> ui(page.app.view(), s);
    const Stats build = measure(runs, [&] {
      ui.rebuild(page.app.view());
      (void)ui.core().display_list();
    });
    gui::SoftwareRenderer renderer(fonts);
    const gui::DisplayList list = ui.core().display_list();
    gui::Surface surface = gui::snapshot(ui.core().ui(), s.theme, renderer);
    const Stats frame = measure(runs, [&] {
      renderer.clear(surface, s.theme.palette().background);
      renderer.render(list, surface, s.scale);
    });
    const Stats fresh = measure(runs, [&] {
      ui.rebuild(page.app.view());
      (void)gui::snapshot(ui.core().ui(), s.theme, renderer);
    });
    std::printf("%-11s %9.2f / %7.2f ms  %9.2f / %7.2f ms  %9.2f / %7.2f ms\n", page.name, build.best, build.median,
                frame.best, frame.median, fresh.best, fresh.median);
    if (split) breakdown(list, fonts, surface, runs);
  }
  const Stats alloc = measure(runs, [] {
    gui::Surface frame(1440, 960);
    if (frame.pixels[frame.pixels.size() / 2] != 0) std::printf("?");
  });
  std::printf("a new 1440 x 960 frame alone (allocated, zeroed, freed): %.2f / %.2f ms\n", alloc.best, alloc.median);
  if (!gpu) {
    std::printf("\nmain-thread work at scale 1.5 (no blit):\n");
    gui::SoftwareFrameRenderer software(fonts);
    cpu_shares(base, fonts, runs, software);
    return 0;
  }
  auto window = gui::win32::Window::create({.size = nuvra_setup::kWizardWindowSize, .title = "nuvra_view_bench"});
  std::string error;
  if (!window || !window.value()->make_presenter(error)) {
    std::printf("no window: %s\n", window ? error.c_str() : window.error().c_str());
    return 1;
  }
  gui::win32::WindowRenderer renderer(*window.value(), fonts, gui::RendererChoice::Auto, {.any_device = true});
  if (!renderer.gpu()) {
    std::printf("no Direct3D 11 renderer here\n");
    return 1;
  }
  window.value()->presented_by_renderer();  // shows the window
  std::printf("\nmain-thread work at scale 1.5 through the Direct3D renderer (%s), presented:\n",
              renderer.gpu()->description().c_str());
  const gui::gpu::PresentStats before = renderer.gpu()->present_stats();
  cpu_shares(base, fonts, runs, renderer);
  const gui::gpu::PresentStats after = renderer.gpu()->present_stats();
  std::printf("%llu presents copied %.1f %% of a 1440 x 960 frame each on average\n",
              static_cast<unsigned long long>(after.presents - before.presents),
              after.presents > before.presents ? 100.0 * static_cast<double>(after.copied_px - before.copied_px) /
                                                     static_cast<double>(after.presents - before.presents) / (1440.0 * 960.0)
                                               : 0.0);
  return 0;
}
