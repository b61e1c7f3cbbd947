/*
 * Runs plain file-system work straight on Win32 so that each failure returns the system's own
 * error code: whole-file reads and writes, copies, deletes, existence and kind queries, link
 * detection and tree removal. `attributes` backs `path_exists`, `is_folder` and `is_file`; it asks
 * by name and opens the entry only for a link or an unexplained failure. `write_file` and
 * `copy_file_into` write into a `NewFile`; `write_file` finishes its own, while `copy_file_into`
 * leaves finishing to the caller. `remove_tree` hands the entry's attributes to `remove_entry`,
 * which walks folders depth first.
 */
#include "files/file_io.hpp"

#include <windows.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include "files/no_follow.hpp"
#include "files/win_path.hpp"
#include "win32_floor/handle.hpp"
#include "win32_floor/system_message.hpp"

namespace nuvra_core::files {

namespace fs = std::filesystem;

namespace {

using win32_floor::Handle;

// Opens made with this mode do not block other processes that read, write, rename or delete the
// same entry.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

std::optional<DWORD> attributes(const fs::path& path) {
  // Asked by name first, which needs no handle (far cheaper, more so under Wine); a link is opened,
  // since opening follows it to what it leads to, which asking by name would not.
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) return data.dwFileAttributes;
  } else if (const DWORD e = GetLastError(); e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND) {
    // Only a missing file or path ends the query here; any other failure by name, such as access
    // denied, falls through to opening the entry.
    return std::nullopt;
  }
  // Access 0 asks for metadata only, and FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open
  // a folder at all.
  Handle h(CreateFileW(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!h) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(h.get(), &info)) return std::nullopt;
  return info.dwFileAttributes;
}

void remove_entry(const fs::path& path, DWORD attributes) {
  const bool folder = attributes & FILE_ATTRIBUTE_DIRECTORY;
  // Only a real folder is listed, so a junction's contents are never walked into or deleted.
  if (folder && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    WIN32_FIND_DATAW entry;
    const HANDLE find = FindFirstFileExW(win_path::join(path, fs::path(L"*")).c_str(), FindExInfoBasic, &entry,
                                         FindExSearchNameMatch, nullptr, 0);
    if (find != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring_view name = entry.cFileName;
        if (name == L"." || name == L"..") continue;
        // The attributes come from the find data, so no entry is queried twice.
        remove_entry(win_path::join(path, fs::path(std::wstring(name))), entry.dwFileAttributes);
      } while (FindNextFileW(find, &entry));
      FindClose(find);
    }
  }
  // A link to a folder is removed as a folder, which takes the link and leaves its target.
  if (folder) {
    RemoveDirectoryW(path.c_str());
  } else {
    DeleteFileW(path.c_str());
  }
}

}  // namespace

std::error_code last_error() { return {static_cast<int>(GetLastError()), std::system_category()}; }

namespace {

// 1 MiB, the size of one piece read by `copy_file_into`.
constexpr std::size_t kPiece = 1u << 20;

}  // namespace

EntryByName entry_by_name(const fs::path& path) {
  EntryByName entry;
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return entry;
  const bool link = data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT;
  entry.kind = link ? EntryByName::Link : EntryByName::Plain;
  entry.folder = !link && (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  // The two 32-bit halves joined: high 1 and low 5 give 4294967301 bytes.
  entry.size = (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
  entry.created = (std::uint64_t{data.ftCreationTime.dwHighDateTime} << 32) | data.ftCreationTime.dwLowDateTime;
  return entry;
}

std::error_code write_file(const fs::path& path, std::span<const std::uint8_t> bytes) {
  NewFile file;
  // If a later step fails, `file` goes out of scope unfinished and its destructor deletes the
  // partial file.
  if (const auto error = create_new_file(path, file)) return error;
  if (const auto error = file.write(bytes)) return error;
  return file.finish();
}

std::error_code copy_file_into(const fs::path& from, NewFile& to) {
  Handle h(CreateFileW(from.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN,
                       nullptr));
  if (!h) return last_error();
  const std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[kPiece]);
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(h.get(), buffer.get(), static_cast<DWORD>(kPiece), &got, nullptr)) return last_error();
    // A successful read of zero bytes is the end of the file; `to` is left open for the caller to
    // finish.
    if (got == 0) return {};
    if (const auto error = to.write({buffer.get(), got})) return error;
  }
}

std::error_code read_file(const fs::path& path, std::vector<std::uint8_t>& bytes) {
  bytes.clear();
  Handle h(CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                       nullptr));
  if (!h) return last_error();
  LARGE_INTEGER size{};
  // The reserve is only a hint: if the size cannot be read, or the file grows meanwhile, the loop
  // still reads until end of file.
  if (GetFileSizeEx(h.get(), &size)) bytes.reserve(static_cast<std::size_t>(size.QuadPart));
  std::uint8_t buffer[64 * 1024];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(h.get(), buffer, sizeof buffer, &got, nullptr)) return last_error();
    if (got == 0) return {};
    bytes.insert(bytes.end(), buffer, buffer + got);
  }
}

std::error_code delete_file(const fs::path& path) {
  return DeleteFileW(path.c_str()) ? std::error_code{} : last_error();
}

bool path_exists(const fs::path& path) { return attributes(path).has_value(); }

bool is_folder(const fs::path& path) {
  const auto a = attributes(path);
  return a && (*a & FILE_ATTRIBUTE_DIRECTORY);
}

bool is_file(const fs::path& path) {
  const auto a = attributes(path);
  return a && !(*a & FILE_ATTRIBUTE_DIRECTORY);
}

bool entry_is_link(const fs::path& path) {
  // FILE_FLAG_OPEN_REPARSE_POINT opens the link itself rather than its target, so a reparse
  // point's own attributes show.
  Handle entry(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                           FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!entry) return false;
  FILE_ATTRIBUTE_TAG_INFO tag{};
  if (GetFileInformationByHandleEx(entry.get(), FileAttributeTagInfo, &tag, sizeof tag) &&
      (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    return true;
  }
  // Where the handle went through a link, its file's own path names another folder or file.
  const auto parent = win_path::parent(path);
  if (!parent) return false;
  Handle folder(CreateFileW(parent->c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!folder) return false;
  const std::wstring file_path = final_path(entry.get());
  const std::wstring folder_path = final_path(folder.get());
  if (file_path.empty() || folder_path.empty()) return false;
  // For example, "C:\dir\a.txt" whose handle resolves to "\\?\C:\data\a.txt" gives folder
  // "\\?\C:\data", which differs from the parent's "\\?\C:\dir", so the entry counts as a link.
  const std::size_t cut = file_path.find_last_of(L'\\');
  if (cut == std::wstring::npos) return false;
  std::wstring_view folder_of_file = std::wstring_view(file_path).substr(0, cut);
  std::wstring_view want_folder = folder_path;
  while (!want_folder.empty() && want_folder.back() == L'\\') want_folder.remove_suffix(1);
  return !same_text_ignoring_case(folder_of_file, want_folder) ||
         !same_text_ignoring_case(std::wstring_view(file_path).substr(cut + 1), path.filename().native());
}

bool is_link(const fs::path& path) {
  // Asked by name, so a link is reported as itself and is not followed.
  const DWORD a = GetFileAttributesW(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_REPARSE_POINT);
}

void remove_tree(const fs::path& path) {
  const DWORD a = GetFileAttributesW(path.c_str());
  // A path that cannot be queried, missing or not, is left alone.
  if (a != INVALID_FILE_ATTRIBUTES) remove_entry(path, a);
}

std::string io_error_string(const std::error_code& error) {
  // Errors from other categories keep their own message; only system codes are worded by the
  // system.
  if (error.category() != std::system_category()) return error.message();
  return win32_floor::error_text(static_cast<std::uint32_t>(error.value()));
}

}  // namespace nuvra_core::files
