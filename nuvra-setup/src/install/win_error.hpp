#pragma once
#include <cstdint>
#include <string>

namespace nuvra_setup {

// The system's message for an HRESULT followed by the code as " (0x%08X)", or the code alone when
// the system has no message for it.
std::string com_error_text(std::int32_t hr);

}  // namespace nuvra_setup
