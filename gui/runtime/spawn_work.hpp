#pragma once
// How a task's work starts: a perform job or a deliver_later job goes to the executor, and the
// one message it makes goes into the inbox, to be handled on the main thread. The runtime uses
// these; so can a test that drives a task on a real pool without a window.
#include <memory>
#include <utility>

#include "runtime/executor.hpp"
#include "runtime/inbox.hpp"
#include "runtime/task.hpp"

namespace gui {

template <class Msg>
void spawn_work(Executor& executor, const std::shared_ptr<Inbox<Msg>>& inbox, typename Task<Msg>::Perform perform) {
  executor.spawn([job = std::move(perform.job), inbox]() mutable { inbox->push(job()); });
}

// The worker is free again as soon as the job returns; the inbox lives as long as the deliver
// handed on does, so a message sent after the window has gone is simply never taken.
template <class Msg>
void spawn_work(Executor& executor, const std::shared_ptr<Inbox<Msg>>& inbox, typename Task<Msg>::Later later) {
  executor.spawn([job = std::move(later.job), inbox]() mutable {
    job(Deliver<Msg>([inbox](Msg message) { inbox->push(std::move(message)); }));
  });
}

}  // namespace gui
