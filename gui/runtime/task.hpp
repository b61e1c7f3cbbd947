#pragma once
// What `update` (and `boot`) hand back to the runtime: a description of work, never work done.
// The runtime carries a task out after the update returns:
//   none          nothing;
//   done(msg)     msg goes back to update at once (queued behind messages already waiting);
//   perform(f, m) f runs on an executor worker, blocking it as long as it needs, and m(result)
//                 is the one message it delivers to update on the main thread;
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
  using Action = std::variant<Perform, Done, Exit, DragWindow>;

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

  static Task batch(std::vector<Task> tasks) {
    Task all;
    for (auto& t : tasks)
      for (auto& a : t.actions_) all.actions_.push_back(std::move(a));
    return all;
  }

  // The same work delivering f(message) instead: for embedding a part's messages in a larger one.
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
            } else if constexpr (std::is_same_v<A, Exit>) {
              out.push_back(OutTask::exit());
            } else {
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
