/*
 * Loops WriteFile over the span and advances by the count each call reports, so a short write is
 * resumed rather than lost.
 */
#include "win32_floor/write_all.hpp"

#include <windows.h>

#include <algorithm>

namespace win32_floor {

std::error_code write_all(void* handle, std::span<const std::uint8_t> bytes) {
  constexpr std::size_t kPiece = 1u << 20;
  while (!bytes.empty()) {
    // The cap keeps each size within a DWORD; 2 MiB + 7 bytes go out as 1 MiB, 1 MiB, then 7.
    const DWORD piece = static_cast<DWORD>(std::min(bytes.size(), kPiece));
    DWORD written = 0;
    if (!WriteFile(handle, bytes.data(), piece, &written, nullptr)) {
      return {static_cast<int>(GetLastError()), std::system_category()};
    }
    if (written == 0) return {ERROR_WRITE_FAULT, std::system_category()};
    bytes = bytes.subspan(written);
  }
  return {};
}

}  // namespace win32_floor
