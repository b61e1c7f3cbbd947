#pragma once
#include <filesystem>
#include <string_view>
#include <system_error>

namespace nuvra_setup {

// Creates the folder with all missing parents; an existing folder is no error. The folder, and each
// parent made here, must be a real folder: one that is a link or junction gives
// ERROR_STOPPED_ON_SYMLINK (681), and nothing is made through it. The error is the system's own (not
// the C runtime's), so that its text is the one Windows shows.
std::error_code create_dir_all(const std::filesystem::path& folder);

// The install folder made as create_dir_all makes it, then, outside the Program Files folders, given
// install_folder_sddl() when this call made it or its access list lets others than Administrators
// and SYSTEM change it: the uninstaller that the uninstall entry starts elevated, and the thumbnail
// handler that every user's File Explorer loads, must not be replaceable by any user. Fails when the
// list cannot be set, or when the folder has become a link.
std::error_code create_install_dir(const std::filesystem::path& folder);

// Owner Administrators; protected: full control for Administrators and SYSTEM, read and execute
// for Users and all application packages, each inherited by files and subfolders.
std::wstring_view install_folder_sddl();

// The security descriptor (owner and access list) lets a group or user other than Administrators,
// SYSTEM and the trusted installer service write, delete or change permissions in the folder or in
// what it holds: an owner or an allowing entry of another, or no access list at all.
bool lets_others_write(void* security_descriptor);

// Below one of the Program Files folders (ProgramW6432, ProgramFiles, ProgramFiles(x86)).
bool in_program_files(const std::filesystem::path& folder);

}  // namespace nuvra_setup
