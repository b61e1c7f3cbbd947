#pragma once
// The schedule behind timer subscriptions: which periods run, and when each fires next.
// Fixed rate: a timer fires at start + k * period; after a stall it fires once and then
// continues from the present instead of firing a burst to catch up.
#include <chrono>
#include <optional>
#include <vector>

namespace gui {

using Clock = std::chrono::steady_clock;

class TimerSchedule {
 public:
  // Periods asked for now. Those already running keep their schedule; new ones start at `now`
  // (first firing one period later); the rest stop.
  void sync(const std::vector<std::chrono::milliseconds>& periods, Clock::time_point now);

  // Periods due at `now`, each once, in the order they were asked for; their next firing moves on.
  std::vector<std::chrono::milliseconds> take_due(Clock::time_point now);

  std::optional<Clock::time_point> next_deadline() const;
  bool empty() const { return entries_.empty(); }

 private:
  struct Entry {
    std::chrono::milliseconds period;
    Clock::time_point next;
  };
  std::vector<Entry> entries_;
};

}  // namespace gui
