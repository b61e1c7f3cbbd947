#pragma once
// What `update` (and `boot`) hand back to the runtime: a description of work, never work done.
// The runtime carries a task out after the update returns:
//   none          nothing;
//   done(msg)     msg goes back to update at once (queued behind messages already waiting);
//   perform(f, m) f runs on an executor worker, blocking it as long as it needs, and m(result)
//                 is the one message it delivers to update on the main thread;
//   deliver_later(f)
//                 f(deliver) runs on a worker and may return at once, handing `deliver` to work
//                 of its own (a thread, a system callback); the message passed to deliver, from
//                 any thread, reaches update like a perform result. deliver is one-shot: a second
//                 call does nothing, and one destroyed uncalled delivers nothing;
//   batch(tasks)  all of them, in order;
//   exit()        the run ends with success; messages still queued are dropped;
//   drag_window() the window follows the held left button (nothing if it is no longer down).
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "runtime/unique_function.hpp"

namespace gui {

// The hand-over of a deliver_later job's one message: move it anywhere, call it once, from any
// thread. A second call does nothing; one that is destroyed uncalled delivers nothing.
template <class Msg>
class Deliver {
 public:
  Deliver() = default;
  explicit Deliver(UniqueFunction<void(Msg)> sink) : sink_(std::move(sink)) {}
  Deliver(Deliver&&) noexcept = default;
  Deliver& operator=(Deliver&&) noexcept = default;

  void operator()(Msg message) {
    if (!sink_) return;
    UniqueFunction<void(Msg)> sink = std::move(sink_);
    sink(std::move(message));
  }
  // Not yet called.
  explicit operator bool() const { return static_cast<bool>(sink_); }

 private:
  UniqueFunction<void(Msg)> sink_;
};

template <class Msg>
class Task {
 public:
  struct Perform {
    UniqueFunction<Msg()> job;  // runs on a worker and yields the task's one message
  };
  struct Done {
    Msg message;
  };
  struct Exit {};
  struct DragWindow {};
  struct Later {
    UniqueFunction<void(Deliver<Msg>)> job;  // runs on a worker; the message comes through Deliver
  };
  using Action = std::variant<Perform, Done, Exit, DragWindow, Later>;

  Task() = default;

  static Task none() { return {}; }
  static Task done(Msg message) { return Task(Action(Done{std::move(message)})); }
  static Task exit() { return Task(Action(Exit{})); }
  static Task drag_window() { return Task(Action(DragWindow{})); }

  // `job()` runs on a worker; `map` turns its result into the message (called on the worker too).
  template <class Job, class Map>
  static Task perform(Job job, Map map) {
    return Task(Action(Perform{[job = std::move(job), map = std::move(map)]() mutable -> Msg {
      if constexpr (std::is_void_v<std::invoke_result_t<Job&>>) {
        std::invoke(job);
        return std::invoke(map);
      } else {
        return std::invoke(map, std::invoke(job));
      }
    }}));
  }
  // A job that yields the message itself.
  template <class Job>
  static Task perform(Job job) {
    return Task(Action(Perform{UniqueFunction<Msg()>(std::move(job))}));
  }

  // `job(deliver)` runs on a worker; whoever ends up holding `deliver` sends the message.
  template <class Job>
  static Task deliver_later(Job job) {
    return Task(Action(Later{UniqueFunction<void(Deliver<Msg>)>(std::move(job))}));
  }

  static Task batch(std::vector<Task> tasks) {
    Task all;
    for (auto& t : tasks)
      for (auto& a : t.actions_) all.actions_.push_back(std::move(a));
    return all;
  }

  // The same work delivering f(message) instead: for embedding a part's messages in a larger one.
  // f runs where the message is made: on the worker, or on the thread that calls deliver.
  template <class F>
  auto map(F f) && -> Task<std::invoke_result_t<F&, Msg>> {
    using Out = std::invoke_result_t<F&, Msg>;
    using OutTask = Task<Out>;
    std::vector<OutTask> out;
    auto shared = std::make_shared<F>(std::move(f));
    for (auto& a : actions_) {
      std::visit(
          [&](auto& act) {
            using A = std::decay_t<decltype(act)>;
            if constexpr (std::is_same_v<A, Done>) {
              out.push_back(OutTask::done((*shared)(std::move(act.message))));
            } else if constexpr (std::is_same_v<A, Perform>) {
              out.push_back(OutTask::perform(
                  [job = std::move(act.job), shared]() mutable -> Out { return (*shared)(job()); }));
            } else if constexpr (std::is_same_v<A, Later>) {
              out.push_back(OutTask::deliver_later(
                  [job = std::move(act.job), shared](Deliver<Out> deliver) mutable {
                    job(Deliver<Msg>([deliver = std::move(deliver), shared](Msg m) mutable {
                      deliver((*shared)(std::move(m)));
                    }));
                  }));
            } else if constexpr (std::is_same_v<A, Exit>) {
              out.push_back(OutTask::exit());
            } else {
              static_assert(std::is_same_v<A, DragWindow>);
              out.push_back(OutTask::drag_window());
            }
          },
          a);
    }
    return OutTask::batch(std::move(out));
  }

  bool is_none() const { return actions_.empty(); }
  std::vector<Action>& actions() { return actions_; }
  const std::vector<Action>& actions() const { return actions_; }

 private:
  explicit Task(Action a) { actions_.push_back(std::move(a)); }
  std::vector<Action> actions_;
};

}  // namespace gui
