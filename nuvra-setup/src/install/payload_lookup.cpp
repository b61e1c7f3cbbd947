#include <string>
#include <system_error>

#include <windows.h>

#include <algorithm>

#include "files/file_io.hpp"
#include "files/win_path.hpp"
#include "install/app_data.hpp"
#include "install/icon_files.hpp"
#include "install/payload_sizes.hpp"
#include "install/running_program.hpp"
#include "install/suite_names.hpp"
#include "unicode/utf.hpp"

namespace nuvra_setup {

using namespace nuvra_core::files;

namespace {

constexpr std::uint64_t kMissingPayloadGuess = 25ull * 1024 * 1024;
constexpr std::uint64_t kInstallSlack = 2ull * 1024 * 1024;

// The length of a plain file, not following a link; none for a folder, a link or nothing.
std::optional<std::uint64_t> plain_file_size(const std::filesystem::path& path) {
  const EntryByName entry = entry_by_name(path);
  if (entry.kind != EntryByName::Plain || entry.folder) return std::nullopt;
  return entry.size;
}

// Writing `size` bytes at `target` through a ".new" file renamed over the old copy, as the programs
// and the uninstaller are written; a ".new" of a broken run is replaced by it, once it is complete.
FileWrite replacing(const std::filesystem::path& target, std::uint64_t size) {
  const auto old = plain_file_size(target);
  const auto broken = plain_file_size(replacement_path(target));
  return FileWrite{size, old.value_or(0) + broken.value_or(0), old.has_value() || broken.has_value()};
}

// Writing a file of its own name, as the icons are: a file already there stays until the new one
// is complete beside it.
FileWrite overwriting(const std::filesystem::path& target, std::uint64_t size) {
  const auto old = plain_file_size(target);
  return FileWrite{size, old.value_or(0), old.has_value()};
}

}  // namespace

std::optional<std::filesystem::path> find_payload_file(std::string_view name) {
  const auto program = running_program_path();
  if (!program || !program->has_parent_path()) return std::nullopt;
  const std::filesystem::path folder = program->parent_path();
  const std::filesystem::path file(unicode::to_wide(name));
  if (auto beside = folder / file; path_exists(beside)) return beside;
  if (auto sub = folder / L"payload" / file; path_exists(sub)) return sub;
  return std::nullopt;
}

namespace {

std::uint64_t payload_size(std::span<const PayloadSize> table, std::string_view name) {
  for (const auto& row : table)
    if (row.name == name) return row.unpacked_size;
  const auto found = find_payload_file(name);
  if (!found) return kMissingPayloadGuess;
  std::error_code ec;
  const auto st = std::filesystem::status(*found, ec);
  if (ec) return kMissingPayloadGuess;
  // A folder's metadata has no length of its own.
  if (std::filesystem::is_directory(st)) return 0;
  const auto len = std::filesystem::file_size(*found, ec);
  return ec ? kMissingPayloadGuess : static_cast<std::uint64_t>(len);
}

}  // namespace

std::uint64_t required_bytes(std::span<const PayloadSize> table, std::span<const nuvra_core::AppId> apps,
                             bool shell_extension) {
  std::uint64_t total = kInstallSlack;
  for (auto app : apps) total += payload_size(table, exe_name(app));
  if (shell_extension) total += payload_size(table, kShellExtensionFile);
  return total;
}

std::uint64_t space_needed(std::span<const FileWrite> writes) {
  // What the writes so far have added (less than nothing when they replaced larger files), and the
  // most that was ever in use at once.
  std::int64_t added = 0, peak = 0;
  for (const auto& w : writes) {
    const auto size = static_cast<std::int64_t>(w.size), replaced = static_cast<std::int64_t>(w.replaced);
    peak = std::max(peak, added + size - (w.beside_old ? 0 : replaced));
    added += size - replaced;
  }
  return static_cast<std::uint64_t>(peak) + kInstallSlack;
}

std::uint64_t space_needed(const InstallRequest& request) {
  const auto& dir = request.dir;
  const auto in_dir = [&](std::string_view name) { return win_path::join(dir, unicode::to_wide(name)); };
  std::vector<FileWrite> writes;
  for (const auto app : request.apps) {
    writes.push_back(replacing(in_dir(exe_name(app)), payload_size(PAYLOAD_SIZES, exe_name(app))));
  }
  // An old thumbnail handler is moved aside (File Explorer may hold it), so it frees nothing.
  if (request.shell_extension) writes.push_back({payload_size(PAYLOAD_SIZES, kShellExtensionFile), 0, false});
  const auto icons = win_path::join(dir, kIconsFolderName);
  for (const auto& icon : ICON_FILES) {
    writes.push_back(overwriting(win_path::join(icons, unicode::to_wide(icon.name)), icon.data.size()));
  }
  // The uninstaller is a copy of this program, unless this program is that copy, by the Uninstaller
  // step's own rule.
  const auto uninstaller = win_path::join(dir, std::wstring(kUninstallerName));
  const auto program = running_program_path();
  if (program && !win_path::equal(*program, uninstaller)) {
    writes.push_back(replacing(uninstaller, plain_file_size(*program).value_or(0)));
  }
  return space_needed(writes);
}

std::uint64_t required_bytes(std::span<const nuvra_core::AppId> apps, bool shell_extension) {
  return required_bytes(PAYLOAD_SIZES, apps, shell_extension);
}

}  // namespace nuvra_setup
