/*
 * Checks how Task is built and mapped by running its actions as the runtime would, but inline on
 * the test thread. describe names each action's kind in order and, when given a vector, collects
 * the message each action delivers. The tests cover order through batch, perform's result mapping
 * and void jobs, map wrapping every message while keeping effects, and the one-shot Deliver handed
 * to later jobs.
 */
#include "runtime/task.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace gui {
namespace {

// Runs what the runtime would: performs on the spot (a later job delivering at once), collects
// done messages and effects.
template <class Msg>
std::vector<std::string> describe(Task<Msg>& task, std::vector<Msg>* delivered = nullptr) {
  std::vector<std::string> out;
  for (auto& a : task.actions()) {
    if (auto* d = std::get_if<typename Task<Msg>::Done>(&a)) {
      out.push_back("done");
      if (delivered) delivered->push_back(std::move(d->message));
    } else if (auto* p = std::get_if<typename Task<Msg>::Perform>(&a)) {
      out.push_back("perform");
      // The perform job is called here rather than on a worker, and its return value is the
      // message.
      if (delivered) delivered->push_back(p->job());
    } else if (auto* l = std::get_if<typename Task<Msg>::Later>(&a)) {
      out.push_back("later");
      // This Deliver pushes straight into delivered, so a later job that calls it at once appends
      // in line with the other kinds.
      if (delivered) l->job(Deliver<Msg>([delivered](Msg m) { delivered->push_back(std::move(m)); }));
    } else if (std::holds_alternative<typename Task<Msg>::Exit>(a)) {
      out.push_back("exit");
    } else {
      // Anything else can only be DragWindow, the last kind left in Action.
      out.push_back("drag");
    }
  }
  return out;
}

TEST(Task, KindsKeepTheirOrderThroughBatchAndNoneIsEmpty) {
  auto none = Task<int>::none();
  EXPECT_TRUE(none.is_none());
  std::vector<Task<int>> parts;
  parts.push_back(Task<int>::done(1));
  // none and an empty batch add no actions, so neither leaves a trace in the description.
  parts.push_back(Task<int>::none());
  parts.push_back(Task<int>::batch({}));
  parts.push_back(Task<int>::perform([] { return 2; }));
  parts.push_back(Task<int>::drag_window());
  parts.push_back(Task<int>::deliver_later([](Deliver<int> deliver) { deliver(3); }));
  parts.push_back(Task<int>::exit());
  auto all = Task<int>::batch(std::move(parts));
  std::vector<int> delivered;
  EXPECT_EQ(describe(all, &delivered), (std::vector<std::string>{"done", "perform", "drag", "later", "exit"}));
  // Only done, perform and later carry messages, giving 1, 2, 3 in batch order.
  EXPECT_EQ(delivered, (std::vector<int>{1, 2, 3}));
}

TEST(Task, PerformMapsTheJobResultAndAcceptsVoidJobsAndMoveOnlyData) {
  // A move-only capture works because Perform holds a UniqueFunction. The job returns 20 + 1,
  // which map turns into "got 21".
  auto owned = std::make_unique<int>(20);
  auto task = Task<std::string>::perform([p = std::move(owned)] { return *p + 1; },
                                         [](int v) { return "got " + std::to_string(v); });
  int side = 0;
  // For a void job, perform calls map with no argument.
  auto task2 = Task<std::string>::perform([&side] { side = 7; }, [] { return std::string("void done"); });
  std::vector<std::string> delivered;
  describe(task, &delivered);
  describe(task2, &delivered);
  EXPECT_EQ(delivered, (std::vector<std::string>{"got 21", "void done"}));
  EXPECT_EQ(side, 7);
}

TEST(Task, MapWrapsEveryDeliveredMessageAndKeepsEffects) {
  std::vector<Task<int>> parts;
  parts.push_back(Task<int>::done(3));
  parts.push_back(Task<int>::perform([] { return 4; }));
  parts.push_back(Task<int>::deliver_later([](Deliver<int> deliver) { deliver(5); }));
  parts.push_back(Task<int>::exit());
  // map multiplies by ten and converts, so 3, 4 and 5 become "30", "40" and "50", while exit
  // passes through unchanged.
  auto mapped = Task<int>::batch(std::move(parts)).map([](int v) { return std::to_string(v * 10); });
  std::vector<std::string> delivered;
  EXPECT_EQ(describe(mapped, &delivered), (std::vector<std::string>{"done", "perform", "later", "exit"}));
  EXPECT_EQ(delivered, (std::vector<std::string>{"30", "40", "50"}));
}

// The deliver handed to a later job is one-shot wherever it goes: moved to another thread and
// called there, called twice, dropped uncalled, and the same through map.
TEST(Task, DeliverLaterHandsOverOneMessageFromAnyThread) {
  std::mutex mutex;
  std::vector<std::string> got;
  auto sink = [&](std::string m) {
    std::lock_guard lock(mutex);
    got.push_back(std::move(m));
  };
  std::thread sender;
  auto task = Task<int>::deliver_later([&sender, owned = std::make_unique<int>(7)](Deliver<int> deliver) {
                EXPECT_TRUE(deliver);
                // The Deliver is moved into the thread, so the job returns before any message is
                // sent.
                sender = std::thread([deliver = std::move(deliver), v = *owned]() mutable {
                  deliver(v);
                  // The call moves the sink out first, so the Deliver reads as spent as soon as it
                  // is called.
                  EXPECT_FALSE(deliver);
                  deliver(v + 1);  // ignored
                });
              }).map([](int v) { return "from thread " + std::to_string(v); });
  // A later job that drops its Deliver uncalled sends nothing, even through map's wrapper.
  auto dropped = Task<int>::deliver_later([](Deliver<int>) {}).map([](int v) { return std::to_string(v); });
  auto* later = std::get_if<Task<std::string>::Later>(&task.actions().at(0));
  ASSERT_NE(later, nullptr);
  later->job(Deliver<std::string>(sink));  // returns before the message is sent
  sender.join();
  std::get<Task<std::string>::Later>(dropped.actions().at(0)).job(Deliver<std::string>(sink));
  // Exactly one message arrives: neither the thread's second call nor the dropped task adds
  // anything.
  EXPECT_EQ(got, std::vector<std::string>{"from thread 7"});

  // A default-constructed Deliver has no sink.
  Deliver<std::string> empty;
  EXPECT_FALSE(empty);
  empty("nowhere");  // nothing to call: nothing happens
}

}  // namespace
}  // namespace gui
