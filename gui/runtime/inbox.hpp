#pragma once
// Messages from workers to the main thread: a locked queue plus a doorbell. The first push after
// the main thread last emptied the queue rings the waker once (a message posted to the window),
// so a burst of results costs one wake-up. The waker must be safe to call from any thread and
// after the window has gone.
#include <deque>
#include <functional>
#include <mutex>
#include <utility>

namespace gui {

template <class Msg>
class Inbox {
 public:
  explicit Inbox(std::function<void()> waker) : waker_(std::move(waker)) {}

  void push(Msg message) {
    bool ring = false;
    {
      std::lock_guard lock(mutex_);
      queue_.push_back(std::move(message));
      ring = !rung_;
      rung_ = true;
    }
    if (ring && waker_) waker_();
  }

  std::deque<Msg> take() {
    std::lock_guard lock(mutex_);
    rung_ = false;
    return std::exchange(queue_, {});
  }

 private:
  std::function<void()> waker_;
  std::mutex mutex_;
  std::deque<Msg> queue_;
  bool rung_ = false;
};

}  // namespace gui
