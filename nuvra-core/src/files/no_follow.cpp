#include "files/no_follow.hpp"

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "win32_floor/handle.hpp"

namespace nuvra_core::files {

namespace fs = std::filesystem;

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// Backup semantics open a folder too, so that a folder is seen for what it is.
constexpr DWORD kEntryItself = FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS;

bool is_plain(DWORD attributes) {
  return !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE));
}

bool plain_by_handle(HANDLE h) {
  BY_HANDLE_FILE_INFORMATION info{};
  return GetFileInformationByHandle(h, &info) && is_plain(info.dwFileAttributes) &&
         GetFileType(h) == FILE_TYPE_DISK;
}

// The name's own entry is a plain file: asked of the name, not of a handle, as a second opinion
// where a system might follow a link despite the flag.
bool plain_by_name(const fs::path& path) {
  const DWORD a = GetFileAttributesW(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && is_plain(a);
}

}  // namespace

std::wstring final_path(void* handle) {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD n = GetFinalPathNameByHandleW(static_cast<HANDLE>(handle), buffer.data(),
                                              static_cast<DWORD>(buffer.size()), FILE_NAME_NORMALIZED);
    if (n == 0) return {};
    if (n < buffer.size()) return std::wstring(buffer.data(), n);
    buffer.resize(n + 1);
  }
}

bool same_text_ignoring_case(std::wstring_view a, std::wstring_view b) {
  return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
         CSTR_EQUAL;
}

std::wstring full_path(const fs::path& path) {
  const DWORD n = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (n == 0) return path.native();
  std::vector<wchar_t> buffer(n + 1);
  const DWORD got = GetFullPathNameW(path.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
  if (got == 0 || got >= buffer.size()) return path.native();
  return std::wstring(buffer.data(), got);
}

bool is_plain_file_at(void* handle, const fs::path& path) {
  const HANDLE h = static_cast<HANDLE>(handle);
  if (!plain_by_handle(h) || !plain_by_name(path)) return false;
  // Where links are not shown as such (Wine shows a host link to a file as the file itself), the
  // handle's own path still tells: it must be the named entry in the named folder. Where no such
  // path can be had (some network shares), the attributes above decide.
  const win32_floor::Handle parent(CreateFileW(fs::path(full_path(path)).parent_path().c_str(), FILE_READ_ATTRIBUTES,
                                               kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!parent) return false;
  const std::wstring folder = final_path(parent.get());
  const std::wstring file = final_path(h);
  const std::wstring name = path.filename().native();
  if (folder.empty() || file.empty()) return true;
  if (file.size() <= name.size()) return false;
  const std::wstring_view head = std::wstring_view(file).substr(0, file.size() - name.size());
  const std::wstring_view tail = std::wstring_view(file).substr(file.size() - name.size());
  std::wstring expected_head = folder;
  if (!expected_head.ends_with(L'\\')) expected_head += L'\\';
  return same_text_ignoring_case(head, expected_head) && same_text_ignoring_case(tail, name);
}

PlainDelete delete_plain_file(const fs::path& path) {
  win32_floor::Handle h(
      CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING, kEntryItself, nullptr));
  if (!h) return PlainDelete::Absent;
  const bool plain = is_plain_file_at(h.get(), path);
  // Windows deletes by name the entry itself, a link included, and never a folder: an entry
  // swapped in after the look above is no worse off.
  const bool deleted = plain && DeleteFileW(path.c_str());
  const DWORD error = GetLastError();
  h.reset();
  if (!plain) return PlainDelete::NotPlain;
  if (deleted) return PlainDelete::Deleted;
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? PlainDelete::Absent : PlainDelete::InUse;
}

namespace {

std::optional<fs::path> first_link_walking_up(fs::path at) {
  for (;;) {
    const DWORD a = GetFileAttributesW(at.c_str());
    if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_REPARSE_POINT)) return at;
    if (!at.has_relative_path()) return std::nullopt;
    fs::path parent = at.parent_path();
    if (parent.empty() || parent == at) return std::nullopt;
    at = std::move(parent);
  }
}

}  // namespace

std::optional<fs::path> link_on_path(const fs::path& path) {
  // The text as written first: "C:\a\link\..\b" names a link although the system resolves it away.
  if (auto link = first_link_walking_up(path)) return link;
  const fs::path full(full_path(path));
  if (full == path) return std::nullopt;
  return first_link_walking_up(full);
}

}  // namespace nuvra_core::files
