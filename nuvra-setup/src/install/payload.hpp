#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "install/payload_sizes.hpp"

// The payload: the five app programs and the thumbnail handler, each a raw DEFLATE stream in the
// program's read-only data. Each stream is made of blocks that start byte-aligned with an empty
// window (a full flush), so the blocks unpack on all cores, while a plain decoder reading from the
// start still gets the whole file. Linked only by the setup program (and the payload's own tests).
namespace nuvra_setup {

struct PayloadEntry {
  std::string_view name;  // compared byte for byte
  std::uint64_t unpacked_size;
  std::span<const std::uint8_t> data;  // RFC 1951: no header, no checksum
  // Where each block starts in `data`; each block but the last unpacks to `block_bytes` bytes.
  // Empty: the stream is unpacked as one block.
  std::span<const std::uint32_t> blocks = {};
  std::uint32_t block_bytes = 0;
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

// The embedded row of that name, or none.
const PayloadEntry* embedded_payload(std::string_view name);

// Receives the unpacked bytes in order, in pieces of at most 1 MiB; an error stops the unpacking.
using PayloadSink = std::function<std::error_code(std::span<const std::uint8_t>)>;

// Unpacks the row's blocks on all cores and hands them to `sink` in order. A damaged stream gives
// load_payload's text; a failure of the sink gives its error's text alone.
std::optional<std::string> unpack_payload(const PayloadEntry& entry, const PayloadSink& sink);

// Receives a piece of at most 1 MiB with the offset where it belongs in the unpacked file; called
// from several threads at once, for pieces that never overlap.
using PlacedSink = std::function<std::error_code(std::uint64_t offset, std::span<const std::uint8_t>)>;

// As unpack_payload, but each block is handed on as soon as it is unpacked, in any order: together
// the pieces cover the file exactly once. After an error no further piece is handed on.
std::optional<std::string> unpack_payload_placed(const PayloadEntry& entry, const PlacedSink& sink);

}  // namespace nuvra_setup
