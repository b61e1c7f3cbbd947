#pragma once
#include <windows.h>
#include <winioctl.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "unicode/utf.hpp"

// A link to a folder, as a user could leave one: a junction where the file system makes them, else
// (Wine has none) a symbolic link made by the host's ln, which Wine shows as a folder that is a
// reparse point. False when neither can be made, or the result is no reparse point.
namespace folder_link_detail {

inline bool is_reparse_folder(const std::filesystem::path& p) {
  const DWORD a = GetFileAttributesW(p.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) && (a & FILE_ATTRIBUTE_REPARSE_POINT);
}

inline bool make_junction(const std::filesystem::path& link, const std::filesystem::path& target) {
  if (!CreateDirectoryW(link.c_str(), nullptr)) return false;
  HANDLE h = CreateFileW(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  bool ok = false;
  if (h != INVALID_HANDLE_VALUE) {
    const std::wstring substitute = L"\\??\\" + target.native();
    const std::wstring& print = target.native();
    const std::size_t names = (substitute.size() + 1 + print.size() + 1) * sizeof(wchar_t);
    std::vector<std::uint8_t> buffer(16 + names);
    const auto put16 = [&](std::size_t at, std::size_t v) {
      const auto w = static_cast<std::uint16_t>(v);
      std::memcpy(buffer.data() + at, &w, 2);
    };
    const DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
    std::memcpy(buffer.data(), &tag, 4);
    put16(4, 8 + names);                                          // data length
    put16(8, 0);                                                  // substitute name offset
    put16(10, substitute.size() * sizeof(wchar_t));               // and length
    put16(12, (substitute.size() + 1) * sizeof(wchar_t));         // print name offset
    put16(14, print.size() * sizeof(wchar_t));                    // and length
    std::memcpy(buffer.data() + 16, substitute.c_str(), (substitute.size() + 1) * sizeof(wchar_t));
    std::memcpy(buffer.data() + 16 + (substitute.size() + 1) * sizeof(wchar_t), print.c_str(),
                (print.size() + 1) * sizeof(wchar_t));
    DWORD got = 0;
    ok = DeviceIoControl(h, FSCTL_SET_REPARSE_POINT, buffer.data(), static_cast<DWORD>(buffer.size()), nullptr, 0,
                         &got, nullptr) != FALSE;
    CloseHandle(h);
  }
  if (!ok) RemoveDirectoryW(link.c_str());
  return ok;
}

// The host's name of a Windows path; empty outside Wine.
inline std::wstring unix_name(const std::filesystem::path& path) {
  using UnixName = char*(CDECL*)(const wchar_t*);
  const auto to_unix = reinterpret_cast<UnixName>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (!to_unix) return {};
  char* name = to_unix(path.c_str());
  if (!name) return {};
  std::wstring wide = unicode::to_wide(name);
  HeapFree(GetProcessHeap(), 0, name);
  return wide;
}

// Runs a host program (by its Windows path, e.g. Z:\bin\ln) with a ready command line, and waits.
inline bool run_host(const wchar_t* program, std::wstring line, const std::filesystem::path& cwd) {
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(program, line.data(), nullptr, nullptr, FALSE, 0, nullptr, cwd.c_str(), &si, &pi)) return false;
  WaitForSingleObject(pi.hProcess, 30000);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return true;
}

inline bool make_host_symlink(const std::filesystem::path& link, const std::filesystem::path& target) {
  const std::wstring unix_target = unix_name(target);
  if (unix_target.empty()) return false;
  return run_host(L"Z:\\bin\\ln", L"/bin/ln -s \"" + unix_target + L"\" \"" + link.filename().native() + L"\"",
                  link.parent_path());
}

}  // namespace folder_link_detail

inline bool make_folder_link(const std::filesystem::path& link, const std::filesystem::path& target) {
  using namespace folder_link_detail;
  if (make_junction(link, target)) return is_reparse_folder(link);
  if (!make_host_symlink(link, target)) return false;
  // Wine does not wait for a host program to end: look until the link is there.
  for (int i = 0; i < 100 && !is_reparse_folder(link); ++i) Sleep(50);
  return is_reparse_folder(link);
}

// A host link to a file, which Wine shows as the file itself; false where none can be made.
inline bool make_file_link(const std::filesystem::path& link, const std::filesystem::path& target) {
  if (!folder_link_detail::make_host_symlink(link, target)) return false;
  for (int i = 0; i < 100 && GetFileAttributesW(link.c_str()) == INVALID_FILE_ATTRIBUTES; ++i) Sleep(50);
  return GetFileAttributesW(link.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Removes a link made above, never its target. Wine cannot remove a host link itself (it acts on
// the target), so there the host's rm does.
inline void remove_link(const std::filesystem::path& link) {
  using namespace folder_link_detail;
  const std::wstring unix_link = unix_name(link);
  if (unix_link.empty()) {
    if (!RemoveDirectoryW(link.c_str())) DeleteFileW(link.c_str());
    return;
  }
  run_host(L"Z:\\bin\\rm", L"/bin/rm -f \"" + unix_link + L"\"", link.parent_path());
  for (int i = 0; i < 100 && GetFileAttributesW(link.c_str()) != INVALID_FILE_ATTRIBUTES; ++i) Sleep(50);
}
