#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "win32_floor/handle.hpp"

// Files that the elevated program writes to the temporary folder and then hands to a system tool
// or starts. Each lives alone in a fresh folder with an unpredictable name; when the program is
// elevated only Administrators and SYSTEM may enter that folder. The file is created new (never
// through an existing name or a reparse point) and, once written, held open so that nobody can
// write, rename or delete it, nor rename the folder, until it is dropped.
namespace nuvra_setup {

enum class RandomSource : std::uint8_t { BCrypt, Advapi32 };  // BCryptGenRandom, RtlGenRandom

// Fills `out` from the system's CSPRNG; false when the source is not available or fails.
bool random_bytes(std::span<std::uint8_t> out, RandomSource source);

// "nuvra-" and 32 lower-case hexadecimal digits (128 bits) from the CSPRNG; none when neither
// source gives bytes.
std::optional<std::wstring> random_folder_name();
// A name random_folder_name could have given.
bool is_private_folder_name(std::wstring_view name);

// The process runs with an elevated token.
bool process_is_elevated();

// The access list of a folder made while elevated, in SDDL: protected, full control for SYSTEM
// and Administrators only, inherited by what is made inside.
std::wstring_view restricted_folder_sddl();

// Makes the folder `folder` (whose parent exists) with the security descriptor (none: inherited) and
// opens it in the same call, for listing, shared for reading and writing but not deleting; the
// system's error code, ERROR_ALREADY_EXISTS when any entry has that name.
unsigned long create_new_folder(const std::filesystem::path& folder, void* security_descriptor, void*& handle);

// The parent of the private folders: GetTempPathW's folder, but when elevated only if it is on a
// local fixed volume that keeps access lists, else the Temp folder in the Windows folder.
std::optional<std::filesystem::path> temp_folder();

class PrivateTempFile {
 public:
  PrivateTempFile(PrivateTempFile&& other) noexcept;
  PrivateTempFile& operator=(PrivateTempFile&& other) noexcept;
  PrivateTempFile(const PrivateTempFile&) = delete;
  PrivateTempFile& operator=(const PrivateTempFile&) = delete;
  // Closes the file and removes it and its folder; failures are ignored.
  ~PrivateTempFile();

  const std::filesystem::path& path() const { return file_; }
  const std::filesystem::path& folder() const { return folder_; }

  // Closes the handles and leaves the file and its folder in place (a started program removes
  // its own copy later).
  void release();

 private:
  friend struct PrivateTempAccess;
  PrivateTempFile() = default;
  void close_handles();
  void remove();

  std::filesystem::path folder_, file_;
  win32_floor::Handle folder_handle_;
  win32_floor::Handle file_handle_;
};

struct PrivateTempResult {
  std::optional<PrivateTempFile> file;
  std::string error;  // the system's error text when `file` is empty
};

// `bytes` written to a new file `name` in a fresh private folder under the temporary folder.
PrivateTempResult write_private_temp(std::wstring_view name, std::span<const std::uint8_t> bytes);

// A copy of `source` as a new file `name` in a fresh private folder under the temporary folder.
PrivateTempResult copy_to_private_temp(std::wstring_view name, const std::filesystem::path& source);

// The same in a given parent folder, with the Administrators-and-SYSTEM access list chosen by
// `restricted` (the functions above restrict when the process is elevated).
PrivateTempResult write_private_file(const std::filesystem::path& parent, std::wstring_view name,
                                     std::span<const std::uint8_t> bytes, bool restricted);

}  // namespace nuvra_setup
