/*
 * Turns an HRESULT into text by asking the system's message table for its wording. Trailing line
 * breaks and spaces are trimmed, and the hexadecimal code is appended.
 */
#include "install/win_error.hpp"

#include <windows.h>

#include <cstdio>

#include "unicode/utf.hpp"

namespace nuvra_setup {

std::string com_error_text(std::int32_t hr) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
  wchar_t* buffer = nullptr;
  const DWORD len = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      static_cast<DWORD>(hr), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  // On failure the length is zero, so the message is empty and only the code is returned.
  std::wstring message(buffer ? buffer : L"", len);
  if (buffer) LocalFree(buffer);
  while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n' || message.back() == L' ')) {
    message.pop_back();
  }
  if (message.empty()) return code;
  return unicode::to_utf8(message) + " (" + code + ")";
}

}  // namespace nuvra_setup
