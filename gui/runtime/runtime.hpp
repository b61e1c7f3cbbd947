#pragma once
// The message loop of a running program, apart from the window system (Platform) and from what is
// shown (Screen). One turn: input events go through the view and become messages; finished tasks
// and due timers add theirs; each message, in arrival order, is handed to `update`, its task is
// carried out, the title, window mode and subscription are brought up to date and the view is
// rebuilt, so the next event meets the new view. A message produced meanwhile (a `done` task) is
// queued behind, never handled inside another. Then the frame is painted and rendered once, and
// presented (unless its renderer presented it itself).
//
// A close request from the window system ends the run unless the program's close veto hook
// gives a reason in the current state; then it is ignored (the platform also hears the reason, to
// hold off the end of the session while it stands).
//
// Workers never touch the state: a performed task's job runs on the executor and its message
// comes back through the inbox, whose doorbell is the platform's waker (so does a deliver_later
// job's, from whichever thread delivers it).
#include <algorithm>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "runtime/executor.hpp"
#include "runtime/inbox.hpp"
#include "runtime/platform.hpp"
#include "runtime/screen.hpp"
#include "runtime/spawn_work.hpp"
#include "runtime/subscription.hpp"
#include "runtime/task.hpp"
#include "runtime/timers.hpp"

namespace gui {

// The hooks of a program that the loop itself calls (view and theme belong to the Screen).
template <class State, class Msg>
struct LoopHooks {
  std::function<Task<Msg>(State&, Msg)> update;
  std::function<std::string(const State&)> title;
  std::function<bool(const State&)> dark;  // the theme's mode
  std::function<Subscription<Msg>(const State&)> subscription;
  std::function<std::optional<std::string>(const State&)> close_veto;  // empty: never refused
  // The message for the window becoming active again, or none; empty: none.
  std::function<std::optional<Msg>(const State&)> activated = {};
};

template <class State, class Msg>
class Runtime {
 public:
  // The window already shows `title` and the mode of `dark` (it was created with them).
  Runtime(State& state, LoopHooks<State, Msg> hooks, Platform& platform, Executor& executor, Screen<Msg>& screen)
      : state_(state),
        hooks_(std::move(hooks)),
        platform_(platform),
        executor_(executor),
        screen_(screen),
        inbox_(std::make_shared<Inbox<Msg>>(platform.waker())),
        clipboard_(platform),
        title_(hooks_.title(state)),
        dark_(hooks_.dark(state)) {}

  ~Runtime() {
    if (veto_) platform_.set_close_veto(std::nullopt);
  }

  // Carries out the boot task, starts the subscription and shows the first frame.
  void start(Task<Msg> boot_task) {
    sync_veto();
    sync_subscription();
    screen_.rebuild();
    carry_out(std::move(boot_task));
    drain_queue();
    show();
  }

  // One turn of the loop over the events the platform gathered.
  void turn(std::vector<platform::Event> events) {
    for (auto& event : events) {
      if (finished_) return;
      if (std::holds_alternative<platform::CloseRequested>(event)) {
        if (veto_) continue;  // refused: the program keeps running as if nothing was asked
        finished_ = true;
        return;
      }
      if (auto* s = std::get_if<platform::ScaleChanged>(&event)) {
        screen_.rescale(s->scale);
        continue;
      }
      if (std::holds_alternative<platform::Activated>(event)) {
        if (hooks_.activated) {
          if (auto m = hooks_.activated(state_)) queue_.push_back(std::move(*m));
        }
        drain_queue();
        continue;
      }
      std::vector<Msg> published;
      screen_.handle(event, platform_.now(), clipboard_, published);
      for (auto& m : published) queue_.push_back(std::move(m));
      drain_queue();
    }
    for (auto& m : inbox_->take()) queue_.push_back(std::move(m));
    drain_queue();
    for (auto period : timers_.take_due(platform_.now())) {
      for (const auto& timer : subscription_.timers())
        if (timer.period == period) {
          queue_.push_back(timer.message());
          break;
        }
    }
    drain_queue();
    show();
  }

  bool finished() const { return finished_; }

  // When the loop must turn again even without events: the next timer or caret blink.
  std::optional<Clock::time_point> next_deadline() const {
    auto a = timers_.next_deadline();
    auto b = screen_.redraw_at();
    if (a && b) return std::min(*a, *b);
    return a ? a : b;
  }

  // Runs turns until the program exits or the window is closed; the modal pump lets turns run
  // inside the window system's own loops too.
  void run() {
    platform_.set_modal_pump([this](std::vector<platform::Event> events) {
      turn(std::move(events));
      return Platform::PumpResult{next_deadline(), finished_};
    });
    while (!finished_) turn(platform_.wait(next_deadline()));
    platform_.set_modal_pump(nullptr);
  }

 private:
  class PlatformClipboard final : public Clipboard {
   public:
    explicit PlatformClipboard(Platform& p) : platform_(p) {}
    std::optional<std::string> read() override { return platform_.read_clipboard(); }
    void write(const std::string& text) override { platform_.write_clipboard(text); }

   private:
    Platform& platform_;
  };

  void drain_queue() {
    while (!queue_.empty() && !finished_) {
      Msg message = std::move(queue_.front());
      queue_.pop_front();
      carry_out(hooks_.update(state_, std::move(message)));
      if (finished_) break;
      after_update();
    }
    if (finished_) queue_.clear();
  }

  void after_update() {
    std::string title = hooks_.title(state_);
    if (title != title_) {
      platform_.set_title(title);
      title_ = std::move(title);
    }
    bool dark = hooks_.dark(state_);
    if (dark != dark_) {
      platform_.set_dark(dark);
      dark_ = dark;
    }
    sync_veto();
    sync_subscription();
    screen_.rebuild();
  }

  void sync_veto() {
    std::optional<std::string> veto = hooks_.close_veto ? hooks_.close_veto(state_) : std::nullopt;
    if (veto == veto_) return;
    platform_.set_close_veto(veto);
    veto_ = std::move(veto);
  }

  void sync_subscription() {
    subscription_ = hooks_.subscription(state_);
    std::vector<std::chrono::milliseconds> periods;
    for (const auto& t : subscription_.timers()) periods.push_back(t.period);
    timers_.sync(periods, platform_.now());
  }

  void carry_out(Task<Msg> task) {
    for (auto& action : task.actions()) {
      if (finished_) return;
      std::visit(
          [&](auto& a) {
            using A = std::decay_t<decltype(a)>;
            if constexpr (std::is_same_v<A, typename Task<Msg>::Done>) {
              queue_.push_back(std::move(a.message));
            } else if constexpr (std::is_same_v<A, typename Task<Msg>::Perform> ||
                                 std::is_same_v<A, typename Task<Msg>::Later>) {
              spawn_work<Msg>(executor_, inbox_, std::move(a));
            } else if constexpr (std::is_same_v<A, typename Task<Msg>::Exit>) {
              finished_ = true;
            } else {
              static_assert(std::is_same_v<A, typename Task<Msg>::DragWindow>);
              platform_.begin_move_drag();
            }
          },
          action);
    }
  }

  void show() {
    if (finished_) return;
    if (const auto frame = screen_.frame(platform_.now())) {
      if (frame->pixels) platform_.present(*frame->pixels, screen_.damage());
      else platform_.presented_by_renderer();
    }
    auto cursor = screen_.cursor();
    if (cursor != cursor_) {
      platform_.set_cursor(cursor);
      cursor_ = cursor;
    }
    auto caret = screen_.caret();
    if (caret != caret_ || !caret_sent_) {
      platform_.set_ime_area(caret);
      caret_ = caret;
      caret_sent_ = true;  // the first frame says it too: no input method until an input has focus
    }
  }

  State& state_;
  LoopHooks<State, Msg> hooks_;
  Platform& platform_;
  Executor& executor_;
  Screen<Msg>& screen_;
  std::shared_ptr<Inbox<Msg>> inbox_;
  PlatformClipboard clipboard_;
  std::deque<Msg> queue_;
  Subscription<Msg> subscription_;
  TimerSchedule timers_;
  std::string title_;
  bool dark_;
  std::optional<std::string> veto_;
  platform::CursorIcon cursor_ = platform::CursorIcon::Arrow;
  std::optional<Rect> caret_;
  bool caret_sent_ = false;
  bool finished_ = false;
};

}  // namespace gui
