#pragma once
#include <string_view>

#include "program_version.h"

namespace nuvra_setup {

// Written into the uninstall entry and shown in the wizard's sidebar.
inline constexpr std::string_view kProgramVersion = NUVRA_VERSION_TEXT;

}  // namespace nuvra_setup
