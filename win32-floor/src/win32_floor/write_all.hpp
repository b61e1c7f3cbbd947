#pragma once
#include <cstdint>
#include <span>
#include <system_error>

namespace win32_floor {

// Writes every byte to the handle at its current position, in pieces of at most 1 MiB. The
// system's error on failure; a write that succeeds without taking a byte gives ERROR_WRITE_FAULT,
// since trying again would repeat it for ever.
std::error_code write_all(void* handle, std::span<const std::uint8_t> bytes);

}  // namespace win32_floor
