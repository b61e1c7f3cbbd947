#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

#include "install/install_request.hpp"
#include "install/suite_names.hpp"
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

// One file that the install writes: its size, the bytes it frees (the old copy it replaces and a
// ".new" left by an earlier, broken run), and whether what it frees stays until it is complete
// beside it (else it goes before the write).
struct FileWrite {
  std::uint64_t size = 0;
  std::uint64_t replaced = 0;
  bool beside_old = false;
};

// The most free space the writes take at any moment, done one after another in this order, plus
// 2 MiB: while a file is written it adds to what the writes before it added (each its size less
// what it freed), and frees what it replaces only once it is complete, when written beside it.
std::uint64_t space_needed(std::span<const FileWrite> writes);

// The same for the request into its folder: the chosen programs, the thumbnail handler, the icons
// and the uninstaller (a copy of the running program), each against what the folder holds already.
// What the Install page shows and checks; the uninstall entry's size stays required_bytes.
std::uint64_t space_needed(const InstallRequest& request);

}  // namespace nuvra_setup
