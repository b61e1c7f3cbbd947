#pragma once
// A program as the toolkit runs it: its hooks over one state record, and what it registers before
// its first frame.
//   boot(flags)          the first state and a task, called once before the window opens;
//   update(state, msg)   the only code that changes the state; returns the next task;
//   view(state)          the widget tree of the whole window;
//   title(state)         the window's title text;
//   theme(state)         the colours (and light or dark mode) of the window;
//   subscription(state)  what to listen to in this state (timers);
//   close_veto(state)    why the window must not close in this state, or none: while it gives a
//                        reason, a close request from the window system (its close command, the
//                        taskbar, the end of the session) is refused and the program runs on.
//   activated(state)     the message for the window becoming the active one again, or none.
// Empty title, subscription, close_veto and activated hooks mean no title, no subscription, no
// veto, no message.
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "render/font.hpp"
#include "runtime/subscription.hpp"
#include "runtime/task.hpp"
#include "widget/element.hpp"
#include "widget/theme.hpp"

namespace gui {

template <class State, class Msg, class Flags>
struct Application {
  std::function<std::pair<State, Task<Msg>>(Flags)> boot;
  std::function<Task<Msg>(State&, Msg)> update;
  std::function<Element<Msg>(const State&)> view;
  std::function<std::string(const State&)> title;
  std::function<Theme(const State&)> theme;
  std::function<Subscription<Msg>(const State&)> subscription;
  std::function<std::optional<std::string>(const State&)> close_veto;
  std::function<std::optional<Msg>(const State&)> activated = {};
};

// Auto: the GPU renderer when a device and swap chain can be made, else the software one.
// Cpu: the software renderer always.
enum class RendererChoice { Auto, Cpu };

struct AppSettings {
  const FontBook* fonts = nullptr;  // the faces, registered before the first frame
  TextStyle default_text;           // the face and size of a text that sets none
  RendererChoice renderer = RendererChoice::Auto;
};

}  // namespace gui
