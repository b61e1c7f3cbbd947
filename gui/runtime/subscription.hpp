#pragma once
// What the program listens to while in a given state. The runtime asks for it after every update
// and compares it with the last one: a timer whose period is still asked for keeps its schedule,
// so a 100 ms tick runs on without a break however many messages arrive in between. Timers are
// keyed by their period: two timers of one period are one timer.
#include <chrono>
#include <functional>
#include <utility>
#include <vector>

namespace gui {

template <class Msg>
class Subscription {
 public:
  struct Timer {
    std::chrono::milliseconds period;
    std::function<Msg()> message;  // called on the main thread at every firing
  };

  Subscription() = default;
  static Subscription none() { return {}; }

  static Subscription every(std::chrono::milliseconds period, Msg message) {
    Subscription s;
    s.timers_.push_back(Timer{period, [m = std::move(message)] { return m; }});
    return s;
  }

  static Subscription batch(std::vector<Subscription> parts) {
    Subscription s;
    for (auto& p : parts)
      for (auto& t : p.timers_) s.timers_.push_back(std::move(t));
    return s;
  }

  template <class F>
  auto map(F f) const -> Subscription<std::invoke_result_t<F&, Msg>> {
    using Out = std::invoke_result_t<F&, Msg>;
    std::vector<typename Subscription<Out>::Timer> out;
    for (const auto& t : timers_) out.push_back({t.period, [make = t.message, f] { return f(make()); }});
    return Subscription<Out>::from_timers(std::move(out));
  }

  static Subscription from_timers(std::vector<Timer> timers) {
    Subscription s;
    s.timers_ = std::move(timers);
    return s;
  }

  const std::vector<Timer>& timers() const { return timers_; }

 private:
  std::vector<Timer> timers_;
};

}  // namespace gui
