// Its own program, so that the registry is really built here and not by an earlier test.
#include <gtest/gtest.h>

#include <barrier>
#include <thread>
#include <vector>

#include "icons/registry.hpp"

using namespace nuvra_ui;

TEST(IconRegistryFirstUse, RacingCallersShareOneBuild) {
  constexpr int kThreads = 8;
  std::barrier start(kThreads);
  std::vector<const std::string*> seen(kThreads, nullptr);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&, i] {
      start.arrive_and_wait();
      seen[i] = &icons::get(i % 2 ? "check" : "nope").document();
    });
  for (auto& t : threads) t.join();
  const icons::IconMap& map = icons::registry();
  EXPECT_EQ(map.size(), 316u);
  for (int i = 0; i < kThreads; ++i)
    EXPECT_EQ(seen[i], &map.at(i % 2 ? "check" : "question").document()) << i;
}
