/*
 * Tests TimerSchedule's fixed-rate firing across re-syncs, added and dropped periods and stalls.
 * It also tests that Subscription's batch and map keep each timer's period while mapping its
 * message.
 */
#include "runtime/timers.hpp"

#include <gtest/gtest.h>

#include "runtime/subscription.hpp"

namespace gui {
namespace {

using namespace std::chrono_literals;
using ms = std::chrono::milliseconds;

TEST(TimerSchedule, KeepsTheScheduleWhileThePeriodIsStillAskedFor) {
  TimerSchedule s;
  const auto t0 = Clock::time_point{} + 1000ms;
  s.sync({100ms}, t0);
  // Synced at t0 = 1000 ms, a 100 ms period first fires one period later, at 1100 ms.
  EXPECT_EQ(s.next_deadline(), t0 + 100ms);
  // Many re-syncs in between (one after every message) move nothing.
  s.sync({100ms}, t0 + 30ms);
  s.sync({100ms}, t0 + 99ms);
  EXPECT_TRUE(s.take_due(t0 + 99ms).empty());
  EXPECT_EQ(s.take_due(t0 + 100ms), std::vector<ms>{100ms});
  EXPECT_EQ(s.next_deadline(), t0 + 200ms);
  // At 150 ms after t0 the timer has already fired once and moved on to 200 ms, so re-syncing
  // keeps 200 ms and does not restart at 250 ms.
  s.sync({100ms}, t0 + 150ms);
  EXPECT_EQ(s.next_deadline(), t0 + 200ms);
}

TEST(TimerSchedule, StartsNewPeriodsFromNowAndStopsDroppedOnes) {
  TimerSchedule s;
  const auto t0 = Clock::time_point{};
  s.sync({100ms, 100ms, 0ms}, t0);  // duplicates are one timer; a zero period is none
  EXPECT_EQ(s.take_due(t0 + 100ms), std::vector<ms>{100ms});
  s.sync({}, t0 + 120ms);
  EXPECT_TRUE(s.empty());
  EXPECT_FALSE(s.next_deadline());
  // Asked for again later: a fresh start, not the old phase.
  s.sync({100ms, 250ms}, t0 + 130ms);
  // Restarted at t0 + 130 ms: the 100 ms timer is due at 230 ms and the 250 ms timer at 380 ms. At
  // 380 ms both are due, listed in the order they were asked for.
  EXPECT_EQ(s.next_deadline(), t0 + 230ms);
  EXPECT_EQ(s.take_due(t0 + 380ms), (std::vector<ms>{100ms, 250ms}));
}

TEST(TimerSchedule, FiresOnceAfterAStallInsteadOfABurst) {
  TimerSchedule s;
  const auto t0 = Clock::time_point{};
  s.sync({100ms}, t0);
  // At 1000 ms the timer fires once. Stepping its 100 ms firing to 200 ms still leaves it in the
  // past, so it moves to 1100 ms.
  EXPECT_EQ(s.take_due(t0 + 1000ms).size(), 1u);
  EXPECT_TRUE(s.take_due(t0 + 1000ms).empty());
  EXPECT_EQ(s.next_deadline(), t0 + 1100ms);
}

TEST(Subscription, BatchAndMapKeepPeriodsAndMessages) {
  auto sub = Subscription<int>::batch({Subscription<int>::every(100ms, 1), Subscription<int>::none(),
                                       Subscription<int>::every(500ms, 2)});
  auto mapped = sub.map([](int v) { return v * 3; });
  ASSERT_EQ(mapped.timers().size(), 2u);
  EXPECT_EQ(mapped.timers()[0].period, 100ms);
  // The none() in the batch adds no timer, so the 500 ms timer sits at index 1 and its message 2
  // maps to 6.
  EXPECT_EQ(mapped.timers()[0].message(), 3);
  EXPECT_EQ(mapped.timers()[1].message(), 6);
}

}  // namespace
}  // namespace gui
