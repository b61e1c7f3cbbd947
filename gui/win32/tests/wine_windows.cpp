// Test set-up for windows under Wine without a window manager: Wine waits up to two seconds for
// a window manager to withdraw each "managed" window it hides. Unmanaged windows skip the wait.
// The driver reads this when it loads, i.e. before the first window, so it is set at start.
#include <windows.h>

#include <gtest/gtest.h>

namespace {

class UnmanagedWineWindows : public ::testing::Environment {
 public:
  void SetUp() override {
    RegSetKeyValueW(HKEY_CURRENT_USER, L"Software\\Wine\\X11 Driver", L"Managed", REG_SZ, L"N", 2 * sizeof(wchar_t));
  }
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new UnmanagedWineWindows);

}  // namespace
