#pragma once
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "files/new_file.hpp"

// Plain file-system calls, straight on Win32 so that every failure carries the system's own error
// code and text.
namespace nuvra_core::files {

// The error of the calling thread's last failed Win32 call.
std::error_code last_error();

// Writes all bytes into a new file at the path, through NewFile: the file there (or a link) is
// replaced, never written through.
std::error_code write_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
// Copies the file at `from` into `to` in pieces of 1 MiB through one reused buffer.
std::error_code copy_file_into(const std::filesystem::path& from, NewFile& to);
std::error_code read_file(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes);
std::error_code delete_file(const std::filesystem::path& path);

// A path exists when the metadata of the entry it names can be read (links followed); it is a
// folder when that entry is a directory, and a file otherwise.
bool path_exists(const std::filesystem::path& path);
bool is_folder(const std::filesystem::path& path);
bool is_file(const std::filesystem::path& path);

// An entry as its name shows it, read without opening it: far cheaper than an open, on Windows and
// more so under Wine, for the queries the Install page repeats on every build. A link is reported
// as such, so that callers open it to learn what it leads to.
struct EntryByName {
  enum Kind { Missing, Plain, Link } kind = Missing;
  bool folder = false;        // a plain folder
  std::uint64_t size = 0;     // of a file
  std::uint64_t created = 0;  // the creation time, as the system counts it
};
EntryByName entry_by_name(const std::filesystem::path& path);

// The entry itself is a reparse point (a junction or a symbolic link); the link is not followed.
bool is_link(const std::filesystem::path& path);

// The entry at the path is a link of any kind: a reparse point, or, where the system shows a link to
// a file as the file itself, an entry whose file lies under another folder or name.
bool entry_is_link(const std::filesystem::path& path);

// Removes the folder with everything in it (or the file). A link met on the way is removed itself,
// never what it points to. Failures are ignored.
void remove_tree(const std::filesystem::path& path);

// The error's own text, as the system words it.
std::string io_error_string(const std::error_code& error);

}  // namespace nuvra_core::files
