#include "files/new_file.hpp"

#include <windows.h>
#include <winternl.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "files/file_io.hpp"
#include "files/no_follow.hpp"
#include "win32_floor/file_identity.hpp"
#include "win32_floor/write_all.hpp"

namespace nuvra_core::files {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kPiece = 1u << 20;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr ULONG kNoFollow = FILE_OPEN_REPARSE_POINT | FILE_SYNCHRONOUS_IO_NONALERT;

std::error_code win_error(DWORD code) { return {static_cast<int>(code), std::system_category()}; }

// The "\\?\" form that GetFinalPathNameByHandle gives, as the plain form a path is written in.
std::wstring plain_form(std::wstring path) {
  if (path.starts_with(L"\\\\?\\UNC\\")) return L"\\\\" + path.substr(8);
  if (path.starts_with(L"\\\\?\\")) path = path.substr(4);
  while (path.size() > 3 && path.back() == L'\\') path.pop_back();
  return path;
}

// The system's own form of a path, which a rename through a handle takes.
std::wstring nt_path(const fs::path& path) {
  const std::wstring full = full_path(path);
  if (full.starts_with(L"\\\\?\\")) return L"\\??\\" + full.substr(4);
  if (full.starts_with(L"\\\\")) return L"\\??\\UNC\\" + full.substr(2);
  return L"\\??\\" + full;
}

// The system's own calls, looked up rather than imported: the program imports only DLLs that the
// system loads from its own folder by name.
struct NtCalls {
  using CreateFile = NTSTATUS(NTAPI*)(PHANDLE, ACCESS_MASK, POBJECT_ATTRIBUTES, PIO_STATUS_BLOCK, PLARGE_INTEGER,
                                      ULONG, ULONG, ULONG, ULONG, PVOID, ULONG);
  using SetInformationFile = NTSTATUS(NTAPI*)(HANDLE, PIO_STATUS_BLOCK, PVOID, ULONG, FILE_INFORMATION_CLASS);
  using StatusToError = ULONG(NTAPI*)(NTSTATUS);
  CreateFile create_file = nullptr;
  SetInformationFile set_information_file = nullptr;
  StatusToError status_to_error = nullptr;
};

template <typename F>
F nt_call(const char* name) {
  return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), name)));
}

const NtCalls& nt() {
  static const NtCalls calls{nt_call<NtCalls::CreateFile>("NtCreateFile"),
                             nt_call<NtCalls::SetInformationFile>("NtSetInformationFile"),
                             nt_call<NtCalls::StatusToError>("RtlNtStatusToDosError")};
  return calls;
}

DWORD error_of(NTSTATUS status) { return nt().status_to_error ? nt().status_to_error(status) : ERROR_GEN_FAILURE; }

// `name` in the folder of `root`, opened or made by the system's own call, which alone finds a name
// from a folder handle. Empty on failure, with the system's error in `error`.
win32_floor::Handle open_relative(HANDLE root, std::wstring_view name, ACCESS_MASK access, ULONG share, ULONG disposition,
                     ULONG options, DWORD& error) {
  UNICODE_STRING text{};
  text.Buffer = const_cast<wchar_t*>(name.data());
  text.Length = static_cast<USHORT>(name.size() * sizeof(wchar_t));
  text.MaximumLength = text.Length;
  OBJECT_ATTRIBUTES attributes{};
  InitializeObjectAttributes(&attributes, &text, OBJ_CASE_INSENSITIVE, root, nullptr);
  IO_STATUS_BLOCK io{};
  HANDLE h = nullptr;
  if (!nt().create_file) {
    error = ERROR_CALL_NOT_IMPLEMENTED;
    return {};
  }
  const NTSTATUS status = nt().create_file(&h, access | SYNCHRONIZE, &attributes, &io, nullptr, FILE_ATTRIBUTE_NORMAL,
                                       share, disposition, options | kNoFollow, nullptr, 0);
  if (status < 0) {
    error = error_of(status);
    return {};
  }
  return win32_floor::Handle(h);
}

bool taken(DWORD error) { return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS; }

std::uint64_t fresh_number(unsigned attempt) {
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  return static_cast<std::uint64_t>(now.QuadPart) + attempt;
}

bool is_plain(DWORD attributes) {
  return !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE));
}

// The handle, opened as `name` in the folder, is a plain file and that very entry: where the system
// shows a link to a file as the file itself (Wine), the handle's own path still names another place.
bool is_plain_entry(HANDLE file, const OpenFolder& folder, std::wstring_view name) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(file, &info) || !is_plain(info.dwFileAttributes) ||
      GetFileType(file) != FILE_TYPE_DISK) {
    return false;
  }
  const std::wstring there = final_path(file);
  const std::wstring folder_path = final_path(folder.handle());
  if (there.empty() || folder_path.empty()) return true;
  std::wstring expected = folder_path;
  if (!expected.ends_with(L'\\')) expected += L'\\';
  expected += name;
  return same_text_ignoring_case(there, expected);
}

// FILE_RENAME_INFORMATION, which not every SDK's headers carry.
struct RenameInformation {
  BOOLEAN ReplaceIfExists;
  HANDLE RootDirectory;
  ULONG FileNameLength;
  WCHAR FileName[1];
};
constexpr int kFileRenameInformation = 10;

// Straight to the system: a rename relative to a folder handle is refused on the way by some
// systems' SetFileInformationByHandle (Wine's).
bool rename_through(HANDLE file, HANDLE root, const std::wstring& name) {
  std::vector<std::uint8_t> buffer(sizeof(RenameInformation) + (name.size() + 1) * sizeof(wchar_t));
  auto* info = reinterpret_cast<RenameInformation*>(buffer.data());
  info->ReplaceIfExists = TRUE;
  info->RootDirectory = root;
  info->FileNameLength = static_cast<ULONG>(name.size() * sizeof(wchar_t));
  std::memcpy(info->FileName, name.c_str(), (name.size() + 1) * sizeof(wchar_t));
  if (!nt().set_information_file) {
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return false;
  }
  IO_STATUS_BLOCK io{};
  const NTSTATUS status = nt().set_information_file(file, &io, info, static_cast<ULONG>(buffer.size()),
                                               static_cast<FILE_INFORMATION_CLASS>(kFileRenameInformation));
  if (status >= 0) return true;
  SetLastError(error_of(status));
  return false;
}

void delete_through(HANDLE file) {
  FILE_DISPOSITION_INFO remove{TRUE};
  SetFileInformationByHandle(file, FileDispositionInfo, &remove, sizeof remove);
}

}  // namespace

// ---- OpenFolder

bool OpenFolder::still_at_its_path() const {
  if (!handle_ || link_on_path(path_)) return false;
  const win32_floor::Handle now(CreateFileW(full_path(path_).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                                            nullptr));
  if (!now) return false;
  const auto there = win32_floor::file_facts(now.get());
  const auto held = win32_floor::file_id(handle_.get());
  return there && held && !(there->attributes & FILE_ATTRIBUTE_REPARSE_POINT) && there->id == *held;
}

std::error_code open_folder(const fs::path& path, OpenFolder& folder) {
  folder = OpenFolder();
  const std::wstring full = full_path(path);
  if (link_on_path(path)) return win_error(kStoppedOnLink);
  HANDLE h = CreateFileW(full.c_str(), FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                         kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    // A missing folder is a missing part of the path of what would be written in it.
    const DWORD error = GetLastError();
    return win_error(error == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : error);
  }
  folder.handle_.reset(h);
  folder.path_ = path;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(h, &info)) {
    const auto error = last_error();
    folder = OpenFolder();
    return error;
  }
  std::error_code refused;
  if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    refused = win_error(kStoppedOnLink);
  } else if (!(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    refused = win_error(ERROR_DIRECTORY);
  } else if (const std::wstring there = final_path(h); !there.empty() && !same_text_ignoring_case(plain_form(there), plain_form(full))) {
    // Opened somewhere else than its path says: a folder above was a link when it was opened.
    refused = win_error(kStoppedOnLink);
  }
  if (refused) folder = OpenFolder();
  return refused;
}

// ---- NewFile

NewFile::~NewFile() { abandon(); }

NewFile::NewFile(NewFile&& other) noexcept
    : handle_(std::move(other.handle_)),
      root_(std::move(other.root_)),
      rename_to_(std::move(other.rename_to_)),
      flush_(other.flush_) {}

NewFile& NewFile::operator=(NewFile&& other) noexcept {
  if (this != &other) {
    abandon();
    handle_ = std::move(other.handle_);
    root_ = std::move(other.root_);
    rename_to_ = std::move(other.rename_to_);
    flush_ = other.flush_;
  }
  return *this;
}

void NewFile::abandon() {
  if (handle_) {
    // Deleted through its own handle: only the file made here can be hit.
    delete_through(handle_.get());
    handle_.reset();
  }
  root_.reset();
}

std::error_code NewFile::write(std::span<const std::uint8_t> bytes) {
  if (!handle_) return win_error(ERROR_INVALID_HANDLE);
  return win32_floor::write_all(handle_.get(), bytes);
}

std::error_code NewFile::write_at(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
  if (!handle_) return win_error(ERROR_INVALID_HANDLE);
  while (!bytes.empty()) {
    const DWORD piece = static_cast<DWORD>(std::min(bytes.size(), kPiece));
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD written = 0;
    if (!WriteFile(handle_.get(), bytes.data(), piece, &written, &at)) return last_error();
    if (written == 0) return win_error(ERROR_WRITE_FAULT);
    bytes = bytes.subspan(written);
    offset += written;
  }
  return {};
}

std::error_code NewFile::finish() {
  if (!handle_) return win_error(ERROR_INVALID_HANDLE);
  if (!rename_to_.empty()) {
    // A file that replaces its name whole is on disk before the name moves, so that the name never
    // holds one cut short.
    if ((flush_ && !FlushFileBuffers(handle_.get())) || !rename_through(handle_.get(), root_.get(), rename_to_)) {
      const auto error = last_error();
      abandon();
      return error;
    }
  }
  root_.reset();
  // Closed here rather than by its owner: a close that fails is a write that may not have happened.
  if (!CloseHandle(handle_.release())) return last_error();
  return {};
}

std::error_code NewFile::finish_as(const fs::path& name) {
  if (!handle_ || root_) return win_error(ERROR_INVALID_HANDLE);
  // Written beside its own name: it takes that name first, replacing what held it (a link, an
  // earlier file), so that a failure below leaves nothing there.
  if (!rename_to_.empty() && !rename_through(handle_.get(), nullptr, rename_to_)) {
    const auto error = last_error();
    abandon();
    return error;
  }
  rename_to_ = nt_path(name);
  return finish();
}

std::error_code create_new_file(const fs::path& path, NewFile& file, NewFileAt at) {
  file = NewFile();
  file.flush_ = at == NewFileAt::Beside;
  const auto create = [](const std::wstring& name) {
    return CreateFileW(name.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  };
  DWORD first = ERROR_FILE_EXISTS;
  if (at == NewFileAt::NameWhenFree) {
    file.handle_.reset(create(path.native()));
    if (file.handle_) return {};
    first = GetLastError();
    if (!taken(first)) return win_error(first);
  }
  // Something holds the name (an earlier file, a link, a folder), or may: the bytes go beside it.
  for (unsigned attempt = 0; attempt < 16; ++attempt) {
    file.handle_.reset(create(sibling_name(path.native(), fresh_number(attempt))));
    if (file.handle_) {
      file.rename_to_ = nt_path(path);
      return {};
    }
    const DWORD error = GetLastError();
    if (!taken(error)) return win_error(error);
  }
  return win_error(first);
}

std::error_code create_new_file(const OpenFolder& folder, std::wstring_view name, NewFile& file, NewFileAt at) {
  file = NewFile();
  if (!folder.is_open()) return win_error(ERROR_INVALID_HANDLE);
  if (!DuplicateHandle(GetCurrentProcess(), folder.handle(), GetCurrentProcess(), file.root_.out(), 0, FALSE,
                       DUPLICATE_SAME_ACCESS)) {
    return last_error();
  }
  const HANDLE root = file.root_.get();
  file.flush_ = at == NewFileAt::Beside;
  const auto create = [root](std::wstring_view entry, DWORD& error) {
    return open_relative(root, entry, GENERIC_WRITE | DELETE, FILE_SHARE_READ, FILE_CREATE, FILE_NON_DIRECTORY_FILE,
                         error);
  };
  DWORD first = ERROR_FILE_EXISTS;
  if (at == NewFileAt::NameWhenFree) {
    file.handle_ = create(name, first);
    if (file.handle_) {
      file.root_.reset();
      return {};
    }
    if (!taken(first)) {
      file = NewFile();
      return win_error(first);
    }
  }
  for (unsigned attempt = 0; attempt < 16; ++attempt) {
    DWORD error = 0;
    file.handle_ = create(sibling_name(name, fresh_number(attempt)), error);
    if (file.handle_) {
      file.rename_to_ = name;
      return {};
    }
    if (!taken(error)) {
      file = NewFile();
      return win_error(error);
    }
  }
  file = NewFile();
  return win_error(first);
}

std::wstring sibling_name(std::wstring_view name, std::uint64_t number) {
  return std::wstring(name) + L"." + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(number) + L".tmp";
}

bool is_sibling_name(std::wstring_view file_name, std::wstring_view name) {
  constexpr std::wstring_view kEnd = L".tmp";
  if (file_name.size() < name.size() + 1 + 3 + kEnd.size()) return false;
  if (!same_text_ignoring_case(file_name.substr(0, name.size()), name) || file_name[name.size()] != L'.') return false;
  if (!same_text_ignoring_case(file_name.substr(file_name.size() - kEnd.size()), kEnd)) return false;
  const std::wstring_view middle = file_name.substr(name.size() + 1, file_name.size() - name.size() - 1 - kEnd.size());
  const auto dash = middle.find(L'-');
  const auto digits = [](std::wstring_view s) {
    return !s.empty() && s.find_first_not_of(L"0123456789") == std::wstring_view::npos;
  };
  return dash != std::wstring_view::npos && digits(middle.substr(0, dash)) && digits(middle.substr(dash + 1));
}

std::error_code entry_attributes(const OpenFolder& folder, std::wstring_view name, std::uint32_t& attributes) {
  DWORD error = 0;
  const auto h = open_relative(folder.handle(), name, FILE_READ_ATTRIBUTES, kShareAll, FILE_OPEN, 0, error);
  if (!h) return win_error(error);
  const auto facts = win32_floor::file_facts(h.get());
  if (!facts) return last_error();
  attributes = facts->attributes;
  return {};
}

std::error_code open_plain_file_for_writing(const OpenFolder& folder, std::wstring_view name,
                                            win32_floor::Handle& handle) {
  handle.reset();
  DWORD error = 0;
  auto h = open_relative(folder.handle(), name, GENERIC_WRITE | FILE_READ_ATTRIBUTES, kShareAll, FILE_OPEN,
                         FILE_NON_DIRECTORY_FILE, error);
  if (!h) return win_error(error);
  if (!is_plain_entry(h.get(), folder, name)) return win_error(kStoppedOnLink);
  handle = std::move(h);
  return {};
}

bool delete_plain_file_in(const OpenFolder& folder, std::wstring_view name) {
  DWORD error = 0;
  const auto h = open_relative(folder.handle(), name, DELETE | FILE_READ_ATTRIBUTES, kShareAll, FILE_OPEN,
                               FILE_NON_DIRECTORY_FILE, error);
  if (!h || !is_plain_entry(h.get(), folder, name)) return false;
  FILE_DISPOSITION_INFO remove{TRUE};
  return SetFileInformationByHandle(h.get(), FileDispositionInfo, &remove, sizeof remove);
}

}  // namespace nuvra_core::files
