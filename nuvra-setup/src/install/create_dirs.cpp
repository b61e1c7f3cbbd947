#include "install/create_dirs.hpp"

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <vector>

#include "files/file_io.hpp"
#include "files/win_path.hpp"
#include "install/folder_trust.hpp"
#include "install/install_dir.hpp"
#include "install/install_dir_access.hpp"
#include "install/known_folders.hpp"
#include "win32_floor/handle.hpp"
#include "win32_floor/local_memory.hpp"

namespace nuvra_setup {

using namespace nuvra_core::files;

namespace {

constexpr DWORD kWriteRights = FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_WRITE_EA | FILE_DELETE_CHILD |
                               FILE_WRITE_ATTRIBUTES | DELETE | WRITE_DAC | WRITE_OWNER | GENERIC_WRITE |
                               GENERIC_ALL | MAXIMUM_ALLOWED;

using win32_floor::LocalMemory;

// Nothing in it that the install did not put there (an empty folder included).
bool holds_only_suite_files_or_nothing(const std::filesystem::path& folder) {
  return !dir_has_entries(folder) || holds_only_suite_files(folder);
}

}  // namespace

std::error_code create_dir_all(const std::filesystem::path& folder) {
  // The missing ancestors, nearest last, then made from the top down.
  std::vector<std::filesystem::path> made{folder};
  for (auto up = win_path::parent(folder); up && !up->empty() && !is_folder(*up); up = win_path::parent(*up)) {
    made.push_back(*up);
  }
  for (auto it = made.rbegin(); it != made.rend(); ++it) {
    if (CreateDirectoryW(it->c_str(), nullptr)) continue;
    const std::error_code error = last_error();
    // Made meanwhile, or a drive root: only a folder that now exists is fine.
    if (!is_folder(*it)) return error;
  }
  // Files are written into these folders next: one that is a link, planted before or put there
  // since, would take them elsewhere.
  for (const auto& path : made) {
    if (entry_by_name(path).kind == EntryByName::Link || entry_is_link(path)) {
      return std::error_code(kStoppedOnLink, std::system_category());
    }
  }
  return {};
}

std::wstring_view install_folder_sddl() {
  return L"O:BAD:PAI(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)(A;OICI;0x1200a9;;;S-1-15-2-1)";
}

bool lets_others_write(void* security_descriptor, void* also_trusted) {
  // Entries that pass on only to what is made inside count too: the install makes files there.
  return grants_others(security_descriptor, kWriteRights, false, also_trusted);
}

bool in_program_files(const std::filesystem::path& folder) {
  return in_any_folder(folder, program_files_folders());
}

bool in_any_folder(const std::filesystem::path& folder, std::span<const std::filesystem::path> bases) {
  for (const auto& base : bases) {
    if (win_path::is_absolute(base) && win_path::starts_with_folder(folder, base)) return true;
  }
  return false;
}

std::error_code create_install_dir(const std::filesystem::path& folder) {
  const std::error_code at_link(kStoppedOnLink, std::system_category());
  if (link_on_path(folder)) return at_link;
  if (in_program_files(folder)) return create_dir_all(folder);

  LocalMemory wanted;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(install_folder_sddl().data(), SDDL_REVISION_1, &wanted.p,
                                                            nullptr)) {
    return last_error();
  }
  auto self = elevated_user_sid();
  void* also = self ? self->data() : nullptr;
  if (parent_renamable(folder, also)) return InstallDirRefusal::RenamableParent;
  // Missing parents are made protected too, so that none of them can be renamed by others either.
  if (const auto error = make_missing_parents(folder, wanted.p, also)) return error;
  SECURITY_ATTRIBUTES attributes{sizeof attributes, wanted.p, FALSE};
  if (CreateDirectoryW(folder.c_str(), &attributes)) return {};
  const std::error_code made_error = last_error();
  if (!is_folder(folder)) return made_error;

  // It was there: by handle from here on, and never through a link put there since the check.
  const win32_floor::Handle held(CreateFileW(folder.c_str(), READ_CONTROL | WRITE_DAC | WRITE_OWNER | FILE_READ_ATTRIBUTES,
                                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                             FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!held) return last_error();
  const HANDLE h = held.get();
  std::error_code error;
  BY_HANDLE_FILE_INFORMATION info{};
  LocalMemory current;
  if (!GetFileInformationByHandle(h, &info)) {
    error = last_error();
  } else if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) || !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    error = at_link;
  } else if (const DWORD got = GetSecurityInfo(h, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                                               nullptr, nullptr, nullptr, nullptr, &current.p);
             got != ERROR_SUCCESS) {
    error = std::error_code(static_cast<int>(got), std::system_category());
  } else {
    InstallDirFacts facts;
    facts.exists = true;
    facts.others_may_write = lets_others_write(current.p, also) || entries_let_others_write(folder, also);
    facts.only_suite_files = holds_only_suite_files_or_nothing(folder);
    switch (install_dir_action(facts)) {
      case InstallDirAction::RefuseForeign:
        error = InstallDirRefusal::ForeignFiles;
        break;
      case InstallDirAction::Reset:
        // The top first: from then on nobody else can add or rename entries, so what is checked
        // again below stays what is reset.
        error = set_owner_and_list(h, wanted.p);
        if (!error && !holds_only_suite_files_or_nothing(folder)) error = InstallDirRefusal::ForeignFiles;
        if (!error) error = reset_entries(folder, wanted.p);
        break;
      default:
        break;
    }
  }
  return error;
}

}  // namespace nuvra_setup
