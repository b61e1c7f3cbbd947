/*
 * Gets the running program's path by growing a buffer until GetModuleFileNameW's result fits in
 * it.
 */
#include "install/running_program.hpp"

#include <windows.h>

#include <string>

namespace nuvra_setup {

std::optional<std::filesystem::path> running_program_path(std::error_code* error) {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) break;
    // A result that fills the buffer was cut short, so the buffer doubles from 260 to 520 and
    // onward up to 33280 characters; after that it fails.
    if (n < buffer.size()) {
      buffer.resize(n);
      return std::filesystem::path(buffer);
    }
    if (buffer.size() >= 32768) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      break;
    }
    buffer.resize(buffer.size() * 2);
  }
  if (error) *error = std::error_code(static_cast<int>(GetLastError()), std::system_category());
  return std::nullopt;
}

}  // namespace nuvra_setup
