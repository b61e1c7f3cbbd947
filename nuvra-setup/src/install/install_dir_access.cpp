/*
 * Checks and sets the access lists around the install folder on disk: whether a folder above it
 * can be renamed by others, whether anything inside lets others write, making the missing folders
 * above it, and resetting every entry's owner and list to a given descriptor. The checks read each
 * entry's descriptor through a handle opened on the entry itself and leave the judging to
 * folder_trust. An entry that cannot be opened, read or listed counts against the folder. The
 * reset walks the folder from the top down, allows the icons folder as its only subfolder, and
 * stops at the first entry that fails or is foreign.
 */
#include "install/install_dir_access.hpp"

#include <windows.h>

#include <aclapi.h>

#include <string>

#include "files/file_io.hpp"
#include "files/no_follow.hpp"
#include "files/win_path.hpp"
#include "install/create_dirs.hpp"
#include "install/folder_trust.hpp"
#include "install/private_temp.hpp"
#include "install/suite_names.hpp"
#include "win32_floor/handle.hpp"
#include "win32_floor/local_memory.hpp"

namespace nuvra_setup {

using namespace nuvra_core::files;

namespace fs = std::filesystem;

namespace {

using win32_floor::Handle;

using win32_floor::LocalMemory;

std::error_code system_error(DWORD code) { return {static_cast<int>(code), std::system_category()}; }

// The entry itself, never what a link there points to.
HANDLE open_entry(const fs::path& path, DWORD access) {
  // FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open a folder at all, not only a file.
  return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

// The owner and access list of the open entry; the system's error code.
DWORD read_descriptor(HANDLE h, LocalMemory& out) {
  return GetSecurityInfo(h, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, nullptr, nullptr,
                         nullptr, nullptr, &out.p);
}

bool renamable(const fs::path& folder, bool drive_root, void* also_trusted) {
  const Handle entry(open_entry(folder, READ_CONTROL));
  // A folder that cannot be opened or read is taken as renamable, so doubt leads to a refusal
  // rather than an install.
  if (!entry) return true;
  LocalMemory sd;
  return read_descriptor(entry.get(), sd) != ERROR_SUCCESS || lets_others_rename(sd.p, drive_root, also_trusted);
}

struct Entry {
  std::wstring name;
  // True only for a real folder; a link to a folder is false, so list_entries' callers never
  // descend through it.
  bool folder = false;
};

// The folder's entries, links not followed; none when it cannot be listed to the end.
std::optional<std::vector<Entry>> list_entries(const fs::path& folder) {
  WIN32_FIND_DATAW data;
  const HANDLE find = FindFirstFileExW(win_path::join(folder, fs::path(L"*")).c_str(), FindExInfoBasic, &data,
                                       FindExSearchNameMatch, nullptr, 0);
  if (find == INVALID_HANDLE_VALUE) return std::nullopt;
  std::vector<Entry> entries;
  do {
    const std::wstring_view name = data.cFileName;
    if (name == L"." || name == L"..") continue;
    entries.push_back({std::wstring(name), (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
                                               (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0});
  } while (FindNextFileW(find, &data));
  // FindNextFileW also stops on a read error; only ERROR_NO_MORE_FILES means the list is whole.
  const bool complete = GetLastError() == ERROR_NO_MORE_FILES;
  FindClose(find);
  if (!complete) return std::nullopt;
  return entries;
}

bool is_icons(std::wstring_view name) {
  return nuvra_core::files::same_text_ignoring_case(name, kIconsFolderName);
}

std::error_code reset_level(const fs::path& folder, void* security_descriptor, bool top) {
  const auto entries = list_entries(folder);
  // A folder that cannot be listed to its end is reported as access denied.
  if (!entries) return system_error(ERROR_ACCESS_DENIED);
  for (const Entry& entry : *entries) {
    const fs::path path = win_path::join(folder, fs::path(entry.name));
    // The access asked for here lets the same handle both show the entry's attributes and take its
    // new owner and list.
    const Handle h(open_entry(path, READ_CONTROL | WRITE_DAC | WRITE_OWNER | FILE_READ_ATTRIBUTES));
    if (!h) return last_error();
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(h.get(), &info)) return last_error();
    const bool is_folder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // A link, a folder the install does not make, or a file with a second name elsewhere on the
    // volume (whose list is not the install's to set) is foreign.
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) || (is_folder && !(top && is_icons(entry.name))) ||
        (!is_folder && info.nNumberOfLinks != 1)) {
      return InstallDirRefusal::ForeignFiles;
    }
    // Each entry's owner and list are set before the walk goes inside it. Entries reset before a
    // later failure or foreign entry stay reset.
    if (const auto error = set_owner_and_list(h.get(), security_descriptor)) return error;
    if (is_folder) {
      if (const auto error = reset_level(path, security_descriptor, false)) return error;
    }
  }
  return {};
}

}  // namespace

std::optional<std::vector<std::uint8_t>> elevated_user_sid() {
  if (!process_is_elevated()) return std::nullopt;
  Handle token;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.out())) return std::nullopt;
  DWORD size = 0;
  // This first call only asks for the size of the token's user data; it fails by design.
  GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
  std::vector<std::uint8_t> buffer(size);
  std::optional<std::vector<std::uint8_t>> sid;
  if (size && GetTokenInformation(token.get(), TokenUser, buffer.data(), size, &size)) {
    const PSID user = reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
    if (IsValidSid(user)) {
      const auto* bytes = static_cast<const std::uint8_t*>(user);
      // The SID's bytes are copied out so they stay valid after the token buffer is gone.
      sid.emplace(bytes, bytes + GetLengthSid(user));
    }
  }
  return sid;
}

bool parent_renamable(const fs::path& folder, void* also_trusted) {
  for (auto at = win_path::parent(folder); at && !at->empty(); at = win_path::parent(*at)) {
    if (!path_exists(*at)) continue;  // made later, protected
    if (renamable(*at, !win_path::parent(*at).has_value(), also_trusted)) return true;
  }
  return false;
}

std::error_code make_missing_parents(const fs::path& folder, void* security_descriptor, void* also_trusted) {
  std::vector<fs::path> missing;
  for (auto up = win_path::parent(folder); up && !up->empty() && !path_exists(*up); up = win_path::parent(*up)) {
    missing.push_back(*up);
  }
  SECURITY_ATTRIBUTES attributes{sizeof attributes, security_descriptor, FALSE};
  // The missing folders are made from the topmost down, each under the given descriptor.
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    if (CreateDirectoryW(it->c_str(), &attributes)) continue;
    const std::error_code error = last_error();
    // If the create failed but a folder now stands there, it was made by someone else in the
    // meantime. It is kept only if others cannot rename it.
    if (!is_folder(*it)) return error;
    if (renamable(*it, !win_path::parent(*it).has_value(), also_trusted)) return InstallDirRefusal::RenamableParent;
  }
  return {};
}

bool entries_let_others_write(const fs::path& folder, void* also_trusted) {
  const auto entries = list_entries(folder);
  if (!entries) return true;
  for (const Entry& entry : *entries) {
    const fs::path path = win_path::join(folder, fs::path(entry.name));
    const Handle h(open_entry(path, READ_CONTROL));
    if (!h) return true;
    LocalMemory sd;
    if (read_descriptor(h.get(), sd) != ERROR_SUCCESS || lets_others_write(sd.p, also_trusted)) return true;
    // The walk descends only into a folder named like the icons folder, the one subfolder the
    // install writes.
    if (entry.folder && is_icons(entry.name) && entries_let_others_write(path, also_trusted)) return true;
  }
  return false;
}

std::error_code reset_entries(const fs::path& folder, void* security_descriptor) {
  return reset_level(folder, security_descriptor, true);
}

std::error_code set_owner_and_list(void* handle, void* security_descriptor) {
  PSID owner = nullptr;
  PACL dacl = nullptr;
  BOOL present = FALSE, defaulted = FALSE;
  if (!GetSecurityDescriptorOwner(security_descriptor, &owner, &defaulted) ||
      !GetSecurityDescriptorDacl(security_descriptor, &present, &dacl, &defaulted)) {
    return last_error();
  }
  // PROTECTED_DACL_SECURITY_INFORMATION stops the entry from inheriting entries from the folder
  // above.
  const DWORD set = SetSecurityInfo(
      handle, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
      owner, nullptr, dacl, nullptr);
  return set == ERROR_SUCCESS ? std::error_code{} : system_error(set);
}

}  // namespace nuvra_setup
