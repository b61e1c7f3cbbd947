#include "install/create_dirs.hpp"

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <vector>

#include "install/env.hpp"
#include "install/install_dir.hpp"
#include "install/file_io.hpp"
#include "install/win_path.hpp"

namespace nuvra_setup {

namespace {

constexpr int kStoppedOnLink = 681;  // ERROR_STOPPED_ON_SYMLINK, not in every SDK's headers

constexpr DWORD kWriteRights = FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_WRITE_EA | FILE_DELETE_CHILD |
                               FILE_WRITE_ATTRIBUTES | DELETE | WRITE_DAC | WRITE_OWNER | GENERIC_WRITE |
                               GENERIC_ALL | MAXIMUM_ALLOWED;

// SYSTEM, Administrators, the trusted installer service, and CREATOR OWNER (whose entry only
// gives the maker of a file control over it: making one needs a right of its own).
bool is_trusted(PSID sid) {
  for (const wchar_t* text : {L"S-1-5-18", L"S-1-5-32-544",
                              L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464", L"S-1-3-0"}) {
    PSID trusted = nullptr;
    if (!ConvertStringSidToSidW(text, &trusted)) continue;
    const bool same = EqualSid(sid, trusted) != FALSE;
    LocalFree(trusted);
    if (same) return true;
  }
  return false;
}

struct LocalMemory {
  void* p = nullptr;
  ~LocalMemory() {
    if (p) LocalFree(p);
  }
};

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

bool lets_others_write(void* security_descriptor) {
  PSID owner = nullptr;
  BOOL defaulted = FALSE;
  if (!GetSecurityDescriptorOwner(security_descriptor, &owner, &defaulted)) return true;
  // The owner may always rewrite the access list.
  if (owner && !is_trusted(owner)) return true;
  BOOL present = FALSE;
  PACL dacl = nullptr;
  if (!GetSecurityDescriptorDacl(security_descriptor, &present, &dacl, &defaulted)) return true;
  if (!present || dacl == nullptr) return true;  // no list: everyone may do anything
  for (DWORD i = 0; i < dacl->AceCount; ++i) {
    void* ace = nullptr;
    if (!GetAce(dacl, i, &ace)) return true;
    const auto* header = static_cast<const ACE_HEADER*>(ace);
    if (header->AceType != ACCESS_ALLOWED_ACE_TYPE) {
      if (header->AceType == ACCESS_DENIED_ACE_TYPE) continue;
      return true;  // an entry this check does not read (conditional, object): taken as allowing
    }
    const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(ace);
    if ((allowed->Mask & kWriteRights) == 0) continue;
    if (!is_trusted(const_cast<DWORD*>(&allowed->SidStart))) return true;
  }
  return false;
}

bool in_program_files(const std::filesystem::path& folder) {
  for (const wchar_t* name : {L"ProgramW6432", L"ProgramFiles", L"ProgramFiles(x86)"}) {
    const auto base = env_var(name);
    if (base && win_path::is_absolute(*base) && win_path::starts_with_folder(folder, *base)) return true;
  }
  return false;
}

std::error_code create_install_dir(const std::filesystem::path& folder) {
  const std::error_code at_link(kStoppedOnLink, std::system_category());
  if (link_on_path(folder)) return at_link;
  const bool existed = is_folder(folder);
  if (const auto error = create_dir_all(folder)) return error;
  if (in_program_files(folder)) return {};

  // By handle, and never through a link put there since the folder was checked.
  const HANDLE h = CreateFileW(folder.c_str(), READ_CONTROL | WRITE_DAC | WRITE_OWNER | FILE_READ_ATTRIBUTES,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) return last_error();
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
  } else if (!existed || lets_others_write(current.p)) {
    LocalMemory wanted;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(install_folder_sddl().data(), SDDL_REVISION_1,
                                                              &wanted.p, nullptr)) {
      error = last_error();
    } else {
      PSID owner = nullptr;
      PACL dacl = nullptr;
      BOOL present = FALSE, defaulted = FALSE;
      GetSecurityDescriptorOwner(wanted.p, &owner, &defaulted);
      GetSecurityDescriptorDacl(wanted.p, &present, &dacl, &defaulted);
      const DWORD set = SetSecurityInfo(
          h, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
          owner, nullptr, dacl, nullptr);
      if (set != ERROR_SUCCESS) error = std::error_code(static_cast<int>(set), std::system_category());
    }
  }
  CloseHandle(h);
  return error;
}

}  // namespace nuvra_setup
