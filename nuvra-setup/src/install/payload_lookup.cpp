#include <string>
#include <system_error>

#include "install/app_data.hpp"
#include "install/file_io.hpp"
#include "install/payload_sizes.hpp"
#include "install/running_program.hpp"
#include "unicode/utf.hpp"

namespace nuvra_setup {

namespace {

constexpr std::uint64_t kMissingPayloadGuess = 25ull * 1024 * 1024;
constexpr std::uint64_t kInstallSlack = 2ull * 1024 * 1024;

}  // namespace

std::optional<std::filesystem::path> find_payload_file(std::string_view name) {
  const auto program = running_program_path();
  if (!program || !program->has_parent_path()) return std::nullopt;
  const std::filesystem::path folder = program->parent_path();
  const std::filesystem::path file(nuvra_core::to_wide(name));
  if (auto beside = folder / file; path_exists(beside)) return beside;
  if (auto sub = folder / L"payload" / file; path_exists(sub)) return sub;
  return std::nullopt;
}

std::uint64_t required_bytes(std::span<const PayloadSize> table, std::span<const nuvra_core::AppId> apps,
                             bool shell_extension) {
  auto size_of = [&](std::string_view name) -> std::uint64_t {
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
  };
  std::uint64_t total = kInstallSlack;
  for (auto app : apps) total += size_of(exe_name(app));
  if (shell_extension) total += size_of(kShellExtensionFile);
  return total;
}

std::uint64_t required_bytes(std::span<const nuvra_core::AppId> apps, bool shell_extension) {
  return required_bytes(PAYLOAD_SIZES, apps, shell_extension);
}

}  // namespace nuvra_setup
