#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// File operations for an elevated program working in folders that another user may control: a
// link or junction met where a plain file or folder is expected is never followed.
namespace nuvra_core::files {

enum class PlainDelete : std::uint8_t {
  Absent,    // nothing there, or nothing whose metadata can be read
  Deleted,
  InUse,     // a plain file that cannot be deleted now (held open, running, read-only)
  NotPlain,  // a folder, a link or a junction: left alone
};

// `handle`, opened on `path` without following a link, is a plain file, and is that very entry:
// not a folder, not a link, not what a link there leads to.
bool is_plain_file_at(void* handle, const std::filesystem::path& path);

// Opens the entry itself, without following a link, and deletes it through that handle when it is
// a plain file.
PlainDelete delete_plain_file(const std::filesystem::path& path);

// The path itself or the nearest folder above it that is a link, a junction or any other reparse
// point: what is written below it lands wherever it points. Parts that do not exist count as no
// link; the path is walked as written and, when that differs, in its absolute form.
std::optional<std::filesystem::path> link_on_path(const std::filesystem::path& path);

// The absolute form of `path` as the system resolves it (current folder, "." and ".."); the path
// itself when that fails.
std::wstring full_path(const std::filesystem::path& path);

// The handle's file as the system names it (links resolved), in the "\\?\" form; empty when the
// system cannot say (some network shares).
std::wstring final_path(void* handle);

bool same_text_ignoring_case(std::wstring_view a, std::wstring_view b);

}  // namespace nuvra_core::files
