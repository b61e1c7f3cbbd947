#pragma once
// The last state a program under test recorded, for the thread that drives it to wait on.
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace gui::test_support {

template <class State>
class Journal {
 public:
  void record(const State& s) {
    {
      std::lock_guard lock(mutex_);
      last_ = s;
    }
    changed_.notify_all();
  }
  // True as soon as `pred` holds for the last state; false when `timeout` passes first.
  template <class Pred>
  bool wait_until(Pred pred, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return pred(last_); });
  }
  State last() {
    std::lock_guard lock(mutex_);
    return last_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  State last_{};
};

}  // namespace gui::test_support
