#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "install/payload_sizes.hpp"

// The payload: the five app programs and the thumbnail handler, each a raw DEFLATE stream in the
// program's read-only data. Linked only by the setup program (and the payload's own tests).
namespace nuvra_setup {

struct PayloadEntry {
  std::string_view name;  // compared byte for byte
  std::uint64_t unpacked_size;
  std::span<const std::uint8_t> data;  // RFC 1951: no header, no checksum
};

// Generated at build time, in the order of PAYLOAD_SIZES.
extern const std::array<PayloadEntry, 6> PAYLOAD_FILES;

// The unpacked bytes of a payload file, or the text that says why they could not be had.
struct PayloadBytes {
  std::vector<std::uint8_t> bytes;
  std::optional<std::string> error;
};

// An embedded name is unpacked; any other is read from beside the program (find_payload_file).
// The texts are Vietnamese whatever the interface language.
PayloadBytes load_payload(std::string_view name);
PayloadBytes load_payload(std::span<const PayloadEntry> table, std::string_view name);

}  // namespace nuvra_setup
