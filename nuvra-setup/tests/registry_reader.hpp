/*
 * Test helpers that read HKLM back after an import: a string, a DWORD, and whether a value or a
 * key exists. Each returns nullopt or false on any failure instead of reporting the error.
 */
#pragma once
#include <windows.h>

#include <optional>
#include <string>

// Reading the registry back in tests (64-bit view, as `reg` writes it).
inline std::optional<std::wstring> reg_text(const std::wstring& key, const std::wstring& value) {
  DWORD size = 0;
  // An empty name reads the key's default value.
  const wchar_t* name = value.empty() ? nullptr : value.c_str();
  if (RegGetValueW(HKEY_LOCAL_MACHINE, key.c_str(), name, RRF_RT_REG_SZ, nullptr, nullptr, &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
  // Passes the real buffer size in bytes, one character more than first reported, so a value that
  // grew between the calls fails instead of overrunning the buffer.
  size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
  if (RegGetValueW(HKEY_LOCAL_MACHINE, key.c_str(), name, RRF_RT_REG_SZ, nullptr, text.data(), &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  text.resize(wcslen(text.c_str()));
  return text;
}

inline std::optional<DWORD> reg_dword(const std::wstring& key, const std::wstring& value) {
  DWORD data = 0, size = sizeof data;
  if (RegGetValueW(HKEY_LOCAL_MACHINE, key.c_str(), value.c_str(), RRF_RT_REG_DWORD, nullptr, &data, &size) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  return data;
}

inline bool reg_value_exists(const std::wstring& key, const std::wstring& value) {
  return RegGetValueW(HKEY_LOCAL_MACHINE, key.c_str(), value.c_str(), RRF_RT_ANY, nullptr, nullptr, nullptr) ==
         ERROR_SUCCESS;
}

inline bool reg_key_exists(const std::wstring& key) {
  HKEY h = nullptr;
  // Opening the key is the existence test, and the handle is closed at once.
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
  RegCloseKey(h);
  return true;
}
