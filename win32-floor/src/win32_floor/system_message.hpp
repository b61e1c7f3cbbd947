#pragma once
#include <cstdint>
#include <string>

// The system's own words for what went wrong, in UTF-8 and without the line break it ends with.
namespace win32_floor {

// The text for a Win32 error code (GetLastError()); "Windows error <code>" when the system has none.
std::string error_text(std::uint32_t code);

// The text for an HRESULT followed by its code, "… (0x80070005)"; the code alone when the system
// has no text for it.
std::string hresult_text(std::int32_t hr);

}  // namespace win32_floor
