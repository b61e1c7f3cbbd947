#pragma once
#include "base/geometry.hpp"

namespace nuvra_setup {

// The window's inner size in logical pixels: the wizard's, and the smaller uninstall window's.
inline constexpr gui::Size kWizardWindowSize{960, 640};
inline constexpr gui::Size kUninstallWindowSize{560, 340};

constexpr gui::Size window_size(bool uninstall_mode) {
  return uninstall_mode ? kUninstallWindowSize : kWizardWindowSize;
}

}  // namespace nuvra_setup
