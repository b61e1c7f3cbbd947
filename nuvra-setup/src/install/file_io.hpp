#pragma once
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <system_error>
#include <vector>

// The engine's file-system calls, straight on Win32 so that every failure carries the
// system's own error code and text.
namespace nuvra_setup {

// The error of the calling thread's last failed Win32 call.
std::error_code last_error();

// Creates or truncates the file and writes all bytes.
std::error_code write_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
std::error_code read_file(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes);
std::error_code delete_file(const std::filesystem::path& path);
// Renames `from` to `to`, replacing a file of that name.
std::error_code move_replacing(const std::filesystem::path& from, const std::filesystem::path& to);

// A path exists when the metadata of the entry it names can be read (links followed); it is a
// folder when that entry is a directory, and a file otherwise.
bool path_exists(const std::filesystem::path& path);
bool is_folder(const std::filesystem::path& path);
bool is_file(const std::filesystem::path& path);

// The entry itself is a reparse point (a junction or a symbolic link); the link is not followed.
bool is_link(const std::filesystem::path& path);

// Removes the folder with everything in it (or the file). A link met on the way is removed itself,
// never what it points to. Failures are ignored.
void remove_tree(const std::filesystem::path& path);

// The error's own text, as the system words it.
std::string io_error_string(const std::error_code& error);

}  // namespace nuvra_setup
