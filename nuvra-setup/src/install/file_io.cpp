/*
 * Wraps Win32 file calls so that failures come back as system-category error codes from
 * GetLastError. A private RAII Handle closes each opened handle on every return path. Two ways of
 * reading attributes coexist: attributes() opens the entry and so follows links, backing
 * path_exists, is_folder and is_file, while is_link and remove_tree use GetFileAttributesW, which
 * reports the link itself. remove_tree relies on that to delete links without entering them.
 */
#include "install/file_io.hpp"

#include <windows.h>

#include <algorithm>
#include <optional>

#include "install/win_path.hpp"
#include "unicode/utf.hpp"

namespace nuvra_setup {

namespace fs = std::filesystem;

namespace {

// Owns one handle; copying is deleted so the handle is closed exactly once.
class Handle {
 public:
  explicit Handle(HANDLE h) : h_(h) {}
  ~Handle() {
    if (valid()) CloseHandle(h_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  // CreateFileW reports failure as INVALID_HANDLE_VALUE while other calls use null, so both count
  // as no handle.
  bool valid() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
  HANDLE get() const { return h_; }

 private:
  HANDLE h_;
};

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

std::optional<DWORD> attributes(const fs::path& path) {
  // Opening the entry itself follows links, which GetFileAttributesW would not.
  Handle h(CreateFileW(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!h.valid()) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(h.get(), &info)) return std::nullopt;
  return info.dwFileAttributes;
}

void remove_entry(const fs::path& path, DWORD attributes) {
  const bool folder = attributes & FILE_ATTRIBUTE_DIRECTORY;
  // A folder that is a reparse point is not descended into, so nothing behind a junction is
  // deleted.
  if (folder && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    WIN32_FIND_DATAW entry;
    const HANDLE find = FindFirstFileExW(win_path::join(path, fs::path(L"*")).c_str(), FindExInfoBasic, &entry,
                                         FindExSearchNameMatch, nullptr, 0);
    if (find != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring_view name = entry.cFileName;
        // Skipping these keeps the recursion from walking up into the parent or looping on the
        // folder itself.
        if (name == L"." || name == L"..") continue;
        // The attributes come from the find data, which describes the entry itself rather than a
        // link's target.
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

std::error_code write_file(const fs::path& path, std::span<const std::uint8_t> bytes) {
  Handle h(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h.valid()) return last_error();
  while (!bytes.empty()) {
    // WriteFile takes a DWORD count, so large spans go in pieces of at most 1 GiB; e.g. 3 GiB is
    // written as three chunks.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    if (!WriteFile(h.get(), bytes.data(), chunk, &written, nullptr)) return last_error();
    // Advances by what was actually written, so a partial write continues with the remainder.
    bytes = bytes.subspan(written);
  }
  return {};
}

std::error_code read_file(const fs::path& path, std::vector<std::uint8_t>& bytes) {
  bytes.clear();
  Handle h(CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                       nullptr));
  if (!h.valid()) return last_error();
  LARGE_INTEGER size{};
  // The size only sizes the reservation; reading stops only when ReadFile returns 0 bytes, so a
  // failed size query still reads the file.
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

std::error_code move_replacing(const fs::path& from, const fs::path& to) {
  return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) ? std::error_code{} : last_error();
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

bool is_link(const fs::path& path) {
  const DWORD a = GetFileAttributesW(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_REPARSE_POINT);
}

void remove_tree(const fs::path& path) {
  const DWORD a = GetFileAttributesW(path.c_str());
  if (a != INVALID_FILE_ATTRIBUTES) remove_entry(path, a);
}

std::string io_error_string(const std::error_code& error) {
  // Errors of other categories, such as the install folder refusals, keep their own message.
  if (error.category() != std::system_category()) return error.message();
  wchar_t* buffer = nullptr;
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      static_cast<DWORD>(error.value()), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text(buffer ? buffer : L"", n);
  if (buffer) LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) text.pop_back();
  // A code the system has no text for still gives a message, e.g. "Windows error 12345".
  if (text.empty()) return "Windows error " + std::to_string(static_cast<DWORD>(error.value()));
  return nuvra_core::to_utf8(text);
}

}  // namespace nuvra_setup
