#pragma once
#include <optional>
#include <string>

namespace nuvra_setup {

// The variable's value; none when it is not set. A variable set to nothing gives "".
std::optional<std::wstring> env_var(const wchar_t* name);

}  // namespace nuvra_setup
