/*
 * Both public functions take their text from message_for and fall back to showing the code when
 * that text is empty.
 */
#include "win32_floor/system_message.hpp"

#include <windows.h>

#include <cstdio>

#include "unicode/utf.hpp"
#include "win32_floor/local_memory.hpp"

namespace win32_floor {

namespace {

// FormatMessage's text, or empty; a message ends with a line break, and some with a space first.
std::string message_for(DWORD code) {
  LocalMemory buffer;
  // The system allocates the buffer, and n counts its characters without the terminator; language
  // 0 lets the system pick the language.
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                     FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer.p), 0, nullptr);
  const auto* chars = static_cast<const wchar_t*>(buffer.p);
  // When no buffer was handed out, chars is null and the text stays empty instead of reading
  // through a null pointer.
  std::wstring text(chars ? chars : L"", chars ? n : 0);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) text.pop_back();
  return unicode::to_utf8(text);
}

}  // namespace

std::string error_text(std::uint32_t code) {
  std::string text = message_for(code);
  if (text.empty()) return "Windows error " + std::to_string(code);
  return text;
}

std::string hresult_text(std::int32_t hr) {
  char code[16];
  // The HRESULT's bits are printed as unsigned, so 0x80070005 reads that way and not as a negative
  // number.
  std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
  const std::string text = message_for(static_cast<DWORD>(hr));
  if (text.empty()) return code;
  return text + " (" + code + ")";
}

}  // namespace win32_floor
