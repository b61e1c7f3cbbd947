#include "install/win_error.hpp"

#include <windows.h>

#include <cstdio>

#include "unicode/utf.hpp"

namespace nuvra_setup {

std::string win_error_text(std::uint32_t code) {
  wchar_t* buffer = nullptr;
  const DWORD len = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  if (len == 0 || buffer == nullptr) return {};
  std::wstring text(buffer, len);
  LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) {
    text.pop_back();
  }
  return nuvra_core::to_utf8(text);
}

std::string com_error_text(std::int32_t hr) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
  const std::string message = win_error_text(static_cast<std::uint32_t>(hr));
  if (message.empty()) return code;
  return message + " (" + code + ")";
}

std::string last_error_text() {
  const DWORD code = GetLastError();
  std::string text = win_error_text(code);
  if (text.empty()) text = "Windows error " + std::to_string(code);
  return text;
}

}  // namespace nuvra_setup
