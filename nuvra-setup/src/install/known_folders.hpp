#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct _GUID;

// The shell folders that the shortcuts go into and that the uninstall cleans, and Program Files.
namespace nuvra_setup {

// SHGetKnownFolderPath of the id; none when the shell has no such folder or its text is not
// valid UTF-16.
std::optional<std::filesystem::path> known_folder_path(const _GUID& id);

// The suite's folder "Nuvra Office" in the common Start-menu programs folder, found through the
// shell or else under ProgramData.
std::optional<std::filesystem::path> start_menu_dir();

// The public desktop, found through the shell or else under PUBLIC; none when neither is known.
std::optional<std::filesystem::path> public_desktop_dir();

// The Program Files folders (the native one and the 32-bit one), as the shell names them; empty
// when it names none.
std::vector<std::filesystem::path> program_files_folders();

// The native Program Files folder, as the shell names it, else C:\Program Files.
std::filesystem::path program_files_dir();

// program_files_dir() given what the shell said.
std::filesystem::path program_files_from(std::optional<std::filesystem::path> from_shell);

// The two lookups above, given what the shell and the environment said.
std::optional<std::filesystem::path> start_menu_dir_from(std::optional<std::filesystem::path> common_programs,
                                                         const std::optional<std::wstring>& program_data);
std::optional<std::filesystem::path> public_desktop_from(std::optional<std::filesystem::path> public_desktop,
                                                         const std::optional<std::wstring>& public_env);

}  // namespace nuvra_setup
