/*
 * Checks the executors and the inbox the runtime relies on. ThreadPool runs jobs side by side and
 * starts workers only as jobs wait, up to its size, and it can be destroyed while a job still
 * runs. Inbox rings its callback once for a burst of pushes until it is taken. InlineExecutor runs
 * nothing until run_all, which then drains jobs in spawn order, including jobs they spawn.
 */
#include "runtime/executor.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <set>
#include <thread>

#include "runtime/inbox.hpp"

namespace gui {
namespace {

using namespace std::chrono_literals;

TEST(ThreadPool, HasOneWorkerPerProcessorAndRunsJobsSideBySide) {
  auto made = ThreadPool::create();
  ASSERT_TRUE(made) << made.error();
  auto& pool = *made.value();
  // The default size is one worker per hardware thread, with one as the floor because
  // hardware_concurrency may report 0.
  EXPECT_EQ(pool.size(), std::max(1u, std::thread::hardware_concurrency()));
  if (pool.size() < 2) GTEST_SKIP() << "one processor";

  // The first job blocks until the second has run: that needs two workers at once.
  std::promise<void> second_ran;
  std::promise<std::thread::id> first_done;
  auto second_future = second_ran.get_future().share();
  // This job blocks its worker until the second job has run. On a timeout it records the default
  // id, which the checks below reject, so a pool that runs jobs one at a time fails instead of
  // hanging.
  pool.spawn([&, second_future] {
    bool ok = second_future.wait_for(10s) == std::future_status::ready;
    first_done.set_value(ok ? std::this_thread::get_id() : std::thread::id{});
  });
  pool.spawn([&] { second_ran.set_value(); });
  auto worker = first_done.get_future().get();
  EXPECT_NE(worker, std::thread::id{});
  EXPECT_NE(worker, std::this_thread::get_id());
}

// Workers are started as jobs wait with none idle, never more than the pool's size.
TEST(ThreadPool, StartsWorkersAsJobsWaitUpToItsSize) {
  auto made = ThreadPool::create(3);
  ASSERT_TRUE(made) << made.error();
  auto& pool = *made.value();
  std::atomic<int> running = 0, most = 0, done = 0;
  std::promise<void> open;
  auto gate = open.get_future().share();
  for (int i = 0; i < 5; ++i)
    pool.spawn([&, gate] {
      const int now = ++running;
      // Raises most to the highest running count seen. On failure compare_exchange_weak reloads
      // seen, so the loop stops once most is at least now.
      for (int seen = most; now > seen && !most.compare_exchange_weak(seen, now);) {
      }
      gate.wait_for(20s);
      --running;
      ++done;
    });
  // Five jobs in a pool of three: three workers block on the gate and two jobs stay queued.
  for (int i = 0; i < 10000 && running < 3; ++i) std::this_thread::sleep_for(1ms);
  EXPECT_EQ(running, 3);  // three blocked at once: three workers
  open.set_value();
  for (int i = 0; i < 10000 && done < 5; ++i) std::this_thread::sleep_for(1ms);
  EXPECT_EQ(done, 5);
  EXPECT_EQ(most, 3);
}

TEST(ThreadPool, GoingAwayDoesNotWaitForABusyJobAndTheJobStillFinishes) {
  // No ring callback here, so the test polls take. The job holds its own shared_ptr, so the inbox
  // outlives the pool.
  auto inbox = std::make_shared<Inbox<int>>(nullptr);
  std::mutex gate;
  std::unique_lock hold(gate);
  std::atomic<bool> started = false;
  {
    auto made = ThreadPool::create(2);
    ASSERT_TRUE(made);
    made.value()->spawn([&started, &gate, inbox] {
      started = true;
      std::lock_guard wait_for_gate(gate);
      inbox->push(1);
    });
    while (!started) std::this_thread::sleep_for(1ms);
    const auto before = std::chrono::steady_clock::now();
    // Destroying the pool while its job waits on the held mutex must return within a second.
    made.value().reset();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 1s);
  }
  hold.unlock();
  std::deque<int> got;
  for (int i = 0; i < 5000 && got.empty(); ++i) {
    got = inbox->take();
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(got, std::deque<int>{1});
}

TEST(Inbox, RingsOncePerBurstAndAgainAfterTheQueueWasTaken) {
  std::atomic<int> rings = 0;
  Inbox<int> inbox([&] { ++rings; });
  auto made = ThreadPool::create(4);
  ASSERT_TRUE(made);
  std::atomic<int> pushed = 0;
  for (int i = 0; i < 100; ++i) made.value()->spawn([&, i] { inbox.push(i); ++pushed; });
  while (pushed < 100) std::this_thread::sleep_for(1ms);
  auto got = inbox.take();
  EXPECT_EQ(got.size(), 100u);
  EXPECT_EQ(std::set<int>(got.begin(), got.end()).size(), 100u);
  // All 100 pushes came before any take, so the callback ran once. After the take the next push
  // rings again, and the push after it does not.
  EXPECT_EQ(rings, 1);
  inbox.push(5);
  inbox.push(6);
  EXPECT_EQ(rings, 2);
}

TEST(InlineExecutor, RunsJobsAndTheJobsTheySpawnInOrderOnlyWhenAsked) {
  InlineExecutor ex;
  std::vector<int> order;
  ex.spawn([&] {
    order.push_back(1);
    ex.spawn([&] { order.push_back(3); });
  });
  ex.spawn([&] { order.push_back(2); });
  EXPECT_TRUE(order.empty());
  EXPECT_EQ(ex.pending(), 2u);
  // The count of 3 includes the job spawned during the run, which runs after the two queued before
  // it.
  EXPECT_EQ(ex.run_all(), 3u);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

}  // namespace
}  // namespace gui
