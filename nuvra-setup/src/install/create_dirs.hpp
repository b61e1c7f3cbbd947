#pragma once
#include <filesystem>
#include <span>
#include <string_view>
#include <system_error>

namespace nuvra_setup {

// Creates the folder with all missing parents; an existing folder is no error. The folder, and each
// parent made here, must be a real folder: one that is a link or junction gives
// ERROR_STOPPED_ON_SYMLINK (681), and nothing is made through it. The error is the system's own (not
// the C runtime's), so that its text is the one Windows shows.
std::error_code create_dir_all(const std::filesystem::path& folder);

// The install folder, outside the Program Files folders made with install_folder_sddl() in the same
// call (and so are its missing parents): the uninstaller that the uninstall entry starts elevated,
// and the thumbnail handler that every user's File Explorer loads, must not be replaceable by any
// user. A folder that was there and that others than administrators may change is taken over only
// when it holds nothing but the suite's files: then every entry gets the owner and access list;
// else InstallDirRefusal::ForeignFiles. A folder above it that others could rename gives
// InstallDirRefusal::RenamableParent. Under Program Files it is made as create_dir_all makes it.
// Fails when a list cannot be set, or when the folder has become a link.
std::error_code create_install_dir(const std::filesystem::path& folder);

// Owner Administrators; protected: full control for Administrators and SYSTEM, read and execute
// for Users and all application packages, each inherited by files and subfolders.
std::wstring_view install_folder_sddl();

// The security descriptor (owner and access list) lets a group or user other than Administrators,
// SYSTEM, the trusted installer service and `also_trusted` (is_trusted_sid) write, delete or change
// permissions in the folder or in what it holds: an owner or an allowing entry of another, or no
// access list at all.
bool lets_others_write(void* security_descriptor, void* also_trusted = nullptr);

// Below one of the Program Files folders, as the system names them (never the environment).
bool in_program_files(const std::filesystem::path& folder);

// Below one of the absolute `bases`, or one of them itself.
bool in_any_folder(const std::filesystem::path& folder, std::span<const std::filesystem::path> bases);

}  // namespace nuvra_setup
