/*
 * Reads and clears the registry list of file operations Windows runs at the next restart, so tests
 * can check which deletions were scheduled. `pending_deletions` asks for the value's size first,
 * then reads it into a buffer. It splits the multi-string at each NUL and takes the entries as
 * source and target pairs. A pair counts as a deletion when its target is empty.
 */
#pragma once
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

// The files and folders that Windows deletes at the next restart (MoveFileExW's delay-until-reboot
// list), as paths without the "\??\" prefix, in the order scheduled.
inline std::vector<std::wstring> pending_deletions() {
  constexpr wchar_t kKey[] = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager";
  DWORD size = 0;
  if (RegGetValueW(HKEY_LOCAL_MACHINE, kKey, L"PendingFileRenameOperations", RRF_RT_REG_MULTI_SZ, nullptr, nullptr,
                   &size) != ERROR_SUCCESS) {
    return {};
  }
  // The two extra zeroed characters make sure a NUL ends the buffer, so `std::wstring(p)` below
  // stops inside it even if the stored value lacks its final terminators.
  std::vector<wchar_t> data(size / sizeof(wchar_t) + 2, L'\0');
  // On input this is the buffer's capacity in bytes; the call replaces it with the bytes actually
  // written, which bounds the walk below.
  size = static_cast<DWORD>(data.size() * sizeof(wchar_t));
  if (RegGetValueW(HKEY_LOCAL_MACHINE, kKey, L"PendingFileRenameOperations", RRF_RT_REG_MULTI_SZ, nullptr,
                   data.data(), &size) != ERROR_SUCCESS) {
    return {};
  }
  std::vector<std::wstring> strings;
  for (const wchar_t* p = data.data(); p < data.data() + size / sizeof(wchar_t);) {
    std::wstring s(p);
    p += s.size() + 1;
    strings.push_back(s);
  }
  std::vector<std::wstring> deleted;
  // Pairs are source then target. Any unpaired last entry, such as an empty string from the list's
  // closing NUL, is skipped by the `i + 1` bound.
  for (std::size_t i = 0; i + 1 < strings.size(); i += 2) {
    if (!strings[i + 1].empty()) continue;  // a rename, not a deletion
    std::wstring source = strings[i];
    if (source.starts_with(L"\\??\\")) source = source.substr(4);
    deleted.push_back(source);
  }
  return deleted;
}

// Deletes the whole value, renames included, and ignores the result.
inline void clear_pending_deletions() {
  RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\Session Manager",
                     L"PendingFileRenameOperations");
}
