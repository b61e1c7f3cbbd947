/*
 * A small test program in the model, update and view shape: boot builds a Program from Flags,
 * update applies each Msg to its State and may hand back a Task, view builds the widgets from that
 * state, and subscription turns the timer and the polling on or off from it. The journal, when
 * given, records the whole State once at boot and again after every message, so a driving thread
 * can wait for a state to appear. StartTask's work reports the thread it ran on, and TaskDone
 * compares the handling thread with the thread boot ran on.
 */
#pragma once
// A small program for the window tests: a caption with a drag area and a close button, buttons
// that count clicks, start a task, rename the window and switch a 100 ms timer, and a text input.
// Every update is written to a Journal that another thread can wait on.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "runtime/application.hpp"
#include "testing/journal.hpp"
#include "widget/widgets.hpp"

namespace shell_app {

using namespace std::chrono_literals;

// kind picks the handling in update; text is read only for Edited and worker only for TaskDone.
struct Msg {
  enum Kind { Clicked, Edited, Submitted, StartTask, TaskDone, ToggleTimer, Tick, Rename, DragPress, DragMove,
              DragRelease, Close, BlockWorker, Poll } kind;
  std::string text;
  std::thread::id worker{};
};

// seen lists every message kind in arrival order, Tick and Poll included, so it grows while the
// timer or polling runs.
struct State {
  int clicks = 0;
  std::string value;
  std::vector<std::string> submitted;
  int ticks = 0;
  bool ticking = false;
  int title_number = 1;
  bool dragging = false;
  int drags = 0;
  std::vector<Msg::Kind> seen;
  bool task_done_on_main = false;
  std::thread::id task_worker{};
  std::thread::id main_thread{};
};

using Journal = gui::test_support::Journal<State>;  // what the program did, for a driving thread to wait on

// boot copies journal, poll and refuse_close_until_click into the Program; block_a_worker only
// decides boot's first task.
struct Flags {
  Journal* journal = nullptr;
  // Asked every 50 ms when set; true ends the program (for programs driven from outside).
  std::function<bool()> poll;
  bool block_a_worker = false;  // boot starts a task that outlives the window
  bool refuse_close_until_click = false;  // the close veto stands until the first click
};

// The model handed to update, view, title, close_veto and subscription, carrying the Flags those
// need besides State.
struct Program {
  State state;
  Journal* journal = nullptr;
  std::function<bool()> poll;
  bool refuse_close_until_click = false;
};

// Number 1 gives the bare title; each Rename raises it, so one rename gives the title ending in "
// (2)".
inline std::string title_of(const State& s) {
  return s.title_number == 1 ? "Cài đặt Nuvra Office" : "Cài đặt Nuvra Office (" + std::to_string(s.title_number) + ")";
}

// The kind is appended to seen before handling and the journal records after, so a waiting thread
// sees the state the message produced; kinds that start nothing return the Task as
// default-constructed.
inline gui::Task<Msg> update(Program& p, Msg m) {
  State& s = p.state;
  s.seen.push_back(m.kind);
  gui::Task<Msg> task;
  switch (m.kind) {
    case Msg::Clicked: ++s.clicks; break;
    case Msg::Edited: s.value = m.text; break;
    case Msg::Submitted: s.submitted.push_back(s.value); break;
    case Msg::StartTask:
      // The work sleeps 50 ms on whatever thread runs it and returns that thread's id, which the
      // second function wraps in TaskDone.
      task = gui::Task<Msg>::perform([] {
        std::this_thread::sleep_for(50ms);
        return std::this_thread::get_id();
      },
                                     [](std::thread::id id) { return Msg{Msg::TaskDone, "", id}; });
      break;
    case Msg::TaskDone:
      s.task_worker = m.worker;
      // True when the result is handled on the thread boot stored in main_thread.
      s.task_done_on_main = std::this_thread::get_id() == s.main_thread;
      break;
    case Msg::BlockWorker:
      // A step that outlives the window: the process must end all the same.
      task = gui::Task<Msg>::perform([] { std::this_thread::sleep_for(120s); }, [] { return Msg{Msg::TaskDone}; });
      break;
    case Msg::ToggleTimer: s.ticking = !s.ticking; break;
    case Msg::Tick: ++s.ticks; break;
    case Msg::Rename: ++s.title_number; break;
    case Msg::DragPress: s.dragging = true; break;
    // Only the first move after a press starts a drag: clearing dragging here means later moves of
    // the same press start none, and drags counts the drags started.
    case Msg::DragMove:
      if (s.dragging) {
        s.dragging = false;
        ++s.drags;
        task = gui::Task<Msg>::drag_window();
      }
      break;
    case Msg::DragRelease: s.dragging = false; break;
    case Msg::Close: task = gui::Task<Msg>::exit(); break;
    case Msg::Poll:
      // Without a poll function Poll changes nothing; poll returning true ends the program.
      if (p.poll && p.poll()) task = gui::Task<Msg>::exit();
      break;
  }
  if (p.journal) p.journal->record(s);
  return task;
}

inline gui::Element<Msg> view(const Program& p) {
  using namespace gui;
  const State& s = p.state;
  auto label_button = [](const char* label, Msg::Kind kind) {
    return button<Msg>(text(label)).on_press(Msg{kind}).padding(Insets{8, 14, 8, 14});
  };
  auto caption = row<Msg>(mouse_area<Msg>(space(Fill, Fixed(40)))
                              .on_press(Msg{Msg::DragPress})
                              .on_move([](Point) { return Msg{Msg::DragMove}; })
                              .on_release(Msg{Msg::DragRelease}),
                          button<Msg>(text("Đóng")).on_press(Msg{Msg::Close}).height(Fixed(40)));
  auto body = column<Msg>(text("Thử cửa sổ của Nuvra").size(20),
                          row<Msg>(label_button("Bấm tôi", Msg::Clicked), label_button("Chạy việc", Msg::StartTask),
                                   label_button("Đổi tên", Msg::Rename), label_button("Đếm giờ", Msg::ToggleTimer))
                              .spacing(8),
                          text_input<Msg>("Nhập văn bản", s.value)
                              .on_input([](std::string v) { return Msg{Msg::Edited, std::move(v)}; })
                              .on_submit(Msg{Msg::Submitted}),
                          text("Đã bấm " + std::to_string(s.clicks) + " lần"),
                          text_input<Msg>("Ô bị khoá", "không sửa được"))
                  .spacing(12)
                  .padding(Insets{10, 20, 20, 20});
  return column<Msg>(std::move(caption), std::move(body)).width(Fill).height(Fill);
}

inline gui::Application<Program, Msg, Flags> application() {
  gui::Application<Program, Msg, Flags> app;
  // main_thread is taken on the thread boot runs on, and the journal gets the starting state
  // before any message.
  app.boot = [](Flags f) {
    Program p;
    p.journal = f.journal;
    p.poll = f.poll;
    p.refuse_close_until_click = f.refuse_close_until_click;
    p.state.main_thread = std::this_thread::get_id();
    if (p.journal) p.journal->record(p.state);
    // With block_a_worker the first message is BlockWorker, whose task sleeps two minutes.
    return std::pair{std::move(p), f.block_a_worker ? gui::Task<Msg>::done(Msg{Msg::BlockWorker}) : gui::Task<Msg>::none()};
  };
  app.update = update;
  app.view = view;
  app.title = [](const Program& p) { return title_of(p.state); };
  app.theme = [](const Program&) { return gui::Theme(); };
  // A string refuses the close while no click has been counted; nullopt lets it through.
  app.close_veto = [](const Program& p) -> std::optional<std::string> {
    if (p.refuse_close_until_click && p.state.clicks == 0) return "Đang bận";
    return std::nullopt;
  };
  // Rebuilt from the state, so ToggleTimer adds or drops the 100 ms Tick, and a poll function adds
  // a 50 ms Poll.
  app.subscription = [](const Program& p) {
    std::vector<gui::Subscription<Msg>> parts;
    if (p.state.ticking) parts.push_back(gui::Subscription<Msg>::every(100ms, Msg{Msg::Tick}));
    if (p.poll) parts.push_back(gui::Subscription<Msg>::every(50ms, Msg{Msg::Poll}));
    return gui::Subscription<Msg>::batch(std::move(parts));
  };
  return app;
}

inline constexpr gui::Size kWindowSize{560, 340};

}  // namespace shell_app
