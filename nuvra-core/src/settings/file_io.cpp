#include "settings/file_io.hpp"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "files/no_follow.hpp"
#include "log/log.hpp"
#include "settings/settings.hpp"
#include "unicode/utf.hpp"

namespace nuvra_core::settings_detail {

namespace {

namespace fs = std::filesystem;

constexpr DWORD kChunk = 1u << 20;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

std::string system_message(DWORD code) {
  wchar_t* buffer = nullptr;
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text(buffer ? buffer : L"", length);
  LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) text.pop_back();
  if (text.empty()) return "Windows error " + std::to_string(code);
  return unicode::to_utf8(text);
}

IoError os_error(DWORD code) {
  return IoError{IoErrorKind::System, std::error_code(static_cast<int>(code), std::system_category()),
                 system_message(code)};
}

bool is_folder(const fs::path& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The system's own form of a path, which a rename through a handle takes.
std::wstring nt_path(const fs::path& path) {
  const std::wstring full = files::full_path(path);
  if (full.starts_with(L"\\\\?\\")) return L"\\??\\" + full.substr(4);
  if (full.starts_with(L"\\\\")) return L"\\??\\UNC\\" + full.substr(2);
  return L"\\??\\" + full;
}

// A new file beside `target` that nobody else has, open for writing and renaming. Created new,
// so that nothing already at its name (a link included) is ever opened.
HANDLE create_temporary(const fs::path& target, DWORD& error) {
  const std::wstring stem = target.filename().wstring() + L"." + std::to_wstring(GetCurrentProcessId()) + L"-" +
                            std::to_wstring(GetTickCount64());
  for (int attempt = 0;; ++attempt) {
    const fs::path temp = target.parent_path() / (stem + L"-" + std::to_wstring(attempt) + L".tmp");
    HANDLE file = CreateFileW(temp.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file != INVALID_HANDLE_VALUE) return file;
    error = GetLastError();
    if ((error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) || attempt >= 100) return INVALID_HANDLE_VALUE;
  }
}

bool write_all(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), kChunk));
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

// The error of a write that failed; a write that took no bytes reports none of its own.
DWORD write_error() {
  const DWORD error = GetLastError();
  return error == ERROR_SUCCESS ? ERROR_WRITE_FAULT : error;
}

bool rename_onto(HANDLE file, const fs::path& target) {
  const std::wstring name = nt_path(target);
  std::vector<std::uint8_t> buffer(sizeof(FILE_RENAME_INFO) + (name.size() + 1) * sizeof(wchar_t));
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  info->ReplaceIfExists = TRUE;
  info->RootDirectory = nullptr;
  info->FileNameLength = static_cast<DWORD>(name.size() * sizeof(wchar_t));
  std::memcpy(info->FileName, name.c_str(), (name.size() + 1) * sizeof(wchar_t));
  return SetFileInformationByHandle(file, FileRenameInfo, info, static_cast<DWORD>(buffer.size()));
}

void delete_through(HANDLE file) {
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = TRUE;
  SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition);
}

// The replace was refused: when the target is a plain file that an app holds open (and lets
// others write), its content is rewritten in place. None when it cannot be.
std::optional<std::optional<IoError>> rewrite_in_place(const fs::path& target, std::string_view bytes,
                                                       DWORD refusal) {
  if (refusal != ERROR_ACCESS_DENIED && refusal != ERROR_SHARING_VIOLATION) return std::nullopt;
  HANDLE file = CreateFileW(target.c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                            FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  if (!files::is_plain_file_at(file, target)) {
    CloseHandle(file);
    return std::nullopt;
  }
  std::optional<IoError> result;
  if (!write_all(file, bytes) || !SetEndOfFile(file) || !FlushFileBuffers(file)) result = os_error(write_error());
  CloseHandle(file);
  log::write(log::kSettingsTarget, log::Level::Debug,
             unicode::to_utf8(target.wstring()) + ": replace refused (" + system_message(refusal) +
                 "), rewritten in place" + (result ? " and failed: " + result->text : ""));
  return result;
}

// Temporary files of saves that were cut short. One that a save running now holds is in use and
// stays; links and folders with such names are not ours and stay too.
void remove_save_leftovers(const fs::path& folder) {
  WIN32_FIND_DATAW entry;
  const HANDLE find =
      FindFirstFileExW((folder / L"*").c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
  if (find == INVALID_HANDLE_VALUE) return;
  std::vector<fs::path> found;
  do {
    if (is_save_leftover_name(entry.cFileName)) found.push_back(folder / entry.cFileName);
  } while (FindNextFileW(find, &entry));
  FindClose(find);
  for (const auto& file : found) files::delete_plain_file(file);
}

}  // namespace

std::variant<std::string, Unreadable, TooLarge> read_file(const fs::path& file) {
  HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
  if (handle == INVALID_HANDLE_VALUE) return Unreadable{};
  LARGE_INTEGER size{};
  if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileSizeEx(handle, &size)) {
    CloseHandle(handle);
    return Unreadable{};
  }
  if (static_cast<std::uint64_t>(size.QuadPart) > kMaxSettingsFileBytes) {
    CloseHandle(handle);
    return TooLarge{static_cast<std::uint64_t>(size.QuadPart)};
  }
  // Read to the end rather than to the size seen at the start, the apps may be writing; but never
  // past the limit.
  std::string content;
  content.reserve(static_cast<std::size_t>(size.QuadPart));
  std::string chunk(64 * 1024, '\0');
  for (;;) {
    DWORD read = 0;
    if (!ReadFile(handle, chunk.data(), static_cast<DWORD>(chunk.size()), &read, nullptr)) {
      CloseHandle(handle);
      return Unreadable{};
    }
    if (read == 0) break;
    content.append(chunk.data(), read);
    if (content.size() > kMaxSettingsFileBytes) {
      CloseHandle(handle);
      return TooLarge{content.size()};
    }
  }
  CloseHandle(handle);
  return content;
}

std::optional<IoError> create_folders(const fs::path& folder) {
  if (CreateDirectoryW(folder.c_str(), nullptr)) return std::nullopt;
  DWORD error = GetLastError();
  if (error == ERROR_PATH_NOT_FOUND) {
    const fs::path parent = folder.parent_path();
    if (parent.empty() || parent == folder) return os_error(error);
    if (auto failed = create_folders(parent)) return failed;
    if (CreateDirectoryW(folder.c_str(), nullptr)) return std::nullopt;
    error = GetLastError();
  }
  if (error == ERROR_ALREADY_EXISTS && is_folder(folder)) return std::nullopt;
  return os_error(error);
}

std::optional<IoError> write_file_replacing(const fs::path& target, std::string_view bytes) {
  // A read-only file is refused as a plain write to it would be; not every system's rename
  // refuses to replace it.
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) &&
      !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return os_error(ERROR_ACCESS_DENIED);
  }
  remove_save_leftovers(target.parent_path());

  DWORD error = 0;
  HANDLE file = create_temporary(target, error);
  if (file == INVALID_HANDLE_VALUE) return os_error(error);
  if (!write_all(file, bytes) || !FlushFileBuffers(file)) {
    error = write_error();
    delete_through(file);
    CloseHandle(file);
    return os_error(error);
  }
  if (rename_onto(file, target)) {
    CloseHandle(file);
    return std::nullopt;
  }
  error = GetLastError();
  delete_through(file);
  CloseHandle(file);
  if (auto rewritten = rewrite_in_place(target, bytes, error)) return *rewritten;
  return os_error(error);
}

}  // namespace nuvra_core::settings_detail
