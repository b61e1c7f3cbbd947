/*
 * Reads an environment variable by first asking for the needed size, then reading into a buffer of
 * that size.
 */
#include "install/env.hpp"

#include <windows.h>

namespace nuvra_setup {

std::optional<std::wstring> env_var(const wchar_t* name) {
  std::wstring value;
  for (;;) {
    // An empty but set variable also returns 0, so only this cleared error code tells it apart
    // from a missing one.
    SetLastError(ERROR_SUCCESS);
    const DWORD n = GetEnvironmentVariableW(name, value.empty() ? nullptr : value.data(),
                                            static_cast<DWORD>(value.size()));
    if (n == 0) {
      if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
      return std::wstring();
    }
    if (n < value.size()) {
      value.resize(n);
      return value;
    }
    value.assign(n, L'\0');  // n counts the terminating NUL here
  }
}

}  // namespace nuvra_setup
