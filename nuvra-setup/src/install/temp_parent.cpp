/*
 * Picks the parent folder for the private temporary folders. read_temp_parent_facts asks the
 * system whether the process is elevated and where the user's temporary folder is. Only when
 * elevated does it also check whether that folder is safe and find the Windows folder's Temp.
 * choose_temp_parent then decides from those facts alone, without calling the system.
 * on_local_volume_with_access_lists gives the safety verdict by opening the nearest existing
 * folder and checking the volume it truly lives on.
 */
#include "install/temp_parent.hpp"

#include <windows.h>

#include <string>

#include "files/file_io.hpp"
#include "files/no_follow.hpp"
#include "files/win_path.hpp"
#include "install/private_temp.hpp"
#include "win32_floor/handle.hpp"

namespace nuvra_setup {

using namespace nuvra_core::files;

namespace fs = std::filesystem;

namespace {

std::optional<fs::path> user_temp_folder() {
  wchar_t buffer[MAX_PATH + 1];
  // A result of at most MAX_PATH is the path's length and it fit; a larger result is the buffer
  // size needed, terminator included, so a second call fills a string of that size.
  DWORD len = GetTempPathW(MAX_PATH + 1, buffer);
  if (len == 0) return std::nullopt;
  if (len <= MAX_PATH) return fs::path(std::wstring(buffer, len));
  std::wstring big(len, L'\0');
  len = GetTempPathW(len, big.data());
  // The second call must return fewer characters than the buffer holds; otherwise the path grew
  // between the two calls and no folder is given.
  if (len == 0 || len >= big.size()) return std::nullopt;
  big.resize(len);
  return fs::path(big);
}

std::optional<fs::path> windows_temp_folder() {
  wchar_t buffer[MAX_PATH + 1];
  const UINT len = GetSystemWindowsDirectoryW(buffer, MAX_PATH + 1);
  // A length over MAX_PATH means the buffer was too small; that gives no folder rather than a
  // retry.
  if (len == 0 || len > MAX_PATH) return std::nullopt;
  return win_path::join(fs::path(std::wstring(buffer, len)), fs::path(L"Temp"));
}

}  // namespace

std::optional<fs::path> choose_temp_parent(const TempParentFacts& facts) {
  // For example, an elevated run whose user temp is on a share falls back to the Windows Temp,
  // which may itself be empty.
  if (!facts.elevated || (facts.user_temp && facts.user_temp_is_safe)) return facts.user_temp;
  return facts.windows_temp;
}

TempParentFacts read_temp_parent_facts() {
  TempParentFacts facts;
  facts.elevated = process_is_elevated();
  facts.user_temp = user_temp_folder();
  if (facts.elevated) {
    facts.user_temp_is_safe = facts.user_temp && on_local_volume_with_access_lists(*facts.user_temp);
    facts.windows_temp = windows_temp_folder();
  }
  return facts;
}

bool on_local_volume_with_access_lists(const fs::path& folder) {
  std::optional<fs::path> at = folder;
  while (at && !at->empty() && !path_exists(*at)) at = win_path::parent(*at);
  if (!at || at->empty()) return false;
  // Opened, so that the volume is the one the folder really is on, wherever links lead.
  const win32_floor::Handle h(CreateFileW(at->c_str(), FILE_READ_ATTRIBUTES,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!h) return false;
  DWORD flags = 0;
  // The flags stay zero when the call fails, so that case is unsafe too.
  bool safe = GetVolumeInformationByHandleW(h.get(), nullptr, 0, nullptr, nullptr, &flags, nullptr, 0) &&
              (flags & FILE_PERSISTENT_ACLS);
  if (safe) {
    const std::wstring final_path = nuvra_core::files::final_path(h.get());
    // Sized to the final path plus its terminator, because the volume root is never longer than
    // the path it is taken from.
    std::wstring volume(final_path.size() + 1, L'\0');
    safe = !final_path.empty() &&
           GetVolumePathNameW(final_path.c_str(), volume.data(), static_cast<DWORD>(volume.size())) &&
           GetDriveTypeW(volume.c_str()) == DRIVE_FIXED;
  }
  return safe;
}

}  // namespace nuvra_setup
