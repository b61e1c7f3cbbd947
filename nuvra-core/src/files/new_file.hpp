#pragma once
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

#include "win32_floor/handle.hpp"

// New files for a program that writes, elevated, into folders that someone else may prepare: a
// file is always made new, so that neither a link nor an earlier file at its name is ever written
// through, and it takes its name by a rename through its own open handle, which replaces whatever
// holds the name (a link included) and never follows it.
namespace nuvra_core::files {

// ERROR_STOPPED_ON_SYMLINK: a link met where a real folder is needed.
inline constexpr int kStoppedOnLink = 681;

// A folder held open, opened without following a link at its name and checked on its handle:
// names below it are found from the handle, wherever its path may lead later.
class OpenFolder {
 public:
  bool is_open() const { return static_cast<bool>(handle_); }
  void* handle() const { return handle_.get(); }
  const std::filesystem::path& path() const { return path_; }
  // Its path still leads to this very folder, not through a link nor to another folder: checked
  // before a file is made or renamed there, since some systems (Wine) still act on a file by its
  // path once its folder has been moved away.
  bool still_at_its_path() const;

  friend std::error_code open_folder(const std::filesystem::path& path, OpenFolder& folder);

 private:
  win32_floor::Handle handle_;
  std::filesystem::path path_;
};

// Opens the folder at `path`, which must be a real folder at that very place: a link or junction at
// it or above it gives kStoppedOnLink, a file ERROR_DIRECTORY, a missing folder ERROR_PATH_NOT_FOUND,
// anything else the system's error.
std::error_code open_folder(const std::filesystem::path& path, OpenFolder& folder);

// Where a new file is made.
enum class NewFileAt : std::uint8_t {
  NameWhenFree,  // at its name when nothing holds it, else beside it until `finish`
  Beside,        // always beside its name, and flushed before the rename, so that the name holds the
                 // earlier file or the whole new one, also after a crash
};

// A file this program has just made, open for writing. Dropped unfinished, it is deleted through its
// own handle, so a write cut short leaves no partial file.
class NewFile {
 public:
  NewFile() = default;
  ~NewFile();
  NewFile(NewFile&& other) noexcept;
  NewFile& operator=(NewFile&& other) noexcept;

  // Appends the bytes, in pieces of at most 1 MiB.
  std::error_code write(std::span<const std::uint8_t> bytes);
  // Writes the bytes at that offset, in pieces of at most 1 MiB; several threads may write at once,
  // to ranges that never overlap. Not to be mixed with `write`, which appends.
  std::error_code write_at(std::uint64_t offset, std::span<const std::uint8_t> bytes);
  // Puts the file at its name (a file written beside it is renamed onto the name through its
  // handle) and closes it. On failure the new file is deleted.
  std::error_code finish();
  // Puts the file at `name` instead, by the same rename through its handle (a file made by path
  // only); a file written beside its own name takes that name first.
  std::error_code finish_as(const std::filesystem::path& name);
  // The bytes go to a file beside the name until `finish`.
  bool beside_its_name() const { return !rename_to_.empty(); }

  friend std::error_code create_new_file(const std::filesystem::path& path, NewFile& file, NewFileAt at);
  friend std::error_code create_new_file(const OpenFolder& folder, std::wstring_view name, NewFile& file,
                                         NewFileAt at);

 private:
  void abandon();
  win32_floor::Handle handle_;
  win32_floor::Handle root_;  // a folder handle of its own when the rename is relative to it
  std::wstring rename_to_;  // the name `finish` renames onto: the system's full form, or relative to root_
  bool flush_ = false;
};

std::error_code create_new_file(const std::filesystem::path& path, NewFile& file,
                                NewFileAt at = NewFileAt::NameWhenFree);
// The same for `name` (one plain name) in the open folder; every name used is found from its handle.
std::error_code create_new_file(const OpenFolder& folder, std::wstring_view name, NewFile& file,
                                NewFileAt at = NewFileAt::NameWhenFree);

// The name of a file written beside `name`: "<name>.<process>-<number>.tmp".
std::wstring sibling_name(std::wstring_view name, std::uint64_t number);
// `file_name` is one that sibling_name gives for `name` (ignoring letter case, as Windows does).
bool is_sibling_name(std::wstring_view file_name, std::wstring_view name);

// The attributes of the entry `name` in the open folder, not following a link there; none when
// nothing is there or it cannot be read.
std::error_code entry_attributes(const OpenFolder& folder, std::wstring_view name, std::uint32_t& attributes);

// Opens the entry `name` in the open folder for rewriting in place when it is a plain file that is
// that very entry (not a link, not what a link leads to). ERROR_FILE_NOT_FOUND when absent,
// kStoppedOnLink when not plain.
std::error_code open_plain_file_for_writing(const OpenFolder& folder, std::wstring_view name,
                                            win32_floor::Handle& handle);

// Deletes the entry `name` in the open folder when it is a plain file; links and folders stay.
// False when nothing was deleted.
bool delete_plain_file_in(const OpenFolder& folder, std::wstring_view name);

}  // namespace nuvra_core::files
