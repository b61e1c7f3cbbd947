#include "settings/file_io.hpp"

#include <windows.h>

#include <algorithm>
#include <cstdint>

#include "unicode/utf.hpp"

namespace nuvra_core::settings_detail {

namespace {

constexpr DWORD kChunk = 1u << 20;

std::string system_message(DWORD code) {
  wchar_t* buffer = nullptr;
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text(buffer ? buffer : L"", length);
  LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) text.pop_back();
  if (text.empty()) return "Windows error " + std::to_string(code);
  return to_utf8(text);
}

IoError os_error(DWORD code) {
  return IoError{IoErrorKind::System, std::error_code(static_cast<int>(code), std::system_category()),
                 system_message(code)};
}

bool is_folder(const std::filesystem::path& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A new file beside `target` that nobody else has, open for writing.
HANDLE create_temporary(const std::filesystem::path& target, std::filesystem::path& temp, DWORD& error) {
  const std::wstring stem = target.filename().wstring() + L"." + std::to_wstring(GetCurrentProcessId()) + L"-" +
                            std::to_wstring(GetTickCount64());
  for (int attempt = 0;; ++attempt) {
    temp = target.parent_path() / (stem + L"-" + std::to_wstring(attempt) + L".tmp");
    HANDLE file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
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

}  // namespace

std::optional<std::string> read_file(const std::filesystem::path& file) {
  HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  std::string content;
  LARGE_INTEGER size{};
  if (GetFileSizeEx(handle, &size) && size.QuadPart > 0) content.reserve(static_cast<std::size_t>(size.QuadPart));
  // Read to the end rather than to the size seen at the start: the apps may be writing.
  std::string chunk(kChunk, '\0');
  bool ok = true;
  for (;;) {
    DWORD read = 0;
    if (!ReadFile(handle, chunk.data(), kChunk, &read, nullptr)) {
      ok = false;
      break;
    }
    if (read == 0) break;
    content.append(chunk.data(), read);
  }
  CloseHandle(handle);
  if (!ok) return std::nullopt;
  return content;
}

std::optional<IoError> create_folders(const std::filesystem::path& folder) {
  if (CreateDirectoryW(folder.c_str(), nullptr)) return std::nullopt;
  DWORD error = GetLastError();
  if (error == ERROR_PATH_NOT_FOUND) {
    const std::filesystem::path parent = folder.parent_path();
    if (parent.empty() || parent == folder) return os_error(error);
    if (auto failed = create_folders(parent)) return failed;
    if (CreateDirectoryW(folder.c_str(), nullptr)) return std::nullopt;
    error = GetLastError();
  }
  if (error == ERROR_ALREADY_EXISTS && is_folder(folder)) return std::nullopt;
  return os_error(error);
}

std::optional<IoError> write_file_replacing(const std::filesystem::path& target, std::string_view bytes) {
  // A read-only file is refused as a plain write to it would be; not every system's rename
  // refuses to replace it.
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) &&
      !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return os_error(ERROR_ACCESS_DENIED);
  }

  std::filesystem::path temp;
  DWORD error = 0;
  HANDLE file = create_temporary(target, temp, error);
  if (file == INVALID_HANDLE_VALUE) return os_error(error);

  const bool written = write_all(file, bytes) && FlushFileBuffers(file);
  if (!written) {
    error = GetLastError();
    if (error == ERROR_SUCCESS) error = ERROR_WRITE_FAULT;  // a write that took no bytes
  }
  CloseHandle(file);
  if (written && MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return std::nullopt;
  }
  if (written) error = GetLastError();
  DeleteFileW(temp.c_str());
  return os_error(error);
}

}  // namespace nuvra_core::settings_detail
