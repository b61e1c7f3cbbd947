#pragma once
// Tests that need something of the machine (a Direct3D device, links) skip without it, saying
// what is missing; under CI (CI=true, as .ci/run sets) they fail instead, so that a machine that
// lost the capability cannot pass the suite unnoticed.
#include <windows.h>

#include <gtest/gtest.h>

#include <string_view>

namespace test_support {

inline bool capabilities_required() {
  wchar_t value[8];
  const DWORD n = GetEnvironmentVariableW(L"CI", value, 8);
  return n == 4 && std::wstring_view(value, n) == L"true";
}

}  // namespace test_support

// A statement in a test (or in a function returning void): goes on when `available` is true;
// otherwise skips, or fails under CI, with `message` (which may stream: "no device: " << why).
#define REQUIRE_CAPABILITY(available, message)                                      \
  do {                                                                              \
    if (!(available)) {                                                             \
      if (::test_support::capabilities_required())                                  \
        GTEST_FAIL() << "missing on this machine, and CI needs it: " << message;    \
      else                                                                          \
        GTEST_SKIP() << message;                                                    \
    }                                                                               \
  } while (false)
