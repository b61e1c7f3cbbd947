#include "runtime/task.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace gui {
namespace {

// Runs what the runtime would: performs on the spot, collects done messages and effects.
template <class Msg>
std::vector<std::string> describe(Task<Msg>& task, std::vector<Msg>* delivered = nullptr) {
  std::vector<std::string> out;
  for (auto& a : task.actions()) {
    if (auto* d = std::get_if<typename Task<Msg>::Done>(&a)) {
      out.push_back("done");
      if (delivered) delivered->push_back(std::move(d->message));
    } else if (auto* p = std::get_if<typename Task<Msg>::Perform>(&a)) {
      out.push_back("perform");
      if (delivered) delivered->push_back(p->job());
    } else if (std::holds_alternative<typename Task<Msg>::Exit>(a)) {
      out.push_back("exit");
    } else {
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
  parts.push_back(Task<int>::none());
  parts.push_back(Task<int>::batch({}));
  parts.push_back(Task<int>::perform([] { return 2; }));
  parts.push_back(Task<int>::drag_window());
  parts.push_back(Task<int>::exit());
  auto all = Task<int>::batch(std::move(parts));
  std::vector<int> delivered;
  EXPECT_EQ(describe(all, &delivered), (std::vector<std::string>{"done", "perform", "drag", "exit"}));
  EXPECT_EQ(delivered, (std::vector<int>{1, 2}));
}

TEST(Task, PerformMapsTheJobResultAndAcceptsVoidJobsAndMoveOnlyData) {
  auto owned = std::make_unique<int>(20);
  auto task = Task<std::string>::perform([p = std::move(owned)] { return *p + 1; },
                                         [](int v) { return "got " + std::to_string(v); });
  int side = 0;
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
  parts.push_back(Task<int>::exit());
  auto mapped = Task<int>::batch(std::move(parts)).map([](int v) { return std::to_string(v * 10); });
  std::vector<std::string> delivered;
  EXPECT_EQ(describe(mapped, &delivered), (std::vector<std::string>{"done", "perform", "exit"}));
  EXPECT_EQ(delivered, (std::vector<std::string>{"30", "40"}));
}

}  // namespace
}  // namespace gui
