#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "files/no_follow.hpp"
#include "install/install_request.hpp"
#include "install/registry_keys.hpp"
#include "install/suite_names.hpp"

// Where the suite goes: the existing installation, the default folder, the folder really used
// for what the user typed, the checks before an install, free space and sizes for the user.
// Every call looks again; nothing is cached.
namespace nuvra_setup {

// The "InstallLocation" of the uninstall entry, while the uninstaller is present there.
std::optional<std::filesystem::path> installed_location();

// The existing installation's folder, else "Nuvra Office" in the Program Files folder that the
// system names (program_files_dir).
std::filesystem::path default_install_dir();

// The folder an install into `folder` (UTF-8 text) really uses: the folder itself when it is
// named "Nuvra Office", already holds an installation or only files an install writes (one that
// broke off), or is missing or empty; otherwise "Nuvra Office" inside it.
std::filesystem::path normalize_install_dir(std::string_view folder);

// The folder holds at least one entry, and every entry is a plain file of a name that the install
// writes there (a program, the thumbnail handler, the uninstaller, each also as its ".new", the
// default settings) or the "icons" folder holding only the suite's icon files.
bool holds_only_suite_files(const std::filesystem::path& folder);

// A name the install writes directly in its folder: a program, the thumbnail handler (and an old one
// moved aside), the uninstaller, each also as its ".new", the default settings, the write probe, and
// each of these as a file written beside its name ("<name>.<process>-<number>.tmp", which a run cut
// short leaves).
bool is_suite_file_name(std::wstring_view name);
// An icon file's name in "icons", or a file written beside one.
bool is_icon_name(std::wstring_view name);

// The folder can be listed and holds at least one entry.
bool dir_has_entries(const std::filesystem::path& folder);

// The first failing check's message in the language, or success.
StepResult validate_install_dir(std::string_view folder, std::uint64_t required, Lang lang);

// Every check of validate_install_dir but the free space: the path's form, the length of its names
// and of itself, drive, kind and place.
StepResult validate_install_path(std::string_view folder, Lang lang);

// The longest install folder, in UTF-16 units, that leaves room for every file the install writes
// within MAX_PATH, a file written beside a taken name included.
std::size_t max_install_path_length();

// The folder itself or the nearest of its existing parents that is a link, a junction or any other
// reparse point: the one check that the folder check, the folder creation and the uninstall share.
using nuvra_core::files::link_on_path;

// The free-space check alone: fails only when `free` is known and below `required`.
StepResult check_free_space(std::optional<std::uint64_t> free, std::uint64_t required, Lang lang);

// Bytes free to the caller on the volume of the nearest existing folder at or above `path`.
std::optional<std::uint64_t> free_space(const std::filesystem::path& path);

// "512 MB", "1.2 GB" ("1,2 GB" in Vietnamese), in 1024-based units.
std::string format_size(std::uint64_t bytes, Lang lang);

}  // namespace nuvra_setup
