#include <windows.h>

#include <string>
#include <system_error>

#include "install/app_data.hpp"
#include "install/payload_sizes.hpp"
#include "unicode/utf.hpp"

namespace nuvra_setup {

namespace {

constexpr std::uint64_t kMissingPayloadGuess = 25ull * 1024 * 1024;
constexpr std::uint64_t kInstallSlack = 2ull * 1024 * 1024;

std::optional<std::filesystem::path> running_program() {
  std::wstring buf(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) return std::nullopt;
    if (n < buf.size()) {
      buf.resize(n);
      return std::filesystem::path(buf);
    }
    if (buf.size() >= 32768) return std::nullopt;
    buf.resize(buf.size() * 2);
  }
}

bool metadata_readable(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::status(p, ec)) && !ec;
}

}  // namespace

std::optional<std::filesystem::path> find_payload_file(std::string_view name) {
  const auto program = running_program();
  if (!program || !program->has_parent_path()) return std::nullopt;
  const std::filesystem::path folder = program->parent_path();
  const std::filesystem::path file(nuvra_core::to_wide(name));
  if (auto beside = folder / file; metadata_readable(beside)) return beside;
  if (auto sub = folder / L"payload" / file; metadata_readable(sub)) return sub;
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
