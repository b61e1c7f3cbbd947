#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

#include "texts/app_id.hpp"

// What the embedded payload holds, without its bytes: enough to size an install. The bytes live in
// a library of their own (install/payload.hpp) that only the setup program links.
namespace nuvra_setup {

struct PayloadSize {
  std::string_view name;
  std::uint64_t unpacked_size;
};

// Generated at build time from the payload files, in payload table order.
extern const std::array<PayloadSize, 6> PAYLOAD_SIZES;

// The payload file of that name beside the running program, else in its "payload" subfolder.
// A folder of that name counts as found.
std::optional<std::filesystem::path> find_payload_file(std::string_view name);

// Disk space for installing these apps (and the thumbnail handler): their unpacked sizes plus 2 MiB.
// A name missing from the table counts the size of the file found beside the program, else 25 MiB.
std::uint64_t required_bytes(std::span<const nuvra_core::AppId> apps, bool shell_extension);
std::uint64_t required_bytes(std::span<const PayloadSize> table, std::span<const nuvra_core::AppId> apps,
                             bool shell_extension);

inline constexpr std::string_view kShellExtensionFile = "nuvra_shell.dll";

}  // namespace nuvra_setup
