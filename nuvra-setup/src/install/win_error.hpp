#pragma once
#include <cstdint>
#include <string>

// Texts of Windows error codes, as the system words them.
namespace nuvra_setup {

// The system's message for a Win32 error code, without its trailing line break; empty when the
// system has none.
std::string win_error_text(std::uint32_t code);

// The system's message for an HRESULT followed by the code as " (0x%08X)", or the code alone when
// the system has no message for it.
std::string com_error_text(std::int32_t hr);

// The text of GetLastError() at the time of the call; never empty (falls back to the code).
std::string last_error_text();

}  // namespace nuvra_setup
