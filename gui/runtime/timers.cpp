/*
 * Keeps one entry per period with its next firing time. sync rebuilds the list, carrying over the
 * next firing of each period that is still asked for. take_due fires the entries that are due and
 * moves them on. next_deadline reports the earliest pending firing.
 */
#include "runtime/timers.hpp"

#include <algorithm>

namespace gui {

void TimerSchedule::sync(const std::vector<std::chrono::milliseconds>& periods, Clock::time_point now) {
  std::vector<Entry> next;
  for (auto period : periods) {
    if (period <= std::chrono::milliseconds::zero()) continue;
    // A repeated period within one call is kept only at its first position.
    if (std::any_of(next.begin(), next.end(), [&](const Entry& e) { return e.period == period; })) continue;
    auto running = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.period == period; });
    next.push_back(running != entries_.end() ? *running : Entry{period, now + period});
  }
  entries_ = std::move(next);
}

std::vector<std::chrono::milliseconds> TimerSchedule::take_due(Clock::time_point now) {
  std::vector<std::chrono::milliseconds> due;
  for (auto& e : entries_) {
    if (e.next > now) continue;
    due.push_back(e.period);
    e.next += e.period;
    // After a stall, e.g. period 100, next 100 and now 1000: stepping gives 200, which is still
    // past, so the next firing becomes 1100. That is one firing instead of nine.
    if (e.next <= now) e.next = now + e.period;
  }
  return due;
}

std::optional<Clock::time_point> TimerSchedule::next_deadline() const {
  std::optional<Clock::time_point> first;
  for (const auto& e : entries_)
    if (!first || e.next < *first) first = e.next;
  return first;
}

}  // namespace gui
