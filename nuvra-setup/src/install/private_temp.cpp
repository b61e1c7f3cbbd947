/*
 * Creates a file alone in a newly made folder under a parent folder, fills it through a callback,
 * and keeps it locked until the owning PrivateTempFile lets go. PrivateTempAccess::make runs the
 * steps in order. It draws a random folder name, then creates and opens the folder in one
 * NtCreateFile call, with the restricted descriptor when asked. It then creates the file with
 * CREATE_NEW, fills it, closes it, reopens it read-only and checks its identity. Once the folder
 * exists, any failure returns early and the PrivateTempFile being built is destroyed, which
 * deletes whatever paths it has recorded.
 */
#include "install/private_temp.hpp"

#include <windows.h>

#include <ntsecapi.h>
#include <sddl.h>
#include <winternl.h>

#include <functional>
#include <utility>
#include <vector>

#include "files/file_io.hpp"
#include "install/temp_parent.hpp"
#include "win32_floor/file_identity.hpp"
#include "win32_floor/handle.hpp"
#include "win32_floor/local_memory.hpp"
#include "win32_floor/write_all.hpp"

namespace nuvra_setup {

using namespace nuvra_core::files;

namespace {

using Fill = std::function<DWORD(HANDLE)>;

// How many names are tried in turn; a new name is drawn only when the last one already existed, so
// four collisions in a row end in ERROR_ALREADY_EXISTS.
constexpr int kNameTries = 4;

// The identity of a handle to a plain folder (want_directory) or file; none for a link or the other kind.
std::optional<win32_floor::FileId> file_id(HANDLE h, bool want_directory) {
  // No facts, a reparse point of either kind, or a directory bit that differs from want_directory
  // each give none, which make turns into ERROR_ACCESS_DENIED.
  const auto facts = win32_floor::file_facts(h);
  if (!facts || (facts->attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return std::nullopt;
  if (((facts->attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) != want_directory) return std::nullopt;
  return facts->id;
}

// Adapts win32_floor::write_all to the Fill convention: its reported value is passed on as a
// DWORD, and zero (ERROR_SUCCESS) is what make treats as success.
DWORD write_all(HANDLE h, std::span<const std::uint8_t> bytes) {
  return static_cast<DWORD>(win32_floor::write_all(h, bytes).value());
}

// Streams source into out through a 1 MiB buffer until ReadFile reports zero bytes at end of file.
// The first read or write error is returned at once, and make then discards the partial copy.
DWORD copy_from(HANDLE out, const std::filesystem::path& source) {
  const win32_floor::Handle in(CreateFileW(source.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                           FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!in) return GetLastError();
  std::vector<std::uint8_t> buffer(1u << 20);
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(in.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr)) return GetLastError();
    if (got == 0) return ERROR_SUCCESS;
    if (const DWORD error = write_all(out, std::span(buffer.data(), got))) return error;
  }
}

// The path in the form the kernel takes: \??\C:\..., \??\UNC\server\share\...
std::optional<std::wstring> nt_path(const std::filesystem::path& path) {
  // With no buffer, GetFullPathNameW returns the size needed including the terminator; the filled
  // call returns the length without it. A second result not below need means the path grew between
  // the calls, so none is returned.
  const DWORD need = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (need == 0) return std::nullopt;
  std::wstring full(need, L'\0');
  const DWORD len = GetFullPathNameW(path.c_str(), need, full.data(), nullptr);
  if (len == 0 || len >= need) return std::nullopt;
  full.resize(len);
  if (full.starts_with(L"\\\\?\\") || full.starts_with(L"\\\\.\\")) return L"\\??\\" + full.substr(4);
  if (full.starts_with(L"\\\\")) return L"\\??\\UNC\\" + full.substr(2);
  return L"\\??\\" + full;
}

}  // namespace

// NtCreateFile with FILE_CREATE makes creating and opening one step, and any existing entry fails
// the call. FILE_OPEN_REPARSE_POINT keeps a link at that name from being followed. handle is
// written only on success.
DWORD create_new_folder(const std::filesystem::path& folder, void* security_descriptor, void*& handle) {
  using CreateFn = NTSTATUS(NTAPI*)(PHANDLE, ACCESS_MASK, POBJECT_ATTRIBUTES, PIO_STATUS_BLOCK, PLARGE_INTEGER, ULONG,
                                    ULONG, ULONG, ULONG, PVOID, ULONG);
  using ToErrorFn = ULONG(NTAPI*)(NTSTATUS);
  // ntdll is in every process already: looked up, not imported.
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  if (!ntdll) return ERROR_PROC_NOT_FOUND;
  const auto create = reinterpret_cast<CreateFn>(reinterpret_cast<void*>(GetProcAddress(ntdll, "NtCreateFile")));
  const auto to_error =
      reinterpret_cast<ToErrorFn>(reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlNtStatusToDosError")));
  if (!create || !to_error) return ERROR_PROC_NOT_FOUND;

  const auto name = nt_path(folder);
  if (!name) return GetLastError() != ERROR_SUCCESS ? GetLastError() : ERROR_INVALID_NAME;
  // UNICODE_STRING lengths are byte counts in a USHORT, so a name over 32767 wide characters
  // cannot be expressed and is refused before the casts.
  if (name->size() * sizeof(wchar_t) > 0xFFFE) return ERROR_FILENAME_EXCED_RANGE;
  UNICODE_STRING text{static_cast<USHORT>(name->size() * sizeof(wchar_t)),
                      static_cast<USHORT>(name->size() * sizeof(wchar_t)), const_cast<wchar_t*>(name->c_str())};
  OBJECT_ATTRIBUTES attributes{};
  attributes.Length = sizeof attributes;
  attributes.ObjectName = &text;
  attributes.Attributes = OBJ_CASE_INSENSITIVE;
  attributes.SecurityDescriptor = security_descriptor;
  IO_STATUS_BLOCK io{};
  HANDLE h = nullptr;
  const NTSTATUS status =
      create(&h, FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE, &attributes, &io, nullptr,
             FILE_ATTRIBUTE_NORMAL, FILE_SHARE_READ | FILE_SHARE_WRITE, FILE_CREATE,
             FILE_DIRECTORY_FILE | FILE_SYNCHRONOUS_IO_NONALERT | FILE_OPEN_REPARSE_POINT, nullptr, 0);
  // Negative NTSTATUS values are errors and are mapped to Win32 codes. A name collision therefore
  // comes back as ERROR_ALREADY_EXISTS, the one code make retries on.
  if (status < 0) return to_error(status);
  handle = h;
  return ERROR_SUCCESS;
}

namespace {

PrivateTempResult failure(DWORD code) {
  return PrivateTempResult{std::nullopt, io_error_string({static_cast<int>(code), std::system_category()})};
}

}  // namespace

struct PrivateTempAccess {
  static PrivateTempResult make(const std::filesystem::path& parent, std::wstring_view name, const Fill& fill,
                                bool restricted);
};

// RtlGenRandom comes from advapi32. The bcrypt route loads the library on each call, asks for the
// system-preferred generator with no algorithm handle, counts a non-negative status as success,
// and frees the library after loading.
bool random_bytes(std::span<std::uint8_t> out, RandomSource source) {
  if (source == RandomSource::Advapi32) {
    return RtlGenRandom(out.data(), static_cast<ULONG>(out.size())) != FALSE;
  }
  // bcrypt.dll is no KnownDLL: load it from the system folder only, never from beside the program.
  HMODULE module = LoadLibraryExW(L"bcrypt.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (module == nullptr) return false;
  using GenRandom = LONG(WINAPI*)(void*, PUCHAR, ULONG, ULONG);
  constexpr ULONG kSystemPreferredRng = 0x00000002;  // BCRYPT_USE_SYSTEM_PREFERRED_RNG
  const auto gen = reinterpret_cast<GenRandom>(reinterpret_cast<void*>(GetProcAddress(module, "BCryptGenRandom")));
  const bool ok = gen != nullptr && gen(nullptr, out.data(), static_cast<ULONG>(out.size()), kSystemPreferredRng) >= 0;
  FreeLibrary(module);
  return ok;
}

namespace {

constexpr std::wstring_view kPrivateFolderStart = L"nuvra-";
constexpr std::size_t kRandomBytes = 16;

}  // namespace

// BCrypt is tried first and advapi32 only if it fails. Each of the 16 bytes becomes two digits,
// high nibble first, so the byte 0x3a gives 3a and the name is 38 characters long.
std::optional<std::wstring> random_folder_name() {
  std::uint8_t bytes[kRandomBytes];
  if (!random_bytes(bytes, RandomSource::BCrypt) && !random_bytes(bytes, RandomSource::Advapi32)) {
    return std::nullopt;
  }
  std::wstring name(kPrivateFolderStart);
  constexpr wchar_t kHex[] = L"0123456789abcdef";
  for (const std::uint8_t b : bytes) {
    name.push_back(kHex[b >> 4]);
    name.push_back(kHex[b & 15]);
  }
  return name;
}

// Accepts only that 38-character shape: the prefix, then only 0-9 and lower-case a-f, so
// upper-case digits or one digit too few are rejected.
bool is_private_folder_name(std::wstring_view name) {
  if (name.size() != kPrivateFolderStart.size() + 2 * kRandomBytes || !name.starts_with(kPrivateFolderStart)) {
    return false;
  }
  for (std::size_t i = kPrivateFolderStart.size(); i < name.size(); ++i) {
    const wchar_t c = name[i];
    if (!((c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f'))) return false;
  }
  return true;
}

std::wstring_view restricted_folder_sddl() { return L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)"; }

bool process_is_elevated() {
  win32_floor::Handle token;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.out())) return false;
  TOKEN_ELEVATION elevation{};
  DWORD size = 0;
  const bool ok = GetTokenInformation(token.get(), TokenElevation, &elevation, sizeof elevation, &size) != FALSE;
  return ok && elevation.TokenIsElevated != 0;
}

std::optional<std::filesystem::path> temp_folder() { return choose_temp_parent(read_temp_parent_facts()); }

PrivateTempResult PrivateTempAccess::make(const std::filesystem::path& parent, std::wstring_view name,
                                          const Fill& fill, bool restricted) {
  win32_floor::LocalMemory sd;
  // sd owns the converted descriptor and frees it on return. When the folder is not restricted,
  // sd.p stays null and the folder takes the parent's inherited access.
  if (restricted) {
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(restricted_folder_sddl().data(), SDDL_REVISION_1,
                                                              &sd.p, nullptr)) {
      return failure(GetLastError());
    }
  }

  PrivateTempFile made;
  DWORD error = ERROR_SUCCESS;
  for (int attempt = 0; attempt < kNameTries; ++attempt) {
    const auto folder_name = random_folder_name();
    if (!folder_name) {
      error = GetLastError() != ERROR_SUCCESS ? GetLastError() : ERROR_GEN_FAILURE;
      break;
    }
    const auto folder = parent / *folder_name;
    // Made with its access list and opened in one call, so that the handle is the folder made here,
    // never one another process put at that name in between. Fails on any existing entry of that
    // name, a planted link included. Held without delete sharing, so the folder cannot be renamed or
    // removed while in use.
    void* opened = nullptr;
    error = create_new_folder(folder, sd.p, opened);
    if (error == ERROR_SUCCESS) {
      made.folder_handle_.reset(opened);
      made.folder_ = folder;
      break;
    }
    // Only a collision earns another name; any other error ends the attempts and is the code
    // reported.
    if (error != ERROR_ALREADY_EXISTS) break;
  }
  // An empty folder_ means no attempt succeeded. From here on folder_ is set, so each early return
  // destroys made and removes the folder.
  if (made.folder_.empty()) return failure(error);
  if (!file_id(made.folder_handle_.get(), true)) return failure(ERROR_ACCESS_DENIED);

  made.file_ = made.folder_ / std::wstring(name);
  win32_floor::Handle writer(CreateFileW(made.file_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!writer) {
    error = GetLastError();
    made.file_.clear();  // not ours: never delete what CREATE_NEW refused
    return failure(error);
  }
  // The writer was opened with no sharing, so nothing else can open the file during the fill. Its
  // identity is taken before filling and kept for the check after reopening.
  const auto written_id = file_id(writer.get(), false);
  error = written_id ? fill(writer.get()) : ERROR_ACCESS_DENIED;
  writer.reset();
  if (error != ERROR_SUCCESS) return failure(error);

  // A tool cannot read a file that is open for writing, so the writer is closed and the file opened
  // again for reading only, denying write and delete; it must still be the file just written.
  made.file_handle_.reset(CreateFileW(made.file_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!made.file_handle_) return failure(GetLastError());
  // A different identity, or none because the reopened entry is a link or a folder, fails the
  // call, and made then deletes what it recorded.
  if (file_id(made.file_handle_.get(), false) != written_id) return failure(ERROR_ACCESS_DENIED);
  return PrivateTempResult{std::move(made), {}};
}

// The source's paths are cleared so that its destructor finds nothing to delete.
PrivateTempFile::PrivateTempFile(PrivateTempFile&& other) noexcept
    : folder_(std::move(other.folder_)),
      file_(std::move(other.file_)),
      folder_handle_(std::move(other.folder_handle_)),
      file_handle_(std::move(other.file_handle_)) {
  other.folder_.clear();
  other.file_.clear();
}

PrivateTempFile& PrivateTempFile::operator=(PrivateTempFile&& other) noexcept {
  if (this != &other) {
    remove();
    folder_ = std::move(other.folder_);
    file_ = std::move(other.file_);
    folder_handle_ = std::move(other.folder_handle_);
    file_handle_ = std::move(other.file_handle_);
    other.folder_.clear();
    other.file_.clear();
  }
  return *this;
}

PrivateTempFile::~PrivateTempFile() { remove(); }

void PrivateTempFile::close_handles() {
  file_handle_.reset();
  folder_handle_.reset();
}

// Handles close before each deletion because they hold the file and folder without delete sharing.
// The file goes first, since RemoveDirectoryW removes only an empty folder, and cleared paths make
// a second call do nothing.
void PrivateTempFile::remove() {
  file_handle_.reset();
  if (!file_.empty()) DeleteFileW(file_.c_str());
  folder_handle_.reset();
  if (!folder_.empty()) RemoveDirectoryW(folder_.c_str());
  file_.clear();
  folder_.clear();
}

void PrivateTempFile::release() {
  close_handles();
  file_.clear();
  folder_.clear();
}

PrivateTempResult write_private_file(const std::filesystem::path& parent, std::wstring_view name,
                                     std::span<const std::uint8_t> bytes, bool restricted) {
  // The lambda holds the span, not a copy of the bytes; make calls it before returning, while the
  // caller's bytes still exist.
  return PrivateTempAccess::make(parent, name, [bytes](HANDLE h) { return write_all(h, bytes); }, restricted);
}

PrivateTempResult write_private_temp(std::wstring_view name, std::span<const std::uint8_t> bytes) {
  const auto parent = temp_folder();
  if (!parent) return failure(GetLastError());
  return write_private_file(*parent, name, bytes, process_is_elevated());
}

PrivateTempResult copy_to_private_temp(std::wstring_view name, const std::filesystem::path& source) {
  const auto parent = temp_folder();
  if (!parent) return failure(GetLastError());
  return PrivateTempAccess::make(*parent, name, [&source](HANDLE h) { return copy_from(h, source); },
                                 process_is_elevated());
}

}  // namespace nuvra_setup
