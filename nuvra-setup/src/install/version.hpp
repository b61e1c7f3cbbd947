#pragma once
#include <string_view>

namespace nuvra_setup {

// Written into the uninstall entry and shown in the wizard's sidebar.
inline constexpr std::string_view kProgramVersion = "0.1.33";

}  // namespace nuvra_setup
