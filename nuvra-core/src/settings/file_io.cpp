#include "settings/file_io.hpp"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "files/file_io.hpp"
#include "files/new_file.hpp"
#include "files/no_follow.hpp"
#include "log/log.hpp"
#include "settings/settings.hpp"
#include "unicode/utf.hpp"
#include "win32_floor/handle.hpp"
#include "win32_floor/system_message.hpp"
#include "win32_floor/write_all.hpp"

namespace nuvra_core::settings_detail {

IoError system_io_error(std::uint32_t code);

namespace {

namespace fs = std::filesystem;

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

IoError os_error(DWORD code) { return system_io_error(code); }

std::span<const std::uint8_t> as_bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

IoError os_error(const std::error_code& error) { return os_error(static_cast<DWORD>(error.value())); }

// The replace was refused: when the target is a plain file that an app holds open (and lets
// others write), its content is rewritten in place. None when it cannot be.
std::optional<std::optional<IoError>> rewrite_in_place(const files::OpenFolder& folder, std::wstring_view name,
                                                       std::string_view bytes, DWORD refusal) {
  if (refusal != ERROR_ACCESS_DENIED && refusal != ERROR_SHARING_VIOLATION) return std::nullopt;
  win32_floor::Handle file;
  if (files::open_plain_file_for_writing(folder, name, file)) return std::nullopt;
  std::optional<IoError> result;
  if (const auto error = win32_floor::write_all(file.get(), as_bytes(bytes))) {
    result = os_error(error);
  } else if (!SetEndOfFile(file.get()) || !FlushFileBuffers(file.get())) {
    result = os_error(GetLastError());
  }
  file.reset();
  log::write(log::kSettingsTarget, log::Level::Debug,
             unicode::to_utf8((folder.path() / std::wstring(name)).wstring()) + ": replace refused (" +
                 win32_floor::error_text(refusal) + "), rewritten in place" + (result ? " and failed: " + result->text : ""));
  return result;
}

// Temporary files of saves that were cut short. One that a save running now holds is in use and
// stays; links and folders with such names are not ours and stay too. Names are listed by path but
// deleted from the folder's handle, so only this folder's files can go.
void remove_save_leftovers(const files::OpenFolder& folder) {
  WIN32_FIND_DATAW entry;
  const HANDLE find =
      FindFirstFileExW((folder.path() / L"*").c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
  if (find == INVALID_HANDLE_VALUE) return;
  std::vector<std::wstring> found;
  do {
    if (is_save_leftover_name(entry.cFileName)) found.emplace_back(entry.cFileName);
  } while (FindNextFileW(find, &entry));
  FindClose(find);
  for (const auto& name : found) files::delete_plain_file_in(folder, name);
}

}  // namespace

IoError system_io_error(std::uint32_t code) {
  return IoError{IoErrorKind::System, std::error_code(static_cast<int>(code), std::system_category()),
                 win32_floor::error_text(code)};
}

std::variant<std::string, Unreadable, TooLarge> read_file(const fs::path& file) {
  const win32_floor::Handle handle(CreateFileW(file.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                               FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!handle) return Unreadable{};
  LARGE_INTEGER size{};
  if (GetFileType(handle.get()) != FILE_TYPE_DISK || !GetFileSizeEx(handle.get(), &size)) return Unreadable{};
  if (static_cast<std::uint64_t>(size.QuadPart) > kMaxSettingsFileBytes) {
    return TooLarge{static_cast<std::uint64_t>(size.QuadPart)};
  }
  // Read to the end rather than to the size seen at the start, the apps may be writing; but never
  // past the limit.
  std::string content;
  content.reserve(static_cast<std::size_t>(size.QuadPart));
  std::string chunk(64 * 1024, '\0');
  for (;;) {
    DWORD read = 0;
    if (!ReadFile(handle.get(), chunk.data(), static_cast<DWORD>(chunk.size()), &read, nullptr)) return Unreadable{};
    if (read == 0) break;
    content.append(chunk.data(), read);
    if (content.size() > kMaxSettingsFileBytes) return TooLarge{content.size()};
  }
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
  if (error == ERROR_ALREADY_EXISTS && files::is_folder(folder)) return std::nullopt;
  return os_error(error);
}

std::optional<IoError> write_file_replacing(const files::OpenFolder& folder, std::wstring_view name,
                                           std::string_view bytes) {
  // A read-only file is refused as a plain write to it would be; not every system's rename
  // refuses to replace it.
  std::uint32_t attributes = 0;
  if (!files::entry_attributes(folder, name, attributes) && (attributes & FILE_ATTRIBUTE_READONLY) &&
      !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return os_error(ERROR_ACCESS_DENIED);
  }
  remove_save_leftovers(folder);

  // Looked at again right before the new file is made and before it is renamed: a folder swapped
  // meanwhile gets nothing, and leaves nothing behind.
  const auto swapped = [&] { return !folder.still_at_its_path(); };
  if (swapped()) return os_error(files::kStoppedOnLink);
  files::NewFile file;
  if (const auto error = files::create_new_file(folder, name, file, files::NewFileAt::Beside)) return os_error(error);
  if (const auto error = file.write(as_bytes(bytes))) {
    return os_error(error);  // the temporary file goes with `file`
  }
  if (swapped()) return os_error(files::kStoppedOnLink);
  const auto error = file.finish();
  if (!error) return std::nullopt;
  if (auto rewritten = rewrite_in_place(folder, name, bytes, static_cast<DWORD>(error.value()))) return *rewritten;
  return os_error(error);
}

std::optional<IoError> write_file_replacing(const fs::path& target, std::string_view bytes) {
  files::OpenFolder folder;
  if (const auto error = files::open_folder(target.parent_path(), folder)) return os_error(error);
  return write_file_replacing(folder, target.filename().native(), bytes);
}

}  // namespace nuvra_core::settings_detail
