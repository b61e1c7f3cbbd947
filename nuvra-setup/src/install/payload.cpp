#include "install/payload.hpp"

#include <zlib.h>

#include <algorithm>

#include "install/file_io.hpp"

namespace nuvra_setup {

namespace {

// The decoder takes its input in pieces of at most this size.
constexpr std::size_t kInputChunk = 32768;
// Growth step when a stream yields more than its recorded size.
constexpr std::size_t kGrowStep = 1 << 20;

std::string missing_text(std::string_view name) {
  std::string text = "Bộ cài không chứa ";
  text += name;
  text += ". Hãy tạo bộ cài bằng “Tao bo cai.cmd” trong thư mục Nuvra Office Setup.";
  return text;
}

// The raw DEFLATE stream unpacked into a buffer sized at `size_hint`, or the decoder's error text.
// A stream that ends before its last block is an error, never a short file.
PayloadBytes inflate_raw(std::span<const std::uint8_t> stream, std::uint64_t size_hint) {
  PayloadBytes out;
  z_stream z{};
  if (inflateInit2(&z, -MAX_WBITS) != Z_OK) {
    out.error = z.msg ? z.msg : "inflateInit2 failed";
    return out;
  }
  // Sized once up front; only a stream longer than recorded makes it grow.
  out.bytes.resize(size_hint > 0 ? static_cast<std::size_t>(size_hint) : kGrowStep);
  std::size_t produced = 0, consumed = 0;
  int rc = Z_OK;
  for (;;) {
    if (z.avail_in == 0 && consumed < stream.size()) {
      const std::size_t take = std::min(kInputChunk, stream.size() - consumed);
      z.next_in = const_cast<Bytef*>(stream.data() + consumed);
      z.avail_in = static_cast<uInt>(take);
      consumed += take;
    }
    // With the buffer full the decoder may still reach the stream's end; it grows only when the
    // decoder cannot go on without room.
    const std::size_t room = std::min<std::size_t>(out.bytes.size() - produced, 1u << 30);
    z.next_out = out.bytes.data() + produced;
    z.avail_out = static_cast<uInt>(room);
    rc = inflate(&z, Z_NO_FLUSH);
    produced += room - z.avail_out;
    if (rc == Z_STREAM_END) break;
    if (rc == Z_BUF_ERROR) {  // no progress was possible
      if (room == 0) {
        out.bytes.resize(out.bytes.size() + kGrowStep);
        continue;
      }
      if (z.avail_in == 0 && consumed == stream.size()) break;  // the stream is cut short
      continue;
    }
    if (rc != Z_OK) break;
  }
  if (rc != Z_STREAM_END) {
    if (z.msg) out.error = z.msg;
    else if (rc == Z_MEM_ERROR) out.error = "out of memory";
    else out.error = "unexpected end of compressed data";
  }
  inflateEnd(&z);
  out.bytes.resize(out.error ? 0 : produced);
  if (out.error) out.bytes.shrink_to_fit();
  return out;
}

}  // namespace

PayloadBytes load_payload(std::span<const PayloadEntry> table, std::string_view name) {
  for (const auto& entry : table) {
    if (entry.name != name) continue;
    PayloadBytes out = inflate_raw(entry.data, entry.unpacked_size);
    if (out.error) {
      std::string text = "Giải nén ";
      text += name;
      text += " lỗi: ";
      text += *out.error;
      out.error = std::move(text);
    }
    return out;
  }
  const auto path = find_payload_file(name);
  if (!path) return {{}, missing_text(name)};
  PayloadBytes out;
  if (const auto error = read_file(*path, out.bytes)) {
    out.bytes.clear();
    out.error = io_error_string(error);
  }
  return out;
}

PayloadBytes load_payload(std::string_view name) { return load_payload(PAYLOAD_FILES, name); }

}  // namespace nuvra_setup
