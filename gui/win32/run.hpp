#pragma once
// Runs a program in a real window on the main thread until it exits (its exit task) or the window
// system closes the window; both are success. The executor (one worker per processor) is made
// first, then boot is called, then the window opens with the title and mode of the boot state, and
// the renderer is readied. When one of the three cannot be made, the result says which and why,
// and nothing else has run.
//
// A task still running on a worker when the run ends is left behind: the run returns at once and
// the worker dies with the process, which the program therefore ends with end_process (system.hpp)
// rather than by returning from its entry.
#include <optional>
#include <utility>

#include "runtime/application.hpp"
#include "runtime/executor.hpp"
#include "runtime/frame_renderer.hpp"
#include "runtime/run_error.hpp"
#include "runtime/runtime.hpp"
#include "runtime/ui_screen.hpp"
#include "runtime/window_desc.hpp"
#include "win32/window.hpp"
#include "win32/window_renderer.hpp"

namespace gui::win32 {

template <class State, class Msg, class Flags>
std::optional<RunError> run(const Application<State, Msg, Flags>& app, Flags flags, const AppSettings& settings,
                            WindowDesc window_desc) {
  auto pool = ThreadPool::create();
  if (!pool) return RunError{RunError::Component::Executor, pool.error()};

  auto [state, boot_task] = app.boot(std::move(flags));
  auto title = [&app](const State& s) { return app.title ? app.title(s) : std::string(); };
  auto dark = [&app](const State& s) { return app.theme(s).extended().is_dark; };
  auto subscription = [&app](const State& s) {
    return app.subscription ? app.subscription(s) : Subscription<Msg>::none();
  };
  auto close_veto = [&app](const State& s) { return app.close_veto ? app.close_veto(s) : std::nullopt; };

  window_desc.title = title(state);
  window_desc.dark = dark(state);
  auto window = Window::create(window_desc);
  if (!window) return RunError{RunError::Component::Window, window.error()};

  if (settings.fonts == nullptr || settings.fonts->face_count() == 0)
    return RunError{RunError::Component::Renderer, "no font face is registered"};
  std::string error;
  if (!window.value()->make_presenter(error)) return RunError{RunError::Component::Renderer, error};
  WindowRenderer renderer(*window.value(), *settings.fonts, settings.renderer, {}, WindowRenderer::Start::AfterFirstFrame);

  Window& platform = *window.value();
  LayoutContext context{settings.fonts, platform.scale(), settings.default_text};
  UiScreen<State, Msg> screen(state, app.view, app.theme, window_desc.size, platform.scale(), context, renderer);
  Runtime<State, Msg> runtime(state,
                              LoopHooks<State, Msg>{app.update, title, dark, subscription, close_veto, app.activated},
                              platform, *pool.value(), screen);
  runtime.start(std::move(boot_task));
  runtime.run();
  return std::nullopt;
}

}  // namespace gui::win32
