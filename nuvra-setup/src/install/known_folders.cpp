/*
 * Looks up shell folders through SHGetKnownFolderPath and, where the shell gives nothing, falls
 * back to environment variables or a fixed path. The _from functions hold only the choice between
 * the shell's answer and the fallback, so any inputs can be given to them. The lookups without
 * _from feed them the live answers.
 */
#include "install/known_folders.hpp"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <string>

#include "install/env.hpp"
#include "install/suite_names.hpp"
#include "unicode/utf.hpp"

namespace nuvra_setup {

std::optional<std::filesystem::path> known_folder_path(const _GUID& id) {
  PWSTR raw = nullptr;
  const HRESULT hr = SHGetKnownFolderPath(id, 0, nullptr, &raw);
  std::optional<std::filesystem::path> result;
  // The text is kept only when the call succeeded, gave a pointer and is valid UTF-16; every other
  // case gives none, yet the buffer is still freed below.
  if (SUCCEEDED(hr) && raw != nullptr && unicode::is_valid_utf16(raw)) result = std::filesystem::path(std::wstring(raw));
  // The shell allocates the text even for some failures; freeing null is harmless.
  CoTaskMemFree(raw);
  return result;
}

std::optional<std::filesystem::path> start_menu_dir_from(std::optional<std::filesystem::path> common_programs,
                                                         const std::optional<std::wstring>& program_data) {
  if (!common_programs) {
    if (!program_data) return std::nullopt;
    // Example: with no shell answer and ProgramData C:\ProgramData, the result is
    // C:\ProgramData\Microsoft\Windows\Start Menu\Programs followed by the suite folder name.
    common_programs = std::filesystem::path(*program_data) / L"Microsoft\\Windows\\Start Menu\\Programs";
  }
  return *common_programs / kSuiteFolderName;
}

std::optional<std::filesystem::path> public_desktop_from(std::optional<std::filesystem::path> public_desktop,
                                                         const std::optional<std::wstring>& public_env) {
  // The shell's answer wins even when PUBLIC is set. With PUBLIC C:\Users\Public and no shell
  // answer, the result is C:\Users\Public\Desktop.
  if (public_desktop) return public_desktop;
  if (public_env) return std::filesystem::path(*public_env) / L"Desktop";
  return std::nullopt;
}

std::vector<std::filesystem::path> program_files_folders() {
  std::vector<std::filesystem::path> folders;
  // An id that gives none is skipped, and two ids naming the same folder both add it, since
  // duplicates are not removed.
  for (const GUID* id : {&FOLDERID_ProgramFiles, &FOLDERID_ProgramFilesX64, &FOLDERID_ProgramFilesX86}) {
    if (auto folder = known_folder_path(*id)) folders.push_back(std::move(*folder));
  }
  return folders;
}

std::filesystem::path program_files_from(std::optional<std::filesystem::path> from_shell) {
  return from_shell ? std::move(*from_shell) : std::filesystem::path(L"C:\\Program Files");
}

std::filesystem::path program_files_dir() { return program_files_from(known_folder_path(FOLDERID_ProgramFiles)); }

std::optional<std::filesystem::path> start_menu_dir() {
  return start_menu_dir_from(known_folder_path(FOLDERID_CommonPrograms), env_var(L"ProgramData"));
}

std::optional<std::filesystem::path> public_desktop_dir() {
  return public_desktop_from(known_folder_path(FOLDERID_PublicDesktop), env_var(L"PUBLIC"));
}

}  // namespace nuvra_setup
