/*
 * Checks that REQUIRE_CAPABILITY reports a missing capability as one fatal failure when CI is
 * exactly "true" and as one skip for any other value or when CI is unset, and that the streamed
 * message survives in both cases. Results are captured by a fake reporter, so the expected failure
 * does not fail this test. A present capability lets the function run on.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "capability.hpp"
#include "test_support.hpp"

namespace {

using test_support::EnvGuard;

void needs_what_is_missing() { REQUIRE_CAPABILITY(false, "no widget here: " << 42); }

void needs_what_is_there(bool& reached) {
  REQUIRE_CAPABILITY(true, "never shown");
  reached = true;
}

// Intercepts only this thread's results, so the failure or skip raised by body lands in results
// instead of the running test.
void run_into(::testing::TestPartResultArray& results, void (*body)()) {
  ::testing::ScopedFakeTestPartResultReporter reporter(
      ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
  body();
}

TEST(Capability, AMissingOneFailsUnderCiAndSkipsElsewhere) {
  struct Case {
    std::optional<std::wstring> ci;
    bool fails;
  };
  // Only the exact text "true" fails: empty, "false", "truex" and unset all skip.
  for (const Case& c : {Case{L"true", true}, Case{std::nullopt, false}, Case{L"false", false}, Case{L"", false},
                        Case{L"truex", false}}) {
    SCOPED_TRACE(c.ci ? std::string(c.ci->begin(), c.ci->end()) : "unset");
    EnvGuard ci(L"CI", c.ci);
    ::testing::TestPartResultArray results;
    run_into(results, needs_what_is_missing);
    ASSERT_EQ(results.size(), 1);
    const auto& r = results.GetTestPartResult(0);
    EXPECT_EQ(r.fatally_failed(), c.fails);
    EXPECT_EQ(r.skipped(), !c.fails);
    EXPECT_NE(std::string(r.message()).find("no widget here: 42"), std::string::npos) << r.message();
  }
}

TEST(Capability, APresentOneGoesOnEvenUnderCi) {
  EnvGuard ci(L"CI", L"true");
  bool reached = false;
  needs_what_is_there(reached);
  EXPECT_TRUE(reached);
}

}  // namespace
